/*
 * Shows how a battle ended: each class fills in its texts, switches its panels and particles, and
 * runs one animation track whose two ends tell whether the pop-up may close or has closed.
 * Initialization connects the buttons and hides the panels, FillData writes the texts, and
 * PopInVisuals and PopOutVisuals then move the pop-up between shown and hidden. The done flag is
 * false from the pop-in until the pop-out begins. Scene references that are not set are skipped,
 * and the rest still runs.
 */
#include "src/battle/results/BattleResultsPopUps.h"

#include "platform/json/Json.h"
#include "src/core/rules/Formulas.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/menu/MenuController.h"

namespace {

std::string Localised(std::string_view key) {
    // Without a live language service the key itself is shown as the text.
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : std::string(key);
}

void Shown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(shown);
}

void Particles(const Engine::Ref<Engine::ParticleSystem>& particles, bool play) {
    if (Engine::ParticleSystem* live = particles.Get()) {
        if (play) live->Play();
        else live->Stop();
    }
}

bool Progress(const Engine::Ref<UIAnimationPlayer>& track, float value) {
    const UIAnimationPlayer* live = track.Get();
    // A missing track matches whatever value is asked for, so its pop-up counts as closable and as
    // closed at once. The comparison is exact: a track at 0.5 is neither.
    return !live || live->GetProgress01() == value;
}

}  // namespace

// --- Victory ---

std::string PopUpVictory::MessageKey(DV::Model::CombatContext context) {
    return "Battle_Results_Victory_Message_" + std::string(Engine::Json::EnumToName(context));
}

void PopUpVictory::Initialization() {
    // A token of 0 means not connected, so a second Initialization without a Clean between adds no
    // second handler, and one press closes once.
    if (btnVictoryContinue && !m_Continue) m_Continue = btnVictoryContinue->onClick.Add(this, [this] { Close(); });
    Particles(particlesVictory, false);
    Shown(victoryPanel, false);
    Shown(victoryHolder, false);
    done = true;
}

void PopUpVictory::Clean() {
    if (btnVictoryContinue && m_Continue) btnVictoryContinue->onClick.Remove(m_Continue);
    m_Continue = 0;
}

void PopUpVictory::FillData(int softCurrency, DV::Model::CombatContext context) {
    if (txtRewardSC) txtRewardSC->SetText(DV::Utils::Formulas::ConvertAmountToFormat(softCurrency));
    // A reward of 0 is still written into the text, but its row stays hidden.
    Shown(holderRewardSC, softCurrency > 0);
    if (txVictoryMsg) txVictoryMsg->SetText(Localised(MessageKey(context)));
}

void PopUpVictory::PopInVisuals() {
    done = false;
    Particles(particlesVictory, true);
    Shown(victoryPanel, true);
    Shown(victoryHolder, true);
    if (UIAnimationPlayer* track = animPlayerVictory.Get()) track->PlayForward();
}

void PopUpVictory::PopOutVisuals() {
    // Set as the pop-out starts, so whoever waits on done does not wait for the track to run back
    // to 0.
    done = true;
    Particles(particlesVictory, false);
    if (UIAnimationPlayer* track = animPlayerVictory.Get()) track->PlayBackwards();
    Shown(victoryPanel, false);
    Shown(victoryHolder, false);
}

bool PopUpVictory::CanBeClosed() { return Progress(animPlayerVictory, 1.0f); }
bool PopUpVictory::IsClosed() { return Progress(animPlayerVictory, 0.0f); }

// --- Defeat ---

void PopUpDefeat::Initialization() {
    if (btnDefeatContinue && !m_Continue) m_Continue = btnDefeatContinue->onClick.Add(this, [this] { Close(); });
    if (btnUpgradeCapos && !m_Capos) m_Capos = btnUpgradeCapos->onClick.Add(this, [this] { OnClickCapoManagement(); });
    Particles(particlesDefeat, false);
    Shown(defeatPanel, false);
    Shown(defeatHolder, false);
    if (inRaidMode) {
        if (btnUpgradeCapos) btnUpgradeCapos->GetGameObject()->SetActive(false);
        if (txtUpgradeCapos) txtUpgradeCapos->GetGameObject()->SetActive(false);
    }
    done = true;
}

void PopUpDefeat::Clean() {
    if (btnDefeatContinue && m_Continue) btnDefeatContinue->onClick.Remove(m_Continue);
    if (btnUpgradeCapos && m_Capos) btnUpgradeCapos->onClick.Remove(m_Capos);
    m_Continue = m_Capos = 0;
}

void PopUpDefeat::FillData() {
    if (txDefeatMsg) txDefeatMsg->SetText(Localised(KEY_DEFEAT));
}

void PopUpDefeat::OnClickCapoManagement() {
    // Leaves before Close, so in the tutorial the press neither closes the pop-up nor changes the
    // menu.
    if (inTutorial) return;
    Close();
    using DV::ViewController::MenuController;
    // Without a live menu controller the press only closes the pop-up.
    if (MenuController::IsAlive()) MenuController::Instance()->SimulatePressMenuButton(DV::ViewController::MenuCategory::capos);
}

void PopUpDefeat::SetInteractionPopUpDefeat(bool interactable) {
    // Covers the continue button alone; the capo button keeps its own state.
    if (btnDefeatContinue) btnDefeatContinue->SetInteractable(interactable);
}

// The defeat's track plays like the victory's, so that it can be closed and counts as closed.
void PopUpDefeat::PopInVisuals() {
    done = false;
    Particles(particlesDefeat, true);
    Shown(defeatPanel, true);
    Shown(defeatHolder, true);
    if (UIAnimationPlayer* track = animPlayerDefeat.Get()) track->PlayForward();
}

void PopUpDefeat::PopOutVisuals() {
    done = true;
    Particles(particlesDefeat, false);
    if (UIAnimationPlayer* track = animPlayerDefeat.Get()) track->PlayBackwards();
    Shown(defeatPanel, false);
    Shown(defeatHolder, false);
}

bool PopUpDefeat::CanBeClosed() { return Progress(animPlayerDefeat, 1.0f); }
bool PopUpDefeat::IsClosed() { return Progress(animPlayerDefeat, 0.0f); }
