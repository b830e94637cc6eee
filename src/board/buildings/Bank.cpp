/*
 * Shows the bank building and carries out what can be done with it: upgrade, repair, paid segment
 * features and the rewards of a raid. State flows from BoardStateSource through RefreshBank into
 * the view's RefreshBankView, which picks the mesh and queues a clip; animation events then come
 * back to the view to change material and fire. Upgrade and repair block input, send the request
 * and refresh the view from the answer's callback. SaveCacheRaidRewards has to run before the raid
 * rewards change, since the reward pop-up shows the difference from that copy.
 */
#include "src/board/buildings/Bank.h"

#include <algorithm>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/routines/Wait.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tricksters/FakeBank_Presentation.h"
#include "src/board/tiles/TileController.h"
#include "src/board/buildings/BuildingRequestScreens.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::ViewController {

using Model::OperationalStatus;

// Rewards are matched by SubType alone. If 100 was kept and the reward now stands at 150, the
// delta is 50; a sub-type with no earlier entry keeps its full amount. Entries whose delta is zero
// stay in the list, so the result has as many entries as `rewards`, in the same order.
std::vector<Model::RewardData> CalculateRewardsDeltas(const std::vector<Model::RewardData>& rewards,
                                                      const std::vector<Model::RewardData>& before) {
    std::vector<Model::RewardData> deltas;
    for (const auto& reward : rewards) {
        Model::RewardData delta = reward;
        for (const auto& kept : before) {
            if (kept.SubType == reward.SubType) {
                delta.Amount = reward.Amount - kept.Amount;
                break;
            }
        }
        deltas.push_back(delta);
    }
    return deltas;
}

std::string RaidGachaPackId(const Model::List<std::string>& ids, int level) {
    if (!ids || ids->empty()) return {};
    // Levels count from 1 and the list from 0. With three ids, level 2 takes index 1, level 5 is
    // limited to index 2 and level 0 to index 0. The empty check above must come first, because
    // ClampMeshIndex answers 0 for an empty list too.
    return (*ids)[static_cast<size_t>(ClampMeshIndex(level - 1, static_cast<int>(ids->size())))];
}

void Bank::Awake() {
    TakeParts("Meshes");
    fire_VFX = FindChild(this, "Fire");
    particlesOnLanding = FindChild(this, "LandingEffect");
    if (auto* pivot = FindChild(this, "Pivots/PopupPivot")) popupPivot = pivot->GetTransform();
    if (particlesOnLanding) {
        particlesLanding = particlesOnLanding->GetComponentInChildren<Engine::ParticleSystem>(true);
        particlesOnLanding->SetActive(false);
    }
}

void Bank::Start() {
    // The decoy is made only on a raided board, and not when one has been set already.
    if (!BoardStateSource::InRaidMode() || bankFake) return;
    // Asked first so that content without a decoy gives just a warning, while a template that is
    // listed but fails to build is logged as an error.
    if (!Engine::Catalogue::HasTemplate(DecoyTemplate)) {
        Engine::Debug::LogWarning(std::string("[bank] the content has no decoy bank \"") + DecoyTemplate + "\"");
        return;
    }
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(DecoyTemplate, &error);
    if (!original) {
        Engine::Debug::LogError("[bank] the decoy bank cannot be built: " + error);
        return;
    }
    bankFake = Engine::Object::Instantiate(original, GetTransform()->GetPosition(), GetTransform()->GetRotation(), GetTransform());
}

void Bank::Action_ShowTrickster() {
    FakeBank_Presentation* decoy = bankFake ? bankFake->GetComponentInChildren<FakeBank_Presentation>(true) : nullptr;
    if (decoy) decoy->AppearFakeBank();
}

void Bank::OnTokenLanding() {
    // LandingEffect uses particlesOnLanding without a check, so a bank without that child must
    // stop here.
    if (!particlesOnLanding) return;
    m_Landing.Run(this, LandingEffect(), Engine::RoutineMode::Replace);
}

Engine::Routine Bank::LandingEffect() {
    particlesOnLanding->SetActive(true);
    if (particlesLanding) particlesLanding->Play();
    co_await Engine::Wait::Seconds(LandingEffectSeconds);
    particlesOnLanding->SetActive(false);
}

// A hidden bank still takes its state, level and mesh, but plays nothing until it is revealed. A
// null state is stored as well, and then the last mesh and level stay as they are.
void Bank::RefreshBankView(Model::Ref<Model::BankState> state, bool social, bool isBeignRepaired) {
    bankState = std::move(state);
    authSocial = social;
    if (!bankState) return;
    // Level 1 shows mesh 0. The index is not limited here, so a level beyond the meshes shows none
    // of them, whereas the material methods below fall back to the nearest mesh.
    ShowLevelMesh(bankState->Level - 1);
    // Has to be set before a clip is queued, because the clip's animation events choose their mesh
    // by m_level.
    m_level = bankState->Level;
    if (!isRevealed) return;
    if (bankState->OperationalStatus == OperationalStatus::Broken) {
        // The fire object doubles as the mark that the damaged look is on. A first refresh of a
        // broken bank applies the look directly, without relying on the clip; later ones find the
        // fire active and only queue the clip.
        if (!fire_VFX || !fire_VFX->ActiveSelf()) AnimEvent_AnimMaterial_Damage();
        PlayClip("clipRaided");
    } else if (isBeignRepaired && bankState->SegmentsBroken == 0) {
        // Recovery waits for the last segment: a repair that leaves two broken plays nothing. When
        // the clip exists, the fixed look is left to its animation event; without the clip it is
        // applied here, or the fire would stay on.
        if (!PlayClip("clipRecovered")) AnimEvent_AnimMaterial_Fix();
    }
}

void Bank::AnimEvent_AnimMaterial_Damage() {
    const int index = ClampMeshIndex(m_level - 1, static_cast<int>(levelMeshes.size()));
    // With no meshes at all the clamped index is 0, which is still out of range, hence the second
    // test. The material change then goes to whatever renderer the controller already has.
    if (index < static_cast<int>(levelMeshes.size())) materialController->ChangeMeshRenderer(levelMeshes[static_cast<size_t>(index)]);
    materialController->OnBankDamaged();
    if (fire_VFX) fire_VFX->SetActive(true);
}

void Bank::AnimEvent_AnimMaterial_Fix() {
    const int index = ClampMeshIndex(m_level - 1, static_cast<int>(levelMeshes.size()));
    if (index < static_cast<int>(levelMeshes.size())) materialController->ChangeMeshRenderer(levelMeshes[static_cast<size_t>(index)]);
    materialController->OnBankFixed();
    if (fire_VFX) fire_VFX->SetActive(false);
}

// Clip events arrive as method names and are matched by exact text. False tells the caller that
// the event is not one of the bank's.
bool Bank::OnAnimationEvent(const std::string& name) {
    if (name == "AnimEvent_AnimMaterial_Damage") AnimEvent_AnimMaterial_Damage();
    else if (name == "AnimEvent_AnimMaterial_Fix") AnimEvent_AnimMaterial_Fix();
    else return false;
    return true;
}

void Bank::Action_Upgrade() {
    // As with the recovery clip, PlayClip's false result means that there is no such clip, and the
    // material effect is then started directly.
    if (!PlayClip("clip_Upgrade")) materialController->OnBankUpgrade();
}

void Bank::Reveal() {
    isRevealed = true;
    if (containerMeshes) containerMeshes->SetActive(true);
    // A lowest draw of 0 lets the bank sometimes appear without a clip, since only draws 1 to 3
    // name one.
    PlayPresentationClip("clipPresent_delay", 0);
}

void Bank::Hide() {
    isRevealed = false;
    if (containerMeshes) containerMeshes->SetActive(false);
}

// --- Controller ---

void BankController::CreateBank(const Data::BoardLayoutData& layout) {
    auto* tiles = TileController::Instance();
    const auto& positions = layout.m_BuildingsPositions;
    for (size_t i = 0; i < positions.size(); ++i) {
        // The index into the building positions is also the tile index, so the layout must list
        // its positions in tile order.
        if (tiles->GetTileType(static_cast<int>(i)) != Model::TileType::Bank) continue;
        Engine::GameObject* prefab = layout.prefabBank.Get();
        if (!prefab) {
            Engine::Debug::LogError("[bank] the layout has no bank template \"" + layout.prefabBank.name + "\"");
            return;
        }
        Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
        instance->GetTransform()->SetPosition(positions[i].position);
        instance->GetTransform()->SetEulerAngles(positions[i].rotation);
        auto* view = instance->GetComponent<Bank>();
        // A template without a Bank component still works, because one is added to the instance.
        if (!view) view = instance->AddComponent<Bank>();
        view->TileIndex = static_cast<int32_t>(i);
        view->TileType = Model::TileType::Bank;
        // Hidden from the start, so that refreshes before Reveal set up the mesh without playing
        // damage or recovery clips.
        view->Hide();
        m_Bank = view;
    }
}

// With a view but no bank state, the view is handed null and OnBankUpdated is still raised.
void BankController::RefreshBank(bool isBeignRepaired) {
    Bank* view = m_Bank.Get();
    if (!view) return;
    Model::BankState* state = BoardStateSource::Bank();
    Model::Ref<Model::BankState> shared;
    if (state) {
        // Bank() gives a plain pointer, while the view keeps a shared one, so the owner is looked
        // up again: the raid answer for a raided bank, the player state for the player's own.
        if (BoardStateSource::InRaidMode()) {
            shared = BoardStateSource::Raid()->bank;
        } else {
            shared = BoardStateSource::Game()->BankState;
        }
    }
    view->RefreshBankView(shared, false, isBeignRepaired);
    OnBankUpdated.Invoke();
}

void BankController::CommandUpgrade() {
    // Read from the player state rather than from Bank(), so that the player's own bank is
    // upgraded even while a raided board is shown.
    const Model::BankState* bank = BoardStateSource::Game() ? BoardStateSource::Game()->BankState.get() : nullptr;
    if (!bank) return;
    // The answer may come after the controller is gone. The weak `self` then skips the view
    // refresh, while input and the currency HUD are still dealt with.
    Engine::Ref<BankController> self(this);
    BuildingRequestScreens::BlockInput();
    ServerMediation::ClientAPIService::Instance()->UpgradeBank(*bank, [self](auto answer) {
        // Comes before the check of the answer, so that a failed request gives input back too.
        BuildingRequestScreens::UnblockInput();
        if (!answer) return;
        BuildingRequestScreens::RefreshCurrencyHud();
        if (BankController* controller = self.Get()) controller->RefreshBank(false);
    });
    // Does not wait for the answer, so the pop-up is closed even when the upgrade fails.
    BuildingRequestScreens::ClosePopup(Model::TileType::Bank);
    if (Bank* view = m_Bank.Get()) view->Action_Upgrade();  // the clip plays at once, the new mesh after the answer
}

void BankController::CommandRepairBank() {
    const Model::BankState* bank = BoardStateSource::Game() ? BoardStateSource::Game()->BankState.get() : nullptr;
    if (!bank) return;
    Engine::Ref<BankController> self(this);
    BuildingRequestScreens::BlockInput();
    ServerMediation::ClientAPIService::Instance()->RepairBankSegment(*bank, [self](auto answer) {
        BuildingRequestScreens::UnblockInput();
        if (!answer) return;
        // True marks this refresh as a repair, which lets the view play its recovery once no
        // broken segment is left.
        if (BankController* controller = self.Get()) controller->RefreshBank(true);
        BuildingRequestScreens::RefreshCurrencyHud();
    });
}

namespace {
// Not owned: whoever plugs the screen in must keep it alive until it is replaced or unplugged with
// null.
IBankDefense* g_BankDefense = nullptr;
}  // namespace

void BankController::SetBankDefense(IBankDefense* defense) { g_BankDefense = defense; }
bool BankController::HasBankDefense() { return g_BankDefense != nullptr; }

bool BankController::OpenBankDefense() {
    if (!g_BankDefense) {
        Engine::Debug::LogError("[bank] guardians management is not available");
        return false;
    }
    g_BankDefense->Open(true);
    return true;
}

// The state's id tells the service which feature to consume. Without a state the callback is
// dropped uncalled, so a caller must not wait for it.
void BankController::CommandFillBankSegment(std::function<void(Model::Ref<Model::BankState>)> callback) {
    using ServerMediation::ExtraFeatureService;
    const Model::ExtraFeatureState* state = ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(Model::ExtraFeatureTypes::fillBankSegment);
    if (!state) return;
    BuildingRequestScreens::BlockInput();
    ExtraFeatureService::Instance()->ConsumeFillBankSegment(std::string(Model::TextOrEmpty(state->id)), std::move(callback));
}

// Works like CommandFillBankSegment, including the callback that is not called when there is no
// state; only the feature type and the callback's argument differ.
void BankController::CommandTakeBankSegment(std::function<void(int)> callback) {
    using ServerMediation::ExtraFeatureService;
    const Model::ExtraFeatureState* state = ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(Model::ExtraFeatureTypes::earnBankSegmentSc);
    if (!state) return;
    BuildingRequestScreens::BlockInput();
    ExtraFeatureService::Instance()->ConsumeEarnBankSegmentSc(std::string(Model::TextOrEmpty(state->id)), std::move(callback));
}

void BankController::OnTokenLanding() {
    Bank* view = m_Bank.Get();
    const Model::GameState* game = BoardStateSource::Game();
    if (!view || !game || !game->BankState) return;
    if (TileController::Instance()->GetTileType(game->PlayerAtTile) != Model::TileType::Bank) return;
    const Model::BankState& bank = *game->BankState;
    // An owned bank that is broken shows no landing effect.
    if (bank.OwnedStatus != Model::OwnedStatus::Owned || bank.OperationalStatus != OperationalStatus::Operational) return;
    view->OnTokenLanding();
}

// Copies the rewards by value, so later changes to the raid state leave the baseline alone. The
// old copy is cleared first: without raid rewards the baseline is empty, and later deltas are then
// the full amounts.
void BankController::SaveCacheRaidRewards() {
    CacheRaidRewards.clear();
    auto* raid = BoardStateSource::Raid();
    if (!raid || !raid->rewards) return;
    for (const auto& reward : *raid->rewards) {
        if (reward) CacheRaidRewards.push_back(*reward);
    }
}

std::vector<Model::RewardData> BankController::CalculateRewardsDeltas() const {
    std::vector<Model::RewardData> now;
    if (auto* raid = BoardStateSource::Raid(); raid && raid->rewards) {
        for (const auto& reward : *raid->rewards) {
            if (reward) now.push_back(*reward);
        }
    }
    // The namespace is spelled out because this method hides the free function of the same name.
    return ViewController::CalculateRewardsDeltas(now, CacheRaidRewards);
}

void BankController::OpenRewardsBank() {
    StartRoutine(ShowRaidRewards());
    RefreshBank();
}

Engine::Routine BankController::ShowRaidRewards() {
    // Without a transition controller the condition holds at once. The deltas are worked out only
    // after this wait, so CacheRaidRewards must stay untouched until then.
    co_await Engine::Wait::Until(
        [] { return !TransitionController::IsAlive() || !TransitionController::Instance()->CurtainInProgress(); });
    if (BankUI* box = m_BankUI.Get()) box->OpenRewards();
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::BANK_REWARD);
    std::string pack;
    const Model::RaidStateResponse* raid = BoardStateSource::Raid();
    auto* configs = ServerMediation::ConfigMediationService::Instance();
    // If the raid, its board config or its bank config is absent, the pack stays empty and the
    // pop-up opens with the deltas alone.
    if (raid && raid->bank) {
        if (auto board = configs->GetBoardConfig(raid->boardId)) {
            if (auto bank = configs->GetBankConfig(board->BankConfigID)) pack = RaidGachaPackId(bank->RaidGachaPackIds, raid->bank->Level);
        }
    }
    Engine::Ref<BankController> self(this);
    ObtainRewardsController::Instance()->OpenPopUpReward_Gacha(pack, CalculateRewardsDeltas(), [self] {
        if (BankController* controller = self.Get()) controller->OnFinishGachaPopup();
    });
}

void BankController::OnFinishGachaPopup() {
    if (BankUI* box = m_BankUI.Get()) box->OnFinishGachaPopup();
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->RefreshRaid();
    // Set before the event, so that its listeners already see the reward as claimed.
    RewardClaimded = true;
    OnBankRewardClaimed.Invoke();
}

// Destroys the whole game object of the bank, and the decoy parented to it goes too. With m_Bank
// cleared, later refreshes and landings do nothing until CreateBank runs again.
void BankController::Clean() {
    if (Bank* view = m_Bank.Get()) Engine::Object::Destroy(view->GetGameObject());
    m_Bank = nullptr;
}

}  // namespace DV::ViewController
