/*
 * Puts icons, amounts and particle effects into reward cells. Widgets are reached through
 * references tested at each use, so a cell with an unwired or destroyed widget still fills its
 * other parts. Filling a cell starts no particles: the caller starts them separately and stops
 * them before the cell is reused. A shard cell fills in two steps, its background and amount at
 * once and its portrait when the provider delivers it.
 */
#include "src/ui/rewards/ObtainRewardCells.h"

#include "src/core/rules/Formulas.h"

namespace DV::ViewController {

std::string RewardAmountText(float amount) { return "x " + DV::Utils::Formulas::ToAbbreviationFormatFraction(amount); }

namespace {
void Show(const Engine::Ref<Engine::Image>& image, std::shared_ptr<Engine::Sprite> sprite) {
    if (Engine::Image* live = image.Get()) live->SetSprite(std::move(sprite));
}
void ShowAmount(const Engine::Ref<Engine::Text>& text, float amount) {
    if (Engine::Text* live = text.Get()) live->SetText(RewardAmountText(amount));
}
}  // namespace

// --- Reward cell ---

void ObtainReward_RewardComp::SetReward(std::shared_ptr<Engine::Sprite> sprite, float amount) {
    Show(imgReward, std::move(sprite));
    ShowAmount(txAmount, amount);
}

void ObtainReward_RewardComp::AssignParticles(const std::string& kind) {
    // StopParticle reaches only what is stored here, so a cell still playing one kind must be
    // stopped before it gets another.
    currentParticle = kind == "sc" ? coinsParticles : kind == "hc" ? diamondsParticles : diceParticles;
    if (UIParticlesImage* live = currentParticle.Get()) live->Play();
}

void ObtainReward_RewardComp::StopParticle() {
    if (UIParticlesImage* live = currentParticle.Get()) live->Stop();
}

// --- Card cell ---

void ObtainReward_CardComp::SetReward(const CardInfo& card) {
    Show(m_CardBackground, card.spriteCard);
    Show(m_IconCorner, card.spriteIconCorner);
    Show(m_IconCenter, card.spriteIconCenterCard);
}

// --- Basic cell ---

void ObtainReward_BasicReward::SetReward(std::shared_ptr<Engine::Sprite> sprite, float amount) {
    Show(imgReward, std::move(sprite));
    ShowAmount(txtAmount, amount);
}

// --- Shard cell ---

void ObtainReward_ShardReward::SetReward(const std::string& capoId, float amount) {
    if (ICapoIconProvider* icons = RewardRevealNeighbours().capoIcons) {
        // The callback may run after the cell is destroyed, so it holds a tested reference instead
        // of a bare this.
        const CapoVisuals visuals = icons->GetCapoVisuals(capoId, [self = Engine::Ref<ObtainReward_ShardReward>(this)](
                                                                     std::shared_ptr<Engine::Sprite> portrait) {
            if (self) Show(self->imgCapoIcon, std::move(portrait));
        });
        Show(imgHolder, visuals.spriteBackground);
    }
    ShowAmount(txtAmount, amount);
}

void ObtainReward_ShardReward::PlayParticle(bool legendary) {
    if (UIParticlesImage* live = (legendary ? epicParticles : normalParticles).Get()) live->Play();
}

void ObtainReward_ShardReward::StopParticles() {
    // Both are stopped, as the cell does not record which one PlayParticle started.
    for (auto* particles : {epicParticles.Get(), normalParticles.Get()})
        if (particles) particles->Stop();
}

}  // namespace DV::ViewController
