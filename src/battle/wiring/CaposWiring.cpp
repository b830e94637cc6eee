/*
 * Brings the capos' rig, the detail pop-up and the collection up from content, then fills the
 * interface slots of other screens with small adapters that forward to those live classes.
 * StartCapos is the path of a gameplay start: bring-up, plugging, energy timers. The board load
 * has its own path, which may come first: it brings the rig up itself, starts the fetch of the
 * owned capos, keeps the token in g_BoardFetch and is polled until that token is done.
 * BringUpCapos can be called from either path, since g_Rig guards it.
 */
#include "src/battle/wiring/CaposWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/capos/CapoSkillsProvider.h"
#include "src/battle/capos/CaposContent.h"
#include "src/battle/capos/EnergyController.h"
#include "src/board/figures/CapoViewFetch.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/startup/pictures/CapoIcons.h"
#include "src/ui/capounlock/CapoUnlockSeams.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::CaposWiring {

namespace {

using Capos::CapoFetchController;
using Capos::CapoIconProvider;

constexpr const char* kRig = "ui/capos/Capos";
constexpr const char* kDetail = "ui/capos/Detail";
constexpr const char* kCollection = "ui/capos/Collection";

// Guard of BringUpCapos: while it holds a controller, a further bring-up returns at once.
Engine::Ref<CapoFetchController> g_Rig;
// Token of the latest owned-capos fetch. It is empty before the first fetch and after UnplugCapos,
// and caposReady takes an empty token as ready.
Capos::FetchToken g_BoardFetch;

// The new-capo window's fetcher: the full-body picture.
class UnlockFetch final : public ViewController::ICapoFetch {
public:
    // Without a live fetch controller the answer is true, so a caller that waits on this is not
    // held up by a rig that is not there.
    bool ready() const override { return !CapoFetchController::IsAlive() || CapoFetchController::Instance()->ready(); }
    void GetUICapoData(const std::string& capoId, std::function<void(std::shared_ptr<Engine::Sprite>)> delivered) override {
        // The callback moves into the inner lambda because delivery may come after this call has
        // returned. An empty callback is accepted and tested only on delivery.
        CapoFetchController::Instance()->GetUICapoData(capoId, [delivered = std::move(delivered)](const Data::UICapoData& ui) {
            if (delivered) delivered(ui.keyshot_fullbody.Get());
        });
    }
    std::shared_ptr<Engine::Sprite> dummySpriteLoading() const override { return CapoIconProvider::Instance()->LoadingSprite(); }
};

class UnlockSkills final : public ViewController::ICapoSkills {
public:
    std::shared_ptr<Engine::Sprite> GetSkillIcon(const std::string& skillId) override {
        return Capos::CapoSkillsProvider::Instance()->GetSkillData(skillId).icon.Get();
    }
};

class RewardIcons final : public ViewController::ICapoIconProvider {
public:
    // The callback goes on to the provider, which decides when to run it; the returned pair holds
    // the sprites known at the time of the call.
    ViewController::CapoVisuals GetCapoVisuals(const std::string& capoId,
                                               std::function<void(std::shared_ptr<Engine::Sprite>)> loaded) override {
        const Capos::CapoIconData look = CapoIconProvider::Instance()->GetCapoVisuals(capoId, std::move(loaded));
        return {look.spriteCapo, look.spriteBackground};
    }
};

// The profile's pictures: the portrait art once fetched (a fetch is asked for otherwise), and the
// authored picture of a social face that is not available.
class ProfilePictures final : public Startup::ICapoIconProvider {
public:
    std::shared_ptr<Engine::Sprite> fbImageNoLoaded() const override {
        // The live provider's picture wins. The catalogue's stands in when the provider is not
        // alive or has no such picture set.
        if (CapoIconProvider::IsAlive() && CapoIconProvider::Instance()->fbImageNoLoaded)
            return CapoIconProvider::Instance()->fbImageNoLoaded;
        return m_Catalogue.fbImageNoLoaded();
    }
    std::shared_ptr<Engine::Sprite> CapoIcon(const std::string& capoId) const override {
        // An empty id ends here, before the fetch controller is reached.
        if (capoId.empty()) return nullptr;
        if (auto fetched = CapoFetchController::Instance()->GetFetchedUICapo(capoId)) return fetched->keyshot_icon.Get();
        return m_Catalogue.CapoIcon(capoId);
    }

private:
    Startup::CatalogueCapoIcons m_Catalogue;
};

class UnlockManagement final : public ViewController::ICapoManagement {
public:
    void OpenPopUpSkillInfo(const Model::CapoConfig& capo, Model::SkillIndex skill, bool particles) override {
        Capos::CapoManagementController::Instance()->OpenPopUpSkillInfo(capo, skill, particles);
    }
};

// The menu's capos button: the collection, or one capo's detail pop-up.
class MenuCapos final : public ViewController::ICapoCollection {
public:
    void Open() override { Capos::CapoCollectionController::Instance()->Open(); }
    void OpenStatistics(const std::string& capoId) override { Capos::CapoCollectionController::Instance()->OpenCapoStats(capoId); }
    // IsAlive is tested first, so asking for the flag never goes through Instance() when there is
    // no collection; the answer is then false.
    bool allowedUpgrade() const override {
        return Capos::CapoCollectionController::IsAlive() && Capos::CapoCollectionController::Instance()->allowedUpgrade;
    }
};

// The slots hold the plain addresses of these objects. Static storage keeps the addresses valid
// while plugged, and UnplugCapos compares against them to recognise its own entries.
UnlockManagement g_UnlockManagement;
MenuCapos g_MenuCapos;
UnlockFetch g_UnlockFetch;
UnlockSkills g_UnlockSkills;
RewardIcons g_RewardIcons;
ProfilePictures g_ProfilePictures;

}  // namespace

// Components are registered before the templates that name them are loaded. Only a missing rig
// stops the bring-up: the results for the two screens are not looked at, so true says that the rig
// was found, not that both screens exist. If the template holds no CapoFetchController, g_Rig
// stays empty, the result is false and the next call tries again.
bool BringUpCapos() {
    if (g_Rig) return true;
    Capos::RegisterCaposContent();
    if (!BoardWiring::BringUpTemplate(false, kRig, "capos' rig")) return false;
    g_Rig = Engine::Object::FindObjectOfType<CapoFetchController>(true);
    // The detail pop-up first: the collection listens to its upgrades.
    BoardWiring::BringUpTemplate(Capos::CapoManagementController::IsAlive(), kDetail, "capo detail pop-up");
    BoardWiring::BringUpTemplate(Capos::CapoCollectionController::IsAlive(), kCollection, "capo collection");
    return static_cast<bool>(g_Rig);
}

void PlugCapos() {
    auto& unlock = ViewController::CapoUnlockNeighbours();
    unlock.fetch = &g_UnlockFetch;
    unlock.skills = &g_UnlockSkills;
    unlock.management = &g_UnlockManagement;
    ViewController::RewardRevealNeighbours().capoIcons = &g_RewardIcons;
    ViewController::MenuNeighbours().capos = &g_MenuCapos;
    Startup::SetCapoIconProvider(&g_ProfilePictures);
    // The rig is brought up before each request, so board figures can ask for views without
    // StartCapos having run.
    ViewController::SetCapoViewFetcher([](const std::vector<std::string>& capoIds) {
        BringUpCapos();
        CapoFetchController::Instance()->FetchSpecificCapoViews(capoIds);
    });
}

// A slot is emptied only if it still holds this file's adapter, so one plugged later by other code
// stays. The icon provider and the view fetcher are reset without that test. The rig and its
// screens are not touched.
void UnplugCapos() {
    auto& unlock = ViewController::CapoUnlockNeighbours();
    if (unlock.fetch == &g_UnlockFetch) unlock.fetch = nullptr;
    if (unlock.skills == &g_UnlockSkills) unlock.skills = nullptr;
    if (unlock.management == &g_UnlockManagement) unlock.management = nullptr;
    if (ViewController::MenuNeighbours().capos == &g_MenuCapos) ViewController::MenuNeighbours().capos = nullptr;
    if (ViewController::RewardRevealNeighbours().capoIcons == &g_RewardIcons) ViewController::RewardRevealNeighbours().capoIcons = nullptr;
    Startup::SetCapoIconProvider(nullptr);
    ViewController::SetCapoViewFetcher({});
    g_BoardFetch.reset();
}

void RegisterBoardHooks(Pipeline::BoardReset& reset) {
    if (reset.IsRegistered("CapoCollectionController")) return;
    // The hooks look the collection up when they run and keep no pointer to it, so they act on the
    // instance of that moment.
    reset.Register("CapoCollectionController", {
        .awake = [] { Capos::CapoCollectionController::Instance()->CustomAwake(); },
        .start = [] { Capos::CapoCollectionController::Instance()->CustomStart(); },
        .clean = [] { Capos::CapoCollectionController::Instance()->Clean(); },
        .controller = &Pipeline::LiveController<Capos::CapoCollectionController>});
}

void PlugIntoBoardPipeline(Pipeline::BoardPipelineNeighbours& pipeline) {
    // Order matters: the fetch needs the rig's controller, so the bring-up comes first.
    pipeline.fetchOwnedCapos = [] {
        BringUpCapos();
        RegisterBoardHooks(*Pipeline::BoardReset::Instance());
        g_BoardFetch = CapoFetchController::Instance()->FetchOwnedCapos();
    };
    // With no token this is true, so the wait means something only after fetchOwnedCapos has run.
    pipeline.caposReady = [] { return !g_BoardFetch || g_BoardFetch->done; };
}

void StartCapos() {
    BringUpCapos();
    PlugCapos();
    Capos::EnergyController::Instance()->StartTimers();
}

}  // namespace DV::CaposWiring
