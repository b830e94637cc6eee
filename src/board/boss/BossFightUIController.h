#pragma once
// The boss status panel of the board HUD: the fight button (with the retry price after a lost fight),
// and the repair-all button whenever boss attacks have left buildings broken. SetStatus picks the view
// (BossRules.h); the fight hands over to the battle entry, the repair-all sends "player/repair-all"
// and refreshes the buildings from the answer.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/Answers.h"
#include "src/core/model/Enums.h"
#include "src/ui/widgets/GlobeTooltip.h"

namespace DV::ViewController {

class BossFightUIController : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<ButtonComp> btnBossFight;
    Engine::Ref<ButtonComp> btnRepairAll;
    Engine::Ref<Engine::GameObject> holderCost;  // the fight button's price group
    Engine::Ref<Engine::Text> txtFightCost;
    Engine::Ref<GlobeTooltip> toolTip;

    bool visible = false;
    Model::BossStatus m_bossStatus = Model::BossStatus::notready;
    int32_t totalCost = 0;
    bool bankWasBrokenFlag = false;
    // The repair-all price at the press, reported once the repair is done (the refresh after it
    // writes the new, smaller price into totalCost).
    int32_t repairPricePaid = 0;

    void Show();
    void Hide();
    void ShowUI(bool show) { show ? Show() : Hide(); }
    void SetInteraction(bool interactable);
    // The fight button's screen rectangle (null without one).
    Engine::RectTransform* BossBtnRectTransform() const;

    void SetStatus(Model::BossStatus status);
    void OnClickFight();
    void OnClickRepair();
    void OnCompleteRepairAll(Model::Ref<Model::RepairAllResponse> answer);
    void BuildingsRefresh();

    void StatusClean();
    void StatusRepair();
    void StatusReady();
    void StatusSurvive(int32_t cost);

    bool FightShown() const;
    bool RepairShown() const;

protected:
    void Awake() override;

private:
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(BossFightUIController, btnBossFight, btnRepairAll, holderCost, txtFightCost, toolTip)

}  // namespace DV::ViewController
