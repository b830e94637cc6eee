#pragma once
// The raid dice: the roll button asks the raid board for the next move; the throw uses the board's 3D
// dice. Hidden while the gate stands or the lap is over, shown once the gate is won; the button is off
// during a move and back on at its end while the raid runs. Idle on the main board. A scene singleton
// of the gameplay scene; main thread only.

#include <vector>

#include "platform/core/Event.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/raid/board/RaidBoardSeams.h"
#include "src/raid/dice/DiceUIRaid.h"

namespace DV::ViewController {

class DiceControllerRaid : public SingletonAsComponent<DiceControllerRaid>, public IRaidDice {
public:
    Engine::Ref<DiceUIRaid> diceUI;
    bool inRaid = false;

    void CustomAwake() {}
    void CustomStart();
    void Clean();

    void RollDices(const std::vector<int32_t>& values) override;
    bool Done() const override;
    void Hide() override { ShowHideDiceUI(false); }
    void GiveBack() override { ShowHideDiceUI(true); }
    void ShowHideDiceUI(bool show);
    void HandleOnDiceButton();

protected:
    void OnDestroy() override;

private:
    void Unsubscribe();
    void OnBoardLoaded();
    std::vector<std::pair<Engine::Event<>*, Engine::EventToken>> m_Subscriptions;
    Engine::EventToken m_Button = 0;
};

}  // namespace DV::ViewController
