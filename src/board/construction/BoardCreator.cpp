/*
 * Builds the playable board from downloaded content and takes it down again. CustomStart updates
 * the catalogues, runs the load pipeline and then starts _CreateBoard, which goes through the
 * numbered steps of RunStep in time slices. Step 0 fetches the layout, skin and tile data that the
 * later steps read, so it has to come first; the last step announces the board and sets Ready. The
 * tap boxes come separately, when the presenter reports its check finished. Clean removes the
 * subscription and the objects recorded here.
 */
#include "src/board/construction/BoardCreator.h"

#include <chrono>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Wait.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/CommonBuildings.h"
#include "src/board/buildings/Housing.h"
#include "src/board/construction/SpawnerGenericObject.h"
#include "src/board/construction/TapBoxSizing.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/look/ChangeMaterials_Controller.h"
#include "src/board/tiles/HollowController.h"
#include "src/board/tiles/TileController.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressableSystem.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::Construction {

using Model::TileType;

namespace {

// The screens used when no neighbour supplies its own: each call goes straight to the matching
// singleton.
class RealScreens final : public IBoardBuildScreens {
public:
    void CompleteActivity(std::string_view key) override { TransitionController::Instance()->CompleteActivity(key); }
    void RefreshCurrencies() override { ViewController::CurrencyController::Instance()->Refresh(false, false); }
    void PlayBoardMusic(bool raid) override {
        QRV::Audio::AudioManager::Instance()->PlayMusic(raid ? QRV::Audio::MusicID::Loop_Raid : QRV::Audio::MusicID::Loop_Board_Gameplay, false, false, false, 0, 1.0f);
    }
};

IBoardBuildScreens& Screens() {
    static RealScreens real;
    // Looked up on every call, so screens plugged in or removed later take effect at the next
    // step.
    return CreatorNeighbours().screens ? *CreatorNeighbours().screens : real;
}

// Fills in the first "{0}" and the first "{1}" of the pattern; a missing placeholder is skipped.
// With index 7, "Coll tileIndex [{0}]" becomes "Coll tileIndex [7]".
std::string Format(const char* pattern, int index, TileType type) {
    std::string text(pattern);
    auto replace = [&](const std::string& key, const std::string& value) {
        const size_t at = text.find(key);
        if (at != std::string::npos) text.replace(at, key.size(), value);
    };
    replace("{0}", std::to_string(index));
    replace("{1}", Model::EnumName(type));
    return text;
}

// The bounds of the element's collider mesh; of the first mesh below it when none is set.
Engine::Bounds ColliderMeshBounds(const BoardElementBase* element) {
    // Mesh bounds are in the mesh's own space, which is why CreateColliders passes the world
    // positions to the planning separately.
    if (element->meshToCreateCollider) return element->meshToCreateCollider->bounds();
    for (auto* filter : element->GetGameObject()->GetComponentsInChildren<Engine::MeshFilter>(true))
        if (filter->sharedMesh) return filter->sharedMesh->bounds();
    // An element without a mesh still gets a box with some extent, so its tap box can be planned.
    return Engine::Bounds(glm::vec3(0.0f), glm::vec3(1.0f));
}

}  // namespace

// One shared record, made at first use. Its entries may be null, so the code here checks each
// before calling it.
BoardCreatorNeighbours& CreatorNeighbours() {
    static BoardCreatorNeighbours neighbours;
    return neighbours;
}

void BoardCreator::Awake() {
    SingletonAsComponent::Awake();
    tileInfoLayer = Engine::Layers::NameToLayer("TileInfo");
}

// Drops an earlier subscription before adding the new one. Two live handlers would create every
// tap box twice at each finished check.
void BoardCreator::CustomAwake() {
    auto* presenter = PresenterController::Instance();
    if (m_FinishCheck) presenter->OnFinishCheck.Remove(m_FinishCheck);
    m_FinishCheck = presenter->OnFinishCheck.Add(this, [this] { Handle_OnPresenterCheckFinished(); });
}

void BoardCreator::CustomStart() { StartRoutine(_RequestAdressables(this)); }

// Checks for catalogue updates and, if there are any, waits until they are applied. It ends at
// once when no catalogue service is plugged in.
Engine::Routine BoardCreator::_UpdateCatalogs() {
    ICatalogueUpdates* catalogues = CreatorNeighbours().catalogues;
    Engine::Debug::LogVerbose(">>>>>>>> Update catalogs");
    if (!catalogues) co_return;
    // The answers may arrive after this routine has been stopped. The callbacks share ownership of
    // the results, so they do not write into a coroutine frame that is gone.
    auto ids = std::make_shared<std::vector<std::string>>();
    // A flag of its own is needed because an empty list is a valid answer: waiting for ids to fill
    // would hang when nothing has changed.
    auto checked = std::make_shared<bool>(false);
    catalogues->CheckForCatalogUpdates([ids, checked](std::vector<std::string> found) {
        *ids = std::move(found);
        *checked = true;
    });
    co_await Engine::Wait::Until([checked] { return *checked; });
    if (ids->empty()) co_return;
    Engine::Debug::Log(">>>>>>>> Updating catalogs");
    auto updated = std::make_shared<bool>(false);
    catalogues->UpdateCatalogs(*ids, [updated] { *updated = true; });
    co_await Engine::Wait::Until([updated] { return *updated; });
}

Engine::Routine BoardCreator::_RequestAdressables(BoardCreator* self) {
    // Lowered at the start of each load and raised again only by the announcing step, so a reload
    // or a failed build does not look like a finished board.
    self->Ready = false;
    // The catalogues come first, so that the content pipeline below starts with the updated ones.
    co_await _UpdateCatalogs();
    Engine::Debug::LogVerbose(">>>>>>>>> RequestAdressables");
    auto* content = AddressableSystem::AddressableSystem::Instance();
    // The pipeline may finish after the creator has been destroyed. The reference then yields null
    // and no build is started, where a captured raw pointer would dangle.
    Engine::Ref<BoardCreator> creator(self);
    auto ready = [creator] {
        if (BoardCreator* alive = creator.Get()) alive->StartRoutine(_CreateBoard(alive));
    };
    // Both containers are asked for before the pipeline starts; step 0 takes the skin and the
    // layout from them.
    Containers::BoardLayoutContainer::Instance();
    Containers::BoardSkinContainer::Instance();
    if (BoardStateSource::InRaidMode()) content->RaidPipeline(nullptr, ready);
    else content->InitialLoadPipeline(nullptr, ready);
}

Engine::Routine BoardCreator::_CreateBoard(BoardCreator* self) {
    // As many steps per frame as fit in a few milliseconds of real time, so the board is not held to
    // one step per frame at the frame cap; the announcing step comes a frame later, once the new
    // objects have started.
    constexpr std::chrono::milliseconds kFrameBudget{12};
    auto frameStart = std::chrono::steady_clock::now();
    for (int step = 0; step < kBuildSteps - 1; ++step) {
        self->RunStep(step);
        // Step 0 is where Unusable gets filled. Stopping here leaves Ready false and
        // OnBoardCreated uncalled, and the later steps do not dereference a missing layout or
        // skin.
        if (!self->Unusable.empty()) {
            Engine::Debug::LogError("The board cannot be built: " + self->Unusable);
            co_return;
        }
        self->buildStep = step;
        // The time is checked after a step, so a single long step can overrun the budget. Steps of
        // 5, 5 and 4 ms reach 14 ms, and the wait comes after the third. The step before the last
        // one always waits, whatever time is left.
        if (step == kBuildSteps - 2 || std::chrono::steady_clock::now() - frameStart >= kFrameBudget) {
            co_await Engine::Wait::Frame();
            frameStart = std::chrono::steady_clock::now();
        }
    }
    self->RunStep(kBuildSteps - 1);
    self->buildStep = kBuildSteps - 1;
}

// Spawns the large static meshes, spread over steps 1 to 3. Each object is stored in its own
// member, which is how Clean finds it again. It needs the layout and skin from step 0.
void BoardCreator::CreateBoardMesh(int step) {
    auto* spawner = SpawnerGenericObject::Instance();
    auto make = [&](const char* name, std::shared_ptr<Engine::Mesh> mesh, const Data::MaterialVariation& variation) {
        Engine::GameObject* object = spawner->Spawn(name, std::move(mesh));
        spawner->AssignMaterials(object, variation);
        return Engine::Ref<Engine::GameObject>(object);
    };
    const auto& layout = *boardLayout;
    const auto& skin = *boardSkin;
    if (step == 1) {
        objBoardAssetsOpaque = make("Board Assets Opaque", layout.MeshBoardAssetsOpaque(), skin.BoardAssetsOpaque);
        objBoardAssetsCutout = make("Board Assets Cutout", layout.MeshBoardAssetsTransp(), skin.BoardAssetsTransp);
    } else if (step == 2) {
        objBoardExternal = make("Board External", layout.MeshBoardExternal(), skin.BoardExternal);
    } else if (step == 3) {
        objBoardBase = make("Board Base", layout.MeshBoardBase(), skin.BoardBase);
        if (CreatorNeighbours().cards) CreatorNeighbours().cards->PutDeckInScene(layout);
    }
}

// Places one building on each tile of the given type. Types outside the switch, such as Bank,
// return without doing anything; the bank, businesses and housings have build steps of their own
// in RunStep.
void BoardCreator::CreateSingleTileBuildings(TileType type) {
    const auto& layout = *boardLayout;
    const Data::TemplateRef* ref = nullptr;
    switch (type) {
        case TileType::Empty: ref = &layout.prefabSupport; break;
        case TileType::HQ: ref = &layout.prefabHQ; break;
        case TileType::MobHit: ref = &layout.prefabMobHit; break;
        case TileType::Patrol: ref = &layout.prefabPatrol; break;
        case TileType::Pub: ref = &layout.prefabPub; break;
        case TileType::Raid: ref = &layout.prefabRaid; break;
        case TileType::Club: ref = &layout.prefabClub; break;
        case TileType::Casino: ref = &layout.prefabCasino; break;
        default: return;
    }
    auto* common = CommonBuildingController::Instance();
    // Bounded by both sizes, because TileTypes stays empty when the configuration yields no type
    // array. The index is shared: entry 5 of TileTypes belongs to entry 5 of buildingPosRots.
    for (int index = 0; index < tileCountFromConfig && index < static_cast<int>(TileTypes.size()); ++index) {
        if (TileTypes[static_cast<size_t>(index)] != type) continue;
        Engine::GameObject* prefab = ref->Get();
        if (!prefab) {
            if (!m_LayoutMissing) Engine::Debug::LogError("The layout has no building template for " + Model::EnumName(type));
            // All tiles of this type use the same template, so one missing template ends the call
            // and is not reported again for each tile.
            return;
        }
        Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
        const Data::PosRot& place = buildingPosRots[static_cast<size_t>(index)];
        instance->GetTransform()->SetPosition(place.position);
        instance->GetTransform()->SetEulerAngles(place.rotation);
        // The component is added here, not taken from the template, and its class depends on the
        // type: HQ and PUB have their own, the other types share SpecialBuilding.
        if (type == TileType::HQ) {
            common->AddHQ(instance->AddComponent<HQ>(), index);
        } else if (type == TileType::Pub) {
            common->AddPUB(instance->AddComponent<PUB>(), index);
        } else {
            auto* building = instance->AddComponent<SpecialBuilding>();
            common->AddBuilding(building, index, type);
            // Clean destroys the supports through this list. The other building types are not
            // recorded in this class.
            if (type == TileType::Empty) looseObjectsWithoutController.emplace_back(instance);
        }
    }
}

// Does the work of one build step. The order matters at both ends: step 0 prepares the data that
// steps 1 to 19 read, and step 21 tells the rest of the game that the board stands.
void BoardCreator::RunStep(int step) {
    auto& screens = Screens();
    if (step == 0) {
        screens.CompleteActivity("Load Addressables");
        auto* skins = Containers::BoardSkinContainer::Instance();
        auto* layouts = Containers::BoardLayoutContainer::Instance();
        boardSkin = skins->Skin();
        boardLayout = layouts->Layout();
        // Cleared on each attempt, or the reason of an earlier failure would stop a later build
        // that has its content.
        Unusable.clear();
        // A board without its layout or skin cannot be played: the build stops, saying which failed.
        const std::string board = BoardStateSource::CurrentBoardID().value_or("?");
        if (!boardLayout)
            Unusable = layouts->LastFailure().empty() ? "no board layout was delivered for board \"" + board + "\""
                                                      : layouts->LastFailure();
        else if (!boardSkin)
            Unusable = skins->LastFailure().empty() ? "no board skin was delivered for board \"" + board + "\""
                                                    : skins->LastFailure();
        if (!Unusable.empty()) return;
        if (!boardSkin) boardSkin = std::make_shared<Data::BoardSkinData>();
        m_LayoutMissing = !boardLayout;
        if (!boardLayout) boardLayout = std::make_shared<Data::BoardLayoutData>();
        ChangeMaterials_Controller::Instance()->AssignSkin(boardSkin);
        const std::string boardId = BoardStateSource::CurrentBoardID().value_or("");
        auto config = ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(std::string_view(boardId));
        tileCountFromConfig = config ? config->TileCount() : 0;
        // Emptied before the lookup, so that a reload does not keep the tile types of the previous
        // board when no new array is made.
        TileTypes.clear();
        if (config) {
            if (auto types = ServerMediation::FormulaService::CreateTileTypeArray(config->TileIDs)) TileTypes = *types;
        } else {
            Engine::Debug::LogError("No board configuration for board \"" + boardId + "\"");
        }
        // A layout without its places (missing members) would lay the board out on a made-up ring.
        if (!m_LayoutMissing && tileCountFromConfig > 0 && boardLayout->m_TilesPositions.empty())
            Unusable = "the board layout of board \"" + board + "\" places none of its " + std::to_string(tileCountFromConfig) +
                       " tiles";
        // Asked for with the configured tile count, because the building steps index these places
        // by tile.
        buildingPosRots = boardLayout->GetBuildingPositions(tileCountFromConfig);
        return;
    }
    if (step >= 1 && step <= 3) return CreateBoardMesh(step);
    const auto& layout = *boardLayout;
    const auto& skin = *boardSkin;
    switch (step) {
        case 4:
            Engine::RenderSettings::SetAmbientLight(skin.AmbientColorBoard);
            if (Engine::Camera* camera = Engine::Camera::main()) camera->backgroundColor = skin.AmbientColorCamera;
            // Shader globals reach every material whose shader reads these names, so the light
            // need not be set on each renderer. The fourth component is 0 because this is a
            // direction, not a point.
            Engine::Shader::SetGlobalVector("_GlobalLightDir", glm::vec4(skin.lightSetup.lightDirection, 0.0f));
            Engine::Shader::SetGlobalColor("_GlobalLightColor", skin.lightSetup.directionalLightColor);
            break;
        case 5:
            // Shadows are optional: without a prefab the step does nothing and the build goes on.
            if (Engine::GameObject* shadows = skin.boardShadows.Get()) objBoardShadows = Engine::Object::Instantiate(shadows);
            break;
        case 6:
            if (Engine::GameObject* props = layout.prefPropsAnimated.Get()) {
                Engine::GameObject* instance = Engine::Object::Instantiate(props);
                objPropsAnimated = instance;
                // Goes through the children of the instance, so a renderer on its root object is
                // not recoloured.
                for (Engine::Transform* child : instance->GetTransform()->Children())
                    for (auto* renderer : child->GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true))
                        ChangeMaterials_Controller::Instance()->SetColorsAndValues(renderer);
            }
            break;
        case 7: ViewController::TileController::Instance()->CreateTiles(skin, layout); break;
        case 8: ViewController::BankController::Instance()->CreateBank(layout); break;
        case 9: ViewController::BusinessController::Instance()->CreateBusiness(skin, layout); break;
        case 10: CreateSingleTileBuildings(TileType::Empty); break;
        case 11: CreateSingleTileBuildings(TileType::HQ); break;
        case 12: CreateSingleTileBuildings(TileType::MobHit); break;
        case 13: CreateSingleTileBuildings(TileType::Patrol); break;
        case 14: CreateSingleTileBuildings(TileType::Pub); break;
        case 15: CreateSingleTileBuildings(TileType::Raid); break;
        case 16: CreateSingleTileBuildings(TileType::Club); break;
        case 17: CreateSingleTileBuildings(TileType::Casino); break;
        case 18: ViewController::HousingsController::Instance()->CreateHousings(skin, layout); break;
        case 19: ViewController::HollowController::Instance()->CreateHollows(skin, layout); break;
        case 20: break;
        case 21: {
            // Runs while Ready is still false. Code that waits for Ready therefore continues only
            // after the handlers have run, the activity is complete and the music has been asked
            // for.
            OnBoardCreated.Invoke();
            screens.CompleteActivity("Create Board");
            screens.RefreshCurrencies();
            screens.PlayBoardMusic(BoardStateSource::InRaidMode());
            Ready = true;
            break;
        }
        default: break;
    }
}

// The boxes are made from the presenter's items, so they wait for its check and not for the
// build's last step.
void BoardCreator::Handle_OnPresenterCheckFinished() { CreateColliders(PresenterController::Instance()->PresenterItems()); }

// Creates the invisible boxes that take the taps. Each presenter item is reduced to one tile and
// one building, PlanTapBoxes decides how many boxes they need and where, and each planned box
// becomes an object with a collider and the tile's information.
void BoardCreator::CreateColliders(const std::map<int32_t, PresenterItem>& presenterItems) {
    tapBoxes.clear();
    for (const auto& [index, item] : presenterItems) {
        BoardElementBase* tile = nullptr;
        BoardElementBase* building = nullptr;
        for (const auto& element : item.elements) {
            BoardElementBase* view = element.Get();
            // Elements destroyed in the meantime come back as null. Of the rest, the last tile and
            // the first building in the list are used.
            if (!view) continue;
            if (view->isTile) tile = view;
            else if (!building) building = view;
        }
        if (!tile || !building) continue;  // no building: no tap box
        TapBoxInput input;
        input.building = ColliderMeshBounds(building);
        input.tile = ColliderMeshBounds(tile);
        input.buildingPosition = building->GetTransform()->GetPosition();
        input.tilePosition = tile->GetTransform()->GetPosition();
        input.buildingForward = building->GetTransform()->Forward();
        input.bank = building->TileType == TileType::Bank;
        input.threshold = thresholdColliders;
        for (const TapBox& box : PlanTapBoxes(input)) {
            const char* pattern = box.kind == TapBoxKind::Single       ? "Coll tileIndex [{0}] Type: [{1}]"
                                  : box.kind == TapBoxKind::AtBuilding ? "CollBuilding tileIndex [{0}] Type: [{1}]"
                                                                       : "CollTile tileIndex [{0}] Type: [{1}]";
            // A single box reports the building's data, while both boxes of a split pair report
            // the tile's. The object name uses the building's index and type in either case.
            BoardElementBase* source = box.kind == TapBoxKind::Single ? building : tile;
            Engine::GameObject* object = Engine::GameObject::Create(Format(pattern, building->TileIndex, building->TileType));
            // A negative value means that the "TileInfo" layer was not found in Awake; the object
            // then stays on its default layer.
            if (tileInfoLayer >= 0) object->SetLayer(tileInfoLayer);
            object->GetTransform()->SetPosition(box.position);
            // Only the yaw is applied, so the boxes stand upright.
            object->GetTransform()->SetEulerAngles({0.0f, box.yaw, 0.0f});
            auto* collider = object->AddComponent<Engine::BoxCollider>();
            // With the collider centred on its object, the planned position is the middle of the
            // box.
            collider->center = glm::vec3(0.0f);
            collider->size = box.size;
            auto* info = object->AddComponent<ViewController::TileInfoComp>();
            info->isRevealed = source->isRevealed;
            info->TileIndex = source->TileIndex;
            info->TileType = source->TileType;
            tapBoxes.emplace_back(info);
            if (CreatorNeighbours().tapBoxes) CreatorNeighbours().tapBoxes->AddComp(info);
        }
    }
}

// Undoes CustomAwake and the build. It can run on a board that is half built or already partly
// destroyed, because each reference is checked before use and emptied afterwards.
void BoardCreator::Clean() {
    // The presenter may already be gone at shutdown, and is then left alone. Setting the token to
    // 0 afterwards tells the next CustomAwake that there is nothing to remove.
    if (m_FinishCheck && PresenterController::IsAlive()) PresenterController::Instance()->OnFinishCheck.Remove(m_FinishCheck);
    m_FinishCheck = 0;
    for (auto* object : {&objBoardBase, &objBoardAssetsCutout, &objBoardAssetsOpaque, &objBoardExternal, &objBoardShadows,
                         &objPropsAnimated}) {
        if (Engine::GameObject* alive = object->Get()) Engine::Object::Destroy(alive);
        *object = nullptr;
    }
    for (auto& loose : looseObjectsWithoutController)
        if (Engine::GameObject* alive = loose.Get()) Engine::Object::Destroy(alive);
    looseObjectsWithoutController.clear();
    // The tap handler's clean destroys the boxes it took; any still standing go here.
    for (auto& box : tapBoxes)
        if (ViewController::TileInfoComp* alive = box.Get()) Engine::Object::Destroy(alive->GetGameObject());
    tapBoxes.clear();
}

}  // namespace DV::Construction
