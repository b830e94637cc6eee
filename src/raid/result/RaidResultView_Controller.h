#pragma once
// The result half of the raid's result view: it gathers the raid's outcome, opens the result pop-up with
// the next extra lap's price, and tells the raid board when the result was confirmed (DoneRaw) or an
// extra lap bought. On a raided board built with its lap already over, it starts the board's normal exit.
// A scene singleton of the gameplay scene; main thread only.

#include <vector>

#include "platform/json/JsonRules.h"

#include "src/core/foundation/SingletonAsComponent.h"
#include "src/raid/board/RaidBoardSeams.h"
#include "src/raid/result/RaidResultPopUp.h"

namespace DV::ViewController {

class RaidResultView_Controller : public SingletonAsComponent<RaidResultView_Controller>, public IRaidResult {
public:
    Engine::Ref<RaidResultPopUp> raidResultPopup;
    bool success = false;
    std::vector<int32_t> extraLaps;

    void CustomAwake() {}
    void CustomStart();
    void Clean();

    void Launch(bool success) override;
    bool DoneRaw() const override { return m_DoneRaw; }
    bool ExtraLapTaken() const override { return m_ExtraLap; }
    void OnConfirm() { m_DoneRaw = true; }
    // What the pop-up shows of the held raid.
    RaidResultData CollectData(bool success) const;

protected:
    void OnDestroy() override;

private:
    void CollectAndInjectData();
    void CheackRaidedOnBoardCreated();
    void Unsubscribe();
    bool m_DoneRaw = true;
    bool m_ExtraLap = false;
    Engine::EventToken m_Confirm = 0;
    Engine::EventToken m_Lap = 0;
    Engine::EventToken m_BoardCreated = 0;
};
DV_RECORD(RaidResultView_Controller, raidResultPopup)

}  // namespace DV::ViewController
