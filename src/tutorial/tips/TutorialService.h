#pragma once
// The show-once tutorial tips: a feature asks for a tip by key; the service shows the authored package
// of that key in the tips box once the player's stage is high enough, and remembers on the device that
// the tip was seen once its box has closed ("tutorialState_" + the service version). A tip open when
// the game closes shows again next time. A scene singleton and a mediation service. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/tutorial/tips/TutorialRecords.h"

namespace DV::ServerMediation {

// The tips speech box: opens at once with the package; `closed` runs once it has closed.
class ITipsBox {
public:
    virtual ~ITipsBox() = default;
    virtual void Log(const Steps::DialogPackage& package, std::function<void()> closed) = 0;
};

class TutorialService : public SingletonAsComponent<TutorialService>, public IMediationService {
public:
    static constexpr const char* SAVE_PREFIX = "tutorialState";
    // The authored packages ({"packages": [...]}).
    static constexpr const char* kCollection = "tutorial/Tips";

    int serviceVersion = 1;

    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }
    // True when the tip is being shown.
    bool TryShowTutorial(const std::string& key, std::function<void()> completionCallback = {});
    void LoadState();
    void SaveState();
    void DeleteState();

    // Must outlive its plugging; null unplugs (no tip can show).
    void SetTipsBox(ITipsBox* box) { m_Box = box; }
    // The stage the gate compares with; the player state's when not set.
    void SetStageSource(std::function<int()> stage) { m_Stage = std::move(stage); }
    const Steps::TutorialDataCollection& collection() const { return m_Collection; }
    const Steps::TutorialState* state() const { return m_State.get(); }
    std::string saveKey() const { return std::string(SAVE_PREFIX) + "_" + std::to_string(serviceVersion); }

private:
    int CurrentStageID() const;

    bool m_IsReady = false;
    Steps::TutorialDataCollection m_Collection;
    std::unique_ptr<Steps::TutorialState> m_State;
    ITipsBox* m_Box = nullptr;
    std::function<int()> m_Stage;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::ServerMediation
