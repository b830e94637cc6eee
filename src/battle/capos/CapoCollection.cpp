/*
 * Shows the player's capos in a window of pooled portraits and tracks whether some capo can be
 * upgraded. The window rebuilds its portraits from the game state and sends taps to the
 * controller, which decides whether the detail pop-up may open. The controller listens to state
 * changes and finished upgrades from CustomStart until Clean, and passes one latched flag on to
 * the menu. State changes update that flag but not the portraits: those are rebuilt when Open
 * finds the window closed or when Refresh is called.
 */
#include "src/battle/capos/CapoCollection.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/menu/MenuController.h"

namespace DV::Capos {

using ServerMediation::FormulaService;
using ServerMediation::GameStateService;

// The price is that of the level being reached: a capo at level 4 is checked against the costs of
// level 5. Holding exactly the cost is enough.
bool CanUpgrade(const Model::CapoState& capo, int64_t softCurrency) {
    const int64_t shards = FormulaService::GetCapoUpgradeShardCostAtLevel(capo.Level + 1);
    const int64_t sc = FormulaService::GetCapoUpgradeSCCostAtLevel(capo.Level + 1);
    return capo.Shards >= shards && softCurrency >= sc;
}

namespace {
// Counts as 0 while no state or currency is loaded, so a capo with a positive soft currency cost
// is not upgradable then.
int64_t SoftCurrency() {
    auto* state = GameStateService::Instance()->GameState();
    return state && state->CurrencyState ? state->CurrencyState->SoftCurrency : 0;
}
}  // namespace

// --- Window ---

void CapoCollectionUI::OpenVisuals() {
    if (UIAnimationPlayer* player = animationPlayer.Get()) player->PlayForward();
}

void CapoCollectionUI::CloseVisuals() {
    if (UIAnimationPlayer* player = animationPlayer.Get()) player->PlayBackwards();
}

// Refuses while the animation runs in either direction; a window without a player can be closed at
// any time.
bool CapoCollectionUI::CanBeClosed() {
    UIAnimationPlayer* player = animationPlayer.Get();
    return !player || !player->isPlaying;
}

// Reads the animation's progress instead of a flag: a window still playing backwards counts as
// open until progress is exactly 0. Without a player it always counts as closed, so Open then
// rebuilds the portraits on each call.
bool CapoCollectionUI::IsClosed() {
    UIAnimationPlayer* player = animationPlayer.Get();
    return !player || player->GetProgress01() == 0.0f;
}

// Returns the portraits to the pool and picks afresh. With 5 owned capos and 12 configured, 5
// portraits are filled from the state and the second loop adds 7 locked ones; with as many owned
// as configured it adds none.
void CapoCollectionUI::RefreshIcons() {
    if (!poolCapoIcons) {
        CapoIconComponent* original = capoIconTemplate.Get();
        if (!original) {
            Engine::Debug::LogError("CapoCollectionUI: no portrait template");
            return;
        }
        original->GetGameObject()->SetActive(false);
        poolCapoIcons = std::make_shared<TemplatePool<CapoIconComponent>>(original->GetGameObject(), PoolSize,
                                                                          layoutGroupForCapoIcons.Get());
    }
    poolCapoIcons->ReturnAllToPool();
    capoIcons.clear();
    auto* state = GameStateService::Instance()->GameState();
    size_t owned = 0;
    Engine::Ref<CapoCollectionUI> self(this);
    auto place = [&](CapoIconComponent* icon) {
        if (Engine::Transform* grid = layoutGroupForCapoIcons.Get()) icon->GetTransform()->SetParent(grid, false);
        // A reused portrait may sit anywhere among its siblings; moving each one to the end makes
        // the grid order equal the pick order.
        icon->GetTransform()->SetAsLastSibling();
        icon->GetTransform()->SetLocalScale(glm::vec3(1.0f));
        capoIcons.emplace_back(icon);
    };
    if (state && state->CapoStates) {
        const int64_t sc = SoftCurrency();
        for (const auto& capo : *state->CapoStates) {
            // A skipped entry is not counted as owned, so the locked portraits start one place
            // earlier.
            if (!capo || !capo->CapoID) continue;
            CapoIconComponent* icon = poolCapoIcons->Pick();
            if (!icon) break;
            const std::string id = *capo->CapoID;
            // The handler outlives this call, so it copies the id and tests its reference to the
            // window at the time of the tap.
            icon->FillData(id, capo->Energy, true, CanUpgrade(*capo, sc), [self, id] {
                if (self) self->OnClickCapoIcon(id);
            });
            place(icon);
            ++owned;
        }
    }
    const auto& configs = ServerMediation::ConfigMediationService::Instance()->CapoConfig();
    const size_t configured = configs ? configs->size() : 0;
    for (size_t i = owned; i < configured; ++i) {
        CapoIconComponent* icon = poolCapoIcons->Pick();
        if (!icon) break;
        icon->FillData(std::function<void()>{}, true);
        place(icon);
    }
}

void CapoCollectionUI::OnClickCapoIcon(const std::string& capoId) { CapoCollectionController::Instance()->OpenCapoStats(capoId); }

void CapoCollectionUI::AllowScrolling(bool allow) {
    if (Engine::ScrollRect* view = scroll.Get()) view->SetEnabled(allow);
}

// --- Controller ---

void CapoCollectionController::CustomStart() {
    // Dropping the old subscriptions first keeps a second start from registering the handlers
    // twice.
    Unsubscribe();
    if (auto* container = GameStateService::Instance()->Container()) {
        const auto changed = container->OnGameStateChanged.Add([] { CapoCollectionController::Instance()->HandleCaposUpdated(); });
        const auto loaded = container->OnGameStateLoaded.Add([] { CapoCollectionController::Instance()->HandleCaposUpdated(); });
        m_Removers.push_back([container, changed, loaded] {
            // The tokens belong to this container. The captured pointer is used only if the
            // service still holds the same one, as it may otherwise point to a destroyed object.
            if (GameStateService::IsAlive() && GameStateService::Instance()->Container() == container) {
                container->OnGameStateChanged.Remove(changed);
                container->OnGameStateLoaded.Remove(loaded);
            }
        });
    }
    auto* management = CapoManagementController::Instance();
    const auto upgraded = management->OnUpgradeDone.Add([] { CapoCollectionController::Instance()->HandleUpgradeCapo(); });
    m_Removers.push_back([upgraded] {
        if (CapoManagementController::IsAlive()) CapoManagementController::Instance()->OnUpgradeDone.Remove(upgraded);
    });
    allowInteraction = true;
    AllowScrolling(true);
    // HandleCaposUpdated can only raise the flag, so it is lowered here to force a fresh scan.
    allowedUpgrade = false;
    HandleCaposUpdated();
}

void CapoCollectionController::Clean() { Unsubscribe(); }

void CapoCollectionController::OnDestroy() {
    Unsubscribe();
    SingletonAsComponent::OnDestroy();
}

void CapoCollectionController::Unsubscribe() {
    for (auto& remove : m_Removers) remove();
    m_Removers.clear();
}

void CapoCollectionController::Open() {
    CapoCollectionUI* window = capoCollectionUI.Get();
    if (!window) {
        Engine::Debug::LogError("CapoCollectionController: no collection window");
        return;
    }
    if (window->IsClosed()) window->RefreshIcons();
    window->Open(nullptr);
}

void CapoCollectionController::Refresh() {
    if (CapoCollectionUI* window = capoCollectionUI.Get()) window->RefreshIcons();
}

// Only starts the backward animation: IsOpen stays true until that has run back to its start.
void CapoCollectionController::Close() {
    if (CapoCollectionUI* window = capoCollectionUI.Get()) window->CloseVisuals();
}

bool CapoCollectionController::IsOpen() {
    CapoCollectionUI* window = capoCollectionUI.Get();
    return window && !window->IsClosed();
}

void CapoCollectionController::AllowScrolling(bool allow) {
    if (CapoCollectionUI* window = capoCollectionUI.Get()) window->AllowScrolling(allow);
}

void CapoCollectionController::OpenCapoStats(const std::string& capoId) {
    if (!allowInteraction) {
        Engine::Debug::Log("CapoCollectionController: interaction is not allowed, " + capoId + " stays closed");
        return;
    }
    CapoManagementController::Instance()->InjectDataFromCapoCollection(capoId);
}

// Once the flag is true the scan is skipped and the menu is merely told again. One upgradable capo
// is enough, so the scan stops at the first.
void CapoCollectionController::HandleCaposUpdated() {
    if (!allowedUpgrade) {
        auto* state = GameStateService::Instance()->GameState();
        if (state && state->CapoStates) {
            const int64_t sc = SoftCurrency();
            for (const auto& capo : *state->CapoStates) {
                if (capo && CanUpgrade(*capo, sc)) {
                    allowedUpgrade = true;
                    break;
                }
            }
        }
    }
    if (ViewController::MenuController::IsAlive())
        ViewController::MenuController::Instance()->NotificationForButtonCategory(ViewController::MenuCategory::capos, allowedUpgrade);
}

// The upgrade may have used up what made a capo upgradable. With the flag still raised the scan
// would be skipped and the mark would stay on.
void CapoCollectionController::HandleUpgradeCapo() {
    allowedUpgrade = false;
    HandleCaposUpdated();
}

}  // namespace DV::Capos
