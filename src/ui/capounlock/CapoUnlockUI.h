#pragma once
// The new-capo window: a phrase page (full-body picture, catch phrase, a tap to go on) and a stats
// page (rarity glow, attack and health at the capo's level, the role and weapon skills with the level
// that unlocks each, and the continue button). The name and rarity texts are the window's own.

#include <string>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/capounlock/CapoUnlockView.h"
#include "src/ui/popups/Window.h"

namespace DV::ViewController {

// The capo's full-body picture: the fetcher's loading picture until the real one is delivered.
void ShowCapoKeyshot(Engine::Image* image, const std::string& capoId);
// "Unlocks at level 3": the localised "Txt_Unlock_At_Lvl" with the activation level of the
// configuration's skill entry (0 role, 1 weapon).
std::string UnlockAtLevelText(const DV::Model::CapoConfig& capo, size_t skillEntry);

class CapoUnlockUI_CapoPhrase : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> panelUnlockCapo_Stats;
    Engine::Ref<Engine::Image> capoKeyshot;
    Engine::Ref<Engine::Text> txtCapoPhrase;
    Engine::Ref<Engine::Button> btnPassToCapoStats;
    Engine::Ref<Engine::FeedbackPlayer> capoStats_imgFeedback, capoStats_panelFeedback;

    void InjectData(const DV::Model::CapoConfig& capo);
    // The tap: this page hides, the stats page shows with its feedbacks.
    void PassToCapoStats();

protected:
    void Awake() override;
};
DV_RECORD(CapoUnlockUI_CapoPhrase, panelUnlockCapo_Stats, capoKeyshot, txtCapoPhrase, btnPassToCapoStats,
          capoStats_imgFeedback, capoStats_panelFeedback)

class CapoUnlockUI_CapoStats : public Engine::Component {
public:
    static constexpr const char* KEY_UNLOCK_AT_LEVEL = "Txt_Unlock_At_Lvl";

    Engine::Ref<Engine::Image> glow, capoKeyshot, skill1, skill2;
    Engine::Ref<Engine::Button> btnSkillCaptain, btnSkillConsigliere, btnContinue;
    Engine::Ref<Engine::Text> txtSkillRoleTitle, txtSkillWeaponTitle, txtCapoDamage, txtCapoHealth;
    DV::Model::CapoConfig capoConfig;
    DV::Model::CapoState capoState;

    void InjectData(const DV::Model::CapoConfig& capo);

protected:
    void Awake() override;

private:
    void OpenSkillInfo(DV::Model::SkillIndex skill);
};
DV_RECORD(CapoUnlockUI_CapoStats, glow, capoKeyshot, skill1, skill2, btnSkillCaptain, btnSkillConsigliere, btnContinue,
          txtSkillRoleTitle, txtSkillWeaponTitle, txtCapoDamage, txtCapoHealth)

class CapoUnlockUI : public Window, public ICapoUnlockView {
public:
    static constexpr const char* KEY_CAPO_NAME = "Capo_";
    static constexpr const char* KEY_CAPO_RARITY = "CapoRarity_";

    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<CapoUnlockUI_CapoPhrase> capoUnlockUI_CapoPhrase;
    Engine::Ref<CapoUnlockUI_CapoStats> capoUnlockUI_CapoStats;
    Engine::Ref<Engine::Text> txtCapoName, txtRarity;
    Engine::Ref<Engine::GameObject> bgkRarity_Uncommon, bgkRarity_Rare, bgkRarity_Epic;

    bool capoSpriteReady() const;

    // --- Window ---
    void OpenVisuals() override;
    void CloseVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

    // --- The controller's side ---
    void InjectData(const DV::Model::CapoConfig& capo) override;
    void OpenCapoUnlock(Window* backWindow) override;
    void Close() override { Window::Close(); }
};
DV_RECORD(CapoUnlockUI, aWindowToGetBackWhenClosing, animationPlayer, capoUnlockUI_CapoPhrase, capoUnlockUI_CapoStats,
          txtCapoName, txtRarity, bgkRarity_Uncommon, bgkRarity_Rare, bgkRarity_Epic)

}  // namespace DV::ViewController
