/*
 * Fills and animates the new-capo window, which has a phrase page followed by a stats page. The
 * controller calls InjectData, which passes the capo to both pages, and then OpenCapoUnlock, which
 * shows the phrase page first. The phrase page's button switches to the stats page, whose continue
 * button reports back to CapoUnlockController. The controller polls IsClosed to learn when the
 * animation is back at its start. Authored references may be unset, so they are checked before
 * use.
 */
#include "src/ui/capounlock/CapoUnlockUI.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/server/IndexedFormat.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/capounlock/CapoUnlockSeams.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/TextCase.h"

namespace DV::ViewController {
namespace {

std::string Localised(const std::string& key) {
    return LanguageService::Instance()->GetMessageByKey(key);
}

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* live = text.Get()) live->SetText(value);
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(active);
}

std::string Id(const DV::Model::Text& text) { return text.value_or(""); }

}  // namespace

// The entry is a position in SkillInfo, not a skill id. For level 5, "Level {0}" and "Level " both
// give "Level 5". A missing list, position or entry leaves the level empty, and the text is still
// returned.
std::string UnlockAtLevelText(const DV::Model::CapoConfig& capo, size_t skillEntry) {
    std::string level;
    if (capo.SkillInfo && skillEntry < capo.SkillInfo->size() && (*capo.SkillInfo)[skillEntry])
        level = std::to_string((*capo.SkillInfo)[skillEntry]->activationLevel);
    const std::string text = Localised(CapoUnlockUI_CapoStats::KEY_UNLOCK_AT_LEVEL);
    // A translation with a place for the level takes it there; a bare one is followed by it.
    if (text.find("{0}") != std::string::npos) return DV::Utils::FormatIndexed(text, {level});
    return text + level;
}

void ShowCapoKeyshot(Engine::Image* image, const std::string& capoId) {
    if (!image) return;
    ICapoFetch* fetch = CapoUnlockNeighbours().fetch;
    if (!fetch) return;
    // The loading picture has to be set before the request: a picture that is already fetched is
    // delivered at once and would otherwise be covered again.
    image->SetSprite(fetch->dummySpriteLoading());
    // The callback may run after the image has been destroyed, so it holds a Ref and tests it. An
    // empty delivery leaves the loading picture in place.
    fetch->GetUICapoData(capoId, [target = Engine::Ref<Engine::Image>(image)](std::shared_ptr<Engine::Sprite> keyshot) {
        if (target && keyshot) target->SetSprite(std::move(keyshot));
    });
}

// --- Phrase page ---

void CapoUnlockUI_CapoPhrase::Awake() {
    if (btnPassToCapoStats) btnPassToCapoStats->onClick.Add(this, [this] { PassToCapoStats(); });
}

void CapoUnlockUI_CapoPhrase::InjectData(const DV::Model::CapoConfig& capo) {
    ShowCapoKeyshot(capoKeyshot.Get(), Id(capo.CapoId));
    SetText(txtCapoPhrase, DV::Utils::LanguageDynamicService::Instance()->GetCapoCatchPhrase(Id(capo.CapoId)));
}

// Swaps the pages by hand: this page's own object goes off and the stats panel goes on before its
// feedbacks start. OpenCapoUnlock undoes the swap for the next capo.
void CapoUnlockUI_CapoPhrase::PassToCapoStats() {
    GetGameObject()->SetActive(false);
    SetActive(panelUnlockCapo_Stats, true);
    if (Engine::FeedbackPlayer* panel = capoStats_panelFeedback.Get()) panel->PlayFeedbacks();
    if (Engine::FeedbackPlayer* picture = capoStats_imgFeedback.Get()) picture->PlayFeedbacks();
}

// --- Stats page ---

void CapoUnlockUI_CapoStats::Awake() {
    if (btnContinue)
        btnContinue->onClick.Add(this, [] {
            // This sets the flag that the controller's presentation routine waits on before it
            // closes the window.
            if (CapoUnlockController::IsAlive()) CapoUnlockController::Instance()->Continue();
        });
    if (btnSkillCaptain) btnSkillCaptain->onClick.Add(this, [this] { OpenSkillInfo(DV::Model::SkillIndex::role); });
    if (btnSkillConsigliere) btnSkillConsigliere->onClick.Add(this, [this] { OpenSkillInfo(DV::Model::SkillIndex::weapon); });
}

void CapoUnlockUI_CapoStats::InjectData(const DV::Model::CapoConfig& capo) {
    // The configuration is kept as a copy because the skill buttons use it later, long after this
    // call has returned.
    capoConfig = capo;
    const std::string capoId = Id(capo.CapoId);
    if (Engine::Image* live = glow.Get())
        live->SetColor(CapoUnlockController::IsAlive() ? CapoUnlockController::Instance()->GetRarityColor(capo.Rarity)
                                                       : Engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    ShowCapoKeyshot(capoKeyshot.Get(), capoId);

    // The state is reset first, so a capo not found in the player's list shows figures for a
    // default state and not for the capo presented before.
    capoState = DV::Model::CapoState{};
    auto* service = DV::ServerMediation::GameStateService::IsAlive() ? DV::ServerMediation::GameStateService::Instance() : nullptr;
    if (auto* state = service ? service->GameState() : nullptr; state && state->CapoStates)
        for (const auto& owned : *state->CapoStates)
            if (owned && owned->CapoID == capo.CapoId) {
                capoState = *owned;
                break;
            }
    // Attack and health are worked out from the configuration at the owned capo's level, so the
    // search above has to come first.
    SetText(txtCapoDamage, std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxAttack(&capoConfig, capoState.Level)));
    SetText(txtCapoHealth, std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxHP(&capoConfig, capoState.Level)));

    ICapoSkills* skills = CapoUnlockNeighbours().skills;
    // The first image takes the role skill and the second the weapon skill, the same pairing as
    // the two skill buttons.
    const std::pair<Engine::Ref<Engine::Image>*, DV::Model::SkillIndex> icons[] = {{&skill1, DV::Model::SkillIndex::role},
                                                                                 {&skill2, DV::Model::SkillIndex::weapon}};
    for (const auto& [image, index] : icons) {
        Engine::Image* live = image->Get();
        if (!live || !skills) continue;
        // A capo without an id for this skill leaves the image's sprite untouched.
        const auto skillId = capo.GetSkillId(static_cast<int32_t>(index));
        if (skillId) live->SetSprite(skills->GetSkillIcon(*skillId));
    }
    // Entry 0 belongs to the role skill and entry 1 to the weapon skill; the configuration's
    // SkillInfo has to keep that order.
    SetText(txtSkillRoleTitle, UnlockAtLevelText(capo, 0));
    SetText(txtSkillWeaponTitle, UnlockAtLevelText(capo, 1));
}

void CapoUnlockUI_CapoStats::OpenSkillInfo(DV::Model::SkillIndex skill) {
    ICapoManagement* management = CapoUnlockNeighbours().management;
    if (!management) {
        Engine::Debug::LogWarning(fmt::format("[Chest] no capo management to show the skill {} of {}",
                                              DV::Model::EnumName(skill), Id(capoConfig.CapoId)));
        return;
    }
    management->OpenPopUpSkillInfo(capoConfig, skill, false);
}

// --- Window ---

bool CapoUnlockUI::capoSpriteReady() const {
    ICapoFetch* fetch = CapoUnlockNeighbours().fetch;
    return !fetch || fetch->ready();
}

void CapoUnlockUI::OpenVisuals() {
    if (UIAnimationPlayer* live = animationPlayer.Get()) live->PlayForward();
}

void CapoUnlockUI::CloseVisuals() {
    if (UIAnimationPlayer* live = animationPlayer.Get()) live->PlayBackwards();
}

// Refuses while an animation plays in either direction; a window without a player can be closed at
// any time.
bool CapoUnlockUI::CanBeClosed() {
    const UIAnimationPlayer* live = animationPlayer.Get();
    return !live || !live->isPlaying;
}

// Closed means that the animation stands exactly at its start, so a window still playing backwards
// is not closed yet. Without a player the answer is always true, which keeps the controller's
// waits from hanging.
bool CapoUnlockUI::IsClosed() {
    const UIAnimationPlayer* live = animationPlayer.Get();
    return !live || live->GetProgress01() == 0.0f;
}

void CapoUnlockUI::InjectData(const DV::Model::CapoConfig& capo) {
    const std::string capoId = Id(capo.CapoId);
    // The key is the prefix with the capo's id added; the translated name is put in capitals
    // afterwards, not the key.
    SetText(txtCapoName, TextCase::ToUpper(Localised(KEY_CAPO_NAME + capoId)));
    // The rarity number itself ends the key, so rarity 3 looks up the prefix followed by "3".
    SetText(txtRarity, Localised(KEY_CAPO_RARITY + std::to_string(capo.Rarity)));
    if (CapoUnlockUI_CapoPhrase* phrase = capoUnlockUI_CapoPhrase.Get()) phrase->InjectData(capo);
    if (CapoUnlockUI_CapoStats* stats = capoUnlockUI_CapoStats.Get()) stats->InjectData(capo);
}

void CapoUnlockUI::OpenCapoUnlock(Window* backWindow) {
    Open(backWindow);
    // The pages are reset on every opening, because the previous capo left the phrase page off and
    // the stats page on.
    if (CapoUnlockUI_CapoPhrase* phrase = capoUnlockUI_CapoPhrase.Get()) phrase->GetGameObject()->SetActive(true);
    if (CapoUnlockUI_CapoStats* stats = capoUnlockUI_CapoStats.Get()) stats->GetGameObject()->SetActive(false);
}

}  // namespace DV::ViewController
