/*
 * Shows amount labels and particle bursts over board tiles, drawing them from pools. Each
 * controller's CustomStart subscribes to the board creator, and the pools come into being when
 * that event fires, so a spawn before then shows nothing. A spawn looks up the tile's position,
 * picks a pooled object, sets its text and target and plays it. Clean ends the subscription and
 * empties the pools, after which CustomStart is needed again.
 */
#include "src/board/effects/BoardEffects.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/tiles/TileController.h"

namespace DV::Effects {

namespace {

constexpr const char* kEffectsAsset = "boardscene/BoardEffects";

// Null after logging when the asset can't be loaded; callers then create no pools.
std::shared_ptr<BoardEffectsData> EffectsData() {
    std::string error;
    auto data = Engine::Catalogue::Data<BoardEffectsData>(kEffectsAsset, &error);
    if (!data) Engine::Debug::LogError("The board's effect templates are missing: " + error);
    return data;
}

// The labels' canvas, made once per scene.
Engine::Transform* LabelsContainer(const BoardEffectsData& data) {
    // Static, so the pass and landing labels share one canvas. It is instantiated again only when
    // the reference has become empty.
    static Engine::Ref<Engine::GameObject> container;
    if (!container) {
        if (Engine::GameObject* authored = data.container.Get()) container = Engine::Object::Instantiate(authored);
    }
    return container ? container->GetTransform() : nullptr;
}

// Logs a missing template by name and returns null, so the caller skips that one pool and still
// makes the others.
Engine::GameObject* Required(const Data::TemplateRef& ref) {
    Engine::GameObject* prefab = ref.Get();
    if (!prefab) Engine::Debug::LogError("The board effect template \"" + ref.name + "\" is missing");
    return prefab;
}

// Empty when the tile has no transform, which is different from a tile standing at the origin.
std::optional<glm::vec3> TilePosition(int tileIndex) {
    Engine::Transform* tile = ViewController::TileController::Instance()->GetTileTransform(tileIndex);
    if (!tile) return std::nullopt;
    return tile->GetPosition();
}

}  // namespace

std::string ValueText(int amount) { return "+ " + std::to_string(amount); }

void RegisterEffectsContent() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::ComponentRegistry::Register<UIParticleOnPass>("UIParticleOnPass");
    Engine::ComponentRegistry::Register<UIParticleOnLand>("UIParticleOnLand");
}

void UIParticleOnPass::SetValueText(int amount) {
    if (txCoinValue) txCoinValue->SetText(ValueText(amount));
    if (txCoinValue_back) txCoinValue_back->SetText(ValueText(amount));
}

// The target has to be handed over before TravelUp, because a pooled label may still hold the tile
// of its previous use.
void UIParticleOnPass::Play() {
    UIParticles::Play();
    if (worldUIComp) {
        worldUIComp->SetWorldTarget(worldTarget);
        worldUIComp->TravelUp();
    }
}

void UIParticleOnLand::SetValueText(int amount) {
    if (txCoinValue) txCoinValue->SetText(ValueText(amount));
}

void UIParticleOnLand::Play() {
    UIParticles::Play();
    if (worldUIComp) {
        worldUIComp->SetWorldTarget(worldTarget);
        worldUIComp->TravelUp();
    }
}

void UIParticleOnPassController::CustomStart() {
    auto* creator = Construction::BoardCreator::Instance();
    // Drops the earlier subscription first; otherwise a second CustomStart would leave two
    // handlers and build the pools twice for each board.
    if (m_Created) creator->OnBoardCreated.Remove(m_Created);
    m_Created = creator->OnBoardCreated.Add(this, [this] { CreatePools(); });
}

void UIParticleOnPassController::CreatePools() {
    auto data = EffectsData();
    if (!data) return;
    Engine::Transform* container = LabelsContainer(*data);
    // Each pool is filled on its own, so an optional left empty means just that effect is skipped
    // in SpawnParticlesOnPass.
    if (auto* sc = Required(data->prefUIParticleOnPassSC)) poolUIParticlesOnPassSc.emplace(sc, 12, container);
    if (auto* hc = Required(data->prefUIParticleOnPassHC)) poolUIParticlesOnPassHc.emplace(hc, 5, container);
    if (auto* sc = Required(data->psOnPassBurstSC)) poolPsOnPassBurstSc.emplace(sc, 12);
    if (auto* hc = Required(data->psOnPassBurstHC)) poolPsOnPassBurstHc.emplace(hc, 5);
}

void UIParticleOnPassController::SpawnParticlesOnPass(int tileIndex, int currency, Model::CurrenciesIds currencyType) {
    if (currency == 0) return;
    // Only hc selects the hard-currency pools; every other currency type falls to the
    // soft-currency ones.
    const bool hard = currencyType == Model::CurrenciesIds::hc;
    auto& labels = hard ? poolUIParticlesOnPassHc : poolUIParticlesOnPassSc;
    auto& bursts = hard ? poolPsOnPassBurstHc : poolPsOnPassBurstSc;
    const std::optional<glm::vec3> at = TilePosition(tileIndex);
    if (!at) return;
    if (bursts) {
        // Burst and label are independent: if one pool is absent or Pick yields nothing, the other
        // still plays.
        if (Engine::ParticleSystem* burst = bursts->Pick()) {
            burst->GetTransform()->SetPosition(*at);
            burst->Play();
        }
    }
    if (labels) {
        if (UIParticleOnPass* label = labels->Pick()) {
            label->SetValueText(currency);
            // The label aims 1.2 units above the tile: for a tile at (3, 0, 4) the target is (3,
            // 1.2, 4). It is set before Play, which passes it on to worldUIComp.
            label->worldTarget = *at + glm::vec3(0.0f, 1.2f, 0.0f);
            label->Play();
        }
    }
}

void UIParticleOnPassController::Clean() {
    // The creator may already be gone at shutdown, so it is asked for only while alive. Zeroing
    // the token afterwards marks that no subscription is held.
    if (m_Created && Construction::BoardCreator::IsAlive()) Construction::BoardCreator::Instance()->OnBoardCreated.Remove(m_Created);
    m_Created = 0;
    // Clean must run while the pool still exists; reset then empties the optional, which makes
    // later spawns do nothing.
    for (auto* pool : {&poolUIParticlesOnPassSc, &poolUIParticlesOnPassHc}) {
        if (*pool) (*pool)->Clean();
        pool->reset();
    }
    for (auto* pool : {&poolPsOnPassBurstSc, &poolPsOnPassBurstHc}) {
        if (*pool) (*pool)->Clean();
        pool->reset();
    }
}

void UIParticleOnLandController::CustomStart() {
    auto* creator = Construction::BoardCreator::Instance();
    if (m_Created) creator->OnBoardCreated.Remove(m_Created);
    m_Created = creator->OnBoardCreated.Add(this, [this] { CreatePool(); });
}

void UIParticleOnLandController::CreatePool() {
    auto data = EffectsData();
    if (!data) return;
    if (auto* label = Required(data->prefUIParticleOnLandSC)) poolUIParticlesOnLandSc.emplace(label, 8, LabelsContainer(*data));
}

// The currency type is ignored, since there is only a soft-currency landing pool. A zero amount
// shows no label.
void UIParticleOnLandController::SpawnParticlesOnLandSC(int tileIndex, int currency, Model::CurrenciesIds) {
    if (currency == 0 || !poolUIParticlesOnLandSc) return;
    const std::optional<glm::vec3> at = TilePosition(tileIndex);
    if (!at) return;
    if (UIParticleOnLand* label = poolUIParticlesOnLandSc->Pick()) {
        label->SetValueText(currency);
        label->worldTarget = *at + glm::vec3(0.0f, 1.2f, 0.0f);
        label->Play();
    }
}

void UIParticleOnLandController::Clean() {
    if (m_Created && Construction::BoardCreator::IsAlive()) Construction::BoardCreator::Instance()->OnBoardCreated.Remove(m_Created);
    m_Created = 0;
    if (poolUIParticlesOnLandSc) poolUIParticlesOnLandSc->Clean();
    poolUIParticlesOnLandSc.reset();
}

}  // namespace DV::Effects
