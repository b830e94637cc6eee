#pragma once
// The board's tiles in index order, their types, the look-ups of the turn loop and the building views,
// the cracks of broken buildings, the raid gate and the bank's guardian figures.
//
// Every look-up checks its index: an index outside the board logs and gives none (callers do nothing).

#include <memory>
#include <optional>
#include <vector>

#include "src/board/figures/BoardCapoController.h"
#include "src/board/tiles/Tile.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/BoardData.h"

namespace DV::ViewController {

class TileController : public SingletonAsComponent<TileController> {
public:
    std::vector<Engine::Ref<Tile>> tiles;
    std::vector<Model::TileType> tileTypes;
    Tile* tileRaid = nullptr;
    float BOARDCAPO_SCALE = 0.8f;
    bool isInRaid = false;
    bool isRaidUpdated = false;

    TileController();

    void CreateTiles(const Data::BoardSkinData& skin, const Data::BoardLayoutData& layout);
    void AddTile(Tile* tile, int index);

    Tile* GetTileAtIndex(int i) const;
    Tile* GetTile(int i) const;
    std::optional<Model::TileType> GetTileType(int i) const;
    Engine::Transform* GetTileTransform(int i) const;
    // Next tile's position minus this one's; the last tile's next is tile 0. Zero for an unknown index.
    glm::vec3 GetPathDirection(int i) const;
    int currentPlayerTile() const;
    std::optional<Model::TileType> GetPlayerTileType() const;
    int boardTilesLenght() const { return static_cast<int>(tiles.size()); }

    void ApplyBrokenAndIntactBusinessStates();
    void ApplyBrokenAndIntactHouseStates();
    void ApplyBrokenAndIntactBankState();
    void ApplyBrokenAndIntactStates();
    void HideVisualsOnRaid();
    // Guardian figures on the bank tile (after a build and after each battle).
    void UpdateBusinessTiles();
    void Handle_OnTokenLanded();
    void OnWinGateBattle();

    void CustomAwake() { m_GuardiansOnBoard.Clean(); }
    void Clean();
    const GuardiansOnBoardController& Guardians() const { return m_GuardiansOnBoard; }

private:
    bool InRange(int i, const char* what) const;
    Tile* FirstOfType(Model::TileType type) const;
    GuardiansOnBoardController m_GuardiansOnBoard;
};

}  // namespace DV::ViewController
