/*
 * Puts one lasting boss battle in the battle entry's place and, when it ends, has the
 * board-completed controller handle the current game context again.
 */
#include "src/board/wiring/BoardEndPlugs.h"

#include "src/board/boss/BossSeams.h"
#include "src/board/boss/FakeBossBattle.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/ui/contexts/TransitionController.h"

namespace DV::BoardWiring {

void PlugBoardEnd() {
    static ViewController::FakeBossBattle battle;
    static bool plugged = false;
    ViewController::SetBossBattles(&battle);
    // The battle is set at each call, but its listener only once, or one battle's end would be
    // handled several times.
    if (plugged) return;
    plugged = true;
    battle.OnBattleOver.Add([] {
        using ViewController::BoardCompletedController;
        if (BoardCompletedController::IsAlive())
            BoardCompletedController::Instance()->Handle_OnChangeGameContext(TransitionController::Instance()->CurrentGameContext());
    });
}

}  // namespace DV::BoardWiring
