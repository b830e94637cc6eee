#pragma once
// Builds the board behind the loading curtain: updates the content catalogues, loads the board's
// layout and skin (the raided board's in raid mode), then builds it one step per frame (meshes,
// light, shadows, props, tiles, bank, businesses, the buildings of single tiles, housings, hollows)
// and raises OnBoardCreated 21 frames after the first step. Once the presenter has grouped the
// elements it makes the tap boxes on the "TileInfo" layer.
//
// Listeners of OnBoardCreated run in subscription order, which the board pipeline's set-up lists fix.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/elements/TileInfoComp.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/BoardData.h"

namespace DV::Construction {

// The content system's catalogue check and update (none headless: no catalogue has updates).
class ICatalogueUpdates {
public:
    virtual ~ICatalogueUpdates() = default;
    virtual void CheckForCatalogUpdates(std::function<void(std::vector<std::string>)> done) = 0;
    virtual void UpdateCatalogs(const std::vector<std::string>& ids, std::function<void()> done) = 0;
};

// The cards feature's deck on the board (the raid subsystem's).
class IBoardCards {
public:
    virtual ~IBoardCards() = default;
    virtual void PutDeckInScene(const Data::BoardLayoutData& layout) = 0;
};

// What the last step tells the screens: the loading activity, the currency bar, the music.
class IBoardBuildScreens {
public:
    virtual ~IBoardBuildScreens() = default;
    virtual void CompleteActivity(std::string_view key) = 0;
    virtual void RefreshCurrencies() = 0;
    virtual void PlayBoardMusic(bool raid) = 0;
};

struct BoardCreatorNeighbours {
    ICatalogueUpdates* catalogues = nullptr;
    IBoardCards* cards = nullptr;
    ViewController::ITapBoxRegistry* tapBoxes = nullptr;
    IBoardBuildScreens* screens = nullptr;  // the real transition controller, currency bar and audio when null
};
BoardCreatorNeighbours& CreatorNeighbours();

class BoardCreator : public SingletonAsComponent<BoardCreator> {
public:
    static constexpr int kBuildSteps = 22;
    Engine::Event<> OnBoardCreated;
    bool Ready = false;
    // Why the running build stopped: the board's layout or skin could not be loaded (empty otherwise).
    std::string Unusable;
    float thresholdColliders = 3.0f;
    int tileInfoLayer = -1;

    std::shared_ptr<Data::BoardSkinData> boardSkin;
    std::shared_ptr<Data::BoardLayoutData> boardLayout;
    std::vector<Model::TileType> TileTypes;
    std::vector<Data::PosRot> buildingPosRots;
    int tileCountFromConfig = 0;

    Engine::Ref<Engine::GameObject> objBoardAssetsOpaque, objBoardAssetsCutout, objBoardExternal, objBoardBase,
        objBoardShadows, objPropsAnimated;
    std::vector<Engine::Ref<Engine::GameObject>> looseObjectsWithoutController;
    std::vector<Engine::Ref<ViewController::TileInfoComp>> tapBoxes;  // made at the last build
    int buildStep = -1;                               // the step done last in the running build

    void CustomAwake();
    void CustomStart();
    void Clean();
    void Handle_OnPresenterCheckFinished();
    void CreateColliders(const std::map<int32_t, PresenterItem>& presenterItems);

protected:
    void Awake() override;

private:
    static Engine::Routine _RequestAdressables(BoardCreator* self);
    static Engine::Routine _UpdateCatalogs();
    static Engine::Routine _CreateBoard(BoardCreator* self);
    void RunStep(int step);
    void CreateBoardMesh(int step);
    void CreateSingleTileBuildings(Model::TileType type);
    Engine::EventToken m_FinishCheck = 0;
    bool m_LayoutMissing = false;
};

}  // namespace DV::Construction
