/*
 * Builds the board's tiles and keeps them in step with the board state. CreateTiles fills tiles
 * and tileTypes side by side, so one position in both lists means the same tile. The ApplyBroken
 * methods read BoardStateSource and set or clear cracks, while UpdateBusinessTiles rebuilds the
 * guardian figures on the bank. tileRaid points at a tile owned by the scene and is valid only
 * until Clean.
 */
#include "src/board/tiles/TileController.h"

#include <algorithm>
#include <set>

#include "platform/anim/Animation.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/Json.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/figures/CapoViewFetch.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/startup/content/AddressablesCollection.h"

namespace DV::ViewController {

using Model::OperationalStatus;
using Model::TileType;

TileController::TileController() : m_GuardiansOnBoard(0.8f) {}

// Configuration and template are checked before anything is instantiated, so either failure adds
// no tiles. New tiles are appended, so Clean must have emptied the lists of an earlier board;
// otherwise list positions and tile indices no longer agree.
void TileController::CreateTiles(const Data::BoardSkinData& skin, const Data::BoardLayoutData& layout) {
    const Model::Text boardId = BoardStateSource::CurrentBoardID();
    auto board = ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(boardId);
    if (!board) {
        Engine::Debug::LogError("[tile] no configuration for board \"" + boardId.value_or("") + "\": no tiles");
        return;
    }
    const int count = board->TileCount();
    const auto types = ServerMediation::FormulaService::CreateTileTypeArray(board->TileIDs);
    // Both lists are read up to count without a bounds check, so the layout has to return at least
    // that many entries.
    const auto positions = layout.GetTilePositions(count);
    const auto shapes = layout.GetTileShapes(count);
    Engine::GameObject* prefab = skin.prefab_tile.Get();
    if (!prefab) {
        Engine::Debug::LogError("[tile] the skin has no tile template \"" + skin.prefab_tile.name + "\"");
        return;
    }
    auto* raid = BoardStateSource::Raid();
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
        Tile* tile = instance->GetComponent<Tile>();
        if (!tile) tile = instance->AddComponent<Tile>();
        // A missing or short type list does not stop the build: the tiles beyond it become Empty.
        const TileType type = types && i < static_cast<int>(types->size()) ? (*types)[static_cast<size_t>(i)] : TileType::Empty;
        // The shape comes first because SetColor paints the renderer it selects, and type is set
        // before MapDecalUvs because that reads it.
        tile->SetTileShape(shapes[static_cast<size_t>(i)]);
        tile->type = type;
        tile->SetColor(type);
        tile->MapDecalUvs();
        tile->SetAsIntact();
        tile->index = i;
        instance->GetTransform()->SetPosition(positions[static_cast<size_t>(i)].position);
        instance->GetTransform()->SetEulerAngles(positions[static_cast<size_t>(i)].rotation);
        tile->TileType = type;
        if (BoardStateSource::InRaidMode() && type == TileType::Raid) {
            // Set before the call below, which reaches the gate through this pointer. If the state
            // already has the gate defeated, its animation plays during the build.
            tileRaid = tile;
            tile->ShowGate(true);
            if (raid && raid->gateDefeated) OnWinGateBattle();
        }
        AddTile(tile, i);
        // Comes last so that the Empty colour and the cover replace the look set above; Reveal
        // restores it from type.
        tile->Hide();
    }
}

// Pushes to both lists together to keep them parallel. The index is stored on the tile but does
// not choose its position, so tiles must be added in order from 0.
void TileController::AddTile(Tile* tile, int index) {
    tiles.emplace_back(tile);
    tileTypes.push_back(tile->type);
    tile->TileIndex = index;
    tile->isTile = true;
}

// The text in what names the calling look-up in the log.
bool TileController::InRange(int i, const char* what) const {
    if (i >= 0 && i < static_cast<int>(tiles.size())) return true;
    Engine::Debug::LogError(std::string("[tile] ") + what + ": tile " + std::to_string(i) + " is not on the board (" +
                            std::to_string(tiles.size()) + " tiles)");
    return false;
}

Tile* TileController::GetTileAtIndex(int i) const { return InRange(i, "GetTileAtIndex") ? tiles[static_cast<size_t>(i)].Get() : nullptr; }

// Searches by the tile's own index instead of its list position, and returns null without logging
// when none matches.
Tile* TileController::GetTile(int i) const {
    for (const auto& entry : tiles) {
        if (Tile* tile = entry.Get(); tile && tile->index == i) return tile;
    }
    return nullptr;
}

// Reads the separate type list, so it answers even when the tile's object is gone.
std::optional<TileType> TileController::GetTileType(int i) const {
    if (i < 0 || i >= static_cast<int>(tileTypes.size())) {
        Engine::Debug::LogError("[tile] GetTileType: tile " + std::to_string(i) + " is not on the board");
        return std::nullopt;
    }
    return tileTypes[static_cast<size_t>(i)];
}

Engine::Transform* TileController::GetTileTransform(int i) const {
    Tile* tile = GetTileAtIndex(i);
    return tile ? tile->GetTransform() : nullptr;
}

// The result is not normalised: its length is the distance between the two tiles. The check on i
// also rules out an empty list, which would make the modulo divide by zero.
glm::vec3 TileController::GetPathDirection(int i) const {
    Tile* here = GetTileAtIndex(i);
    if (!here) return glm::vec3(0.0f);
    Tile* next = tiles[static_cast<size_t>((i + 1) % static_cast<int>(tiles.size()))].Get();
    return next ? next->GetTransform()->GetPosition() - here->GetTransform()->GetPosition() : glm::vec3(0.0f);
}

int TileController::currentPlayerTile() const { return BoardStateSource::PlayerAtTile(); }

std::optional<TileType> TileController::GetPlayerTileType() const {
    auto type = GetTileType(BoardStateSource::PlayerAtTile());
    if (type) Engine::Debug::Log("[popup] tileType " + std::string(Engine::Json::EnumToName(*type)));
    return type;
}

// With several tiles of the type, the one earliest in the list is returned.
Tile* TileController::FirstOfType(TileType type) const {
    for (const auto& entry : tiles) {
        if (Tile* tile = entry.Get(); tile && tile->type == type) return tile;
    }
    return nullptr;
}

namespace {
// Shared by businesses and houses, whose status fields have different names, hence the predicate.
// Tiles without a state entry are left as they are: with tile 3 broken and tile 7 intact, 3
// cracks, 7 is mended and 5 keeps its look. If a tile has entries of both kinds, broken wins.
template <class States, class IsBroken>
void ApplyStates(const std::vector<Engine::Ref<Tile>>& tiles, const States& states, IsBroken isBroken) {
    std::set<int> broken, intact;
    if (states) {
        for (const auto& state : *states) {
            if (!state) continue;
            (isBroken(*state) ? broken : intact).insert(state->TileIndex);
        }
    }
    for (const auto& entry : tiles) {
        Tile* tile = entry.Get();
        if (!tile) continue;
        if (broken.count(tile->index)) {
            tile->SetAsBroken();
        } else if (intact.count(tile->index)) {
            tile->SetAsIntact();
        }
    }
}
}  // namespace

void TileController::ApplyBrokenAndIntactBusinessStates() {
    Engine::Debug::Log("[tile] updates all business tiles");
    ApplyStates(tiles, BoardStateSource::Businesses(),
                [](const Model::BusinessState& s) { return s.OperationalStatus == OperationalStatus::Broken; });
}

void TileController::ApplyBrokenAndIntactHouseStates() {
    Engine::Debug::Log("[tile] updates all houses tiles");
    ApplyStates(tiles, BoardStateSource::Housings(),
                [](const Model::HousingState& s) { return s.Status == OperationalStatus::Broken; });
}

// Touches only the first Bank tile, and nothing when the tile or the bank state is absent. Unlike
// ApplyBrokenAndIntactStates, it applies the state in a raid without asking whether the bank was
// defeated.
void TileController::ApplyBrokenAndIntactBankState() {
    Engine::Debug::Log("[tile] updates tile bank state");
    const Model::BankState* bank = BoardStateSource::Bank();
    Tile* tile = FirstOfType(TileType::Bank);
    if (!tile || !bank) return;
    const bool broken = bank->OperationalStatus == OperationalStatus::Broken;
    Engine::Debug::Log("[tile] tile bank: " + std::to_string(tile->index) + " broken state: " + (broken ? "True" : "False"));
    if (broken) {
        tile->SetAsBroken();
    } else {
        tile->SetAsIntact();
    }
}

// Settles every tile in one pass. Unlike the separate business and house methods, it makes a tile
// intact when no state calls it broken, so cracks left by a vanished entry are cleared too.
void TileController::ApplyBrokenAndIntactStates() {
    std::set<int> broken;
    if (const auto& housings = BoardStateSource::Housings()) {
        for (const auto& h : *housings) {
            if (h && h->Status == OperationalStatus::Broken) broken.insert(h->TileIndex);
        }
    }
    if (const auto& businesses = BoardStateSource::Businesses()) {
        for (const auto& b : *businesses) {
            if (b && b->OperationalStatus == OperationalStatus::Broken) broken.insert(b->TileIndex);
        }
    }
    const Model::BankState* bank = BoardStateSource::Bank();
    auto* raid = BoardStateSource::Raid();
    // In a raid the bank's own status counts only once the raid has its bank defeated. Until then
    // a Bank tile is judged by the housing and business entries like the others.
    const bool bankCounts = bank && (!BoardStateSource::InRaidMode() || (raid && raid->bankDefeated));
    for (const auto& entry : tiles) {
        Tile* tile = entry.Get();
        if (!tile) continue;
        bool isBroken = broken.count(tile->index) > 0;
        if (tile->type == TileType::Bank && bankCounts) isBroken = bank->OperationalStatus == OperationalStatus::Broken;
        if (isBroken) {
            tile->SetAsBroken();
        } else {
            tile->SetAsIntact();
        }
    }
}

// The bank is not among the exceptions, although Reveal gives it its own look in a raid. Revealing
// the bank after this call therefore shows it again.
void TileController::HideVisualsOnRaid() {
    if (!BoardStateSource::InRaidMode()) return;
    for (const auto& entry : tiles) {
        Tile* tile = entry.Get();
        if (tile && tile->type != TileType::Business && tile->type != TileType::Housing && tile->type != TileType::Raid) {
            tile->HideVisuals();
        }
    }
}

// In a raid the figures are built once: the first call sets isRaidUpdated and later ones return at
// once. A call with isInRaid false clears the flag again, so the next raid gets its own build.
void TileController::UpdateBusinessTiles() {
    if (isInRaid && isRaidUpdated) return;
    // Old figures go before the ownership check, so a bank that has passed to the NPC ends up with
    // none.
    m_GuardiansOnBoard.Clean();
    isRaidUpdated = isInRaid;
    Tile* bankTile = FirstOfType(TileType::Bank);
    const Model::BankState* bank = BoardStateSource::Bank();
    if (bankTile && bank && bank->OwnedStatus != Model::OwnedStatus::NPC) {
        // Capo ids come from the server: only those the content knows get a figure.
        const auto& views = ContentDelivery::AddressablesCollection::Instance()->Catalogues().m_CapoViews;
        std::vector<std::string> ids;
        if (bank->Guardians) {
            for (const auto& guardian : *bank->Guardians) {
                // Empty guardian slots and blank ids are skipped without a warning; only an id
                // that the content does not know is logged.
                if (!guardian || !guardian->CapoId || guardian->CapoId->empty()) continue;
                const std::string& id = *guardian->CapoId;
                const bool known = std::any_of(views.begin(), views.end(), [&](const auto& entry) { return entry.id == id; });
                if (known) {
                    ids.push_back(id);
                } else {
                    Engine::Debug::LogWarning("[tile] guardian \"" + id + "\" has no capo view in the content: no figure");
                }
            }
        }
        m_GuardiansOnBoard.SpawnCaposInTile(bankTile, ids);
        if (!ids.empty()) {
            // Ask for their views; figures attach them once they are loaded.
            FetchCapoViews(ids);
        }
    }
    // Runs even when no figure was spawned, and gives new figures the player's current tile
    // without waiting for the next landing.
    Handle_OnTokenLanded();
}

// Uses GetTile, so a player position that matches no tile is passed over without an error in the
// log.
void TileController::Handle_OnTokenLanded() {
    Tile* tile = GetTile(BoardStateSource::PlayerAtTile());
    if (tile) m_GuardiansOnBoard.UpdateCaposRotation(tile);
}

// Does nothing on a board without a raid tile, or when the gate or its animation is missing.
void TileController::OnWinGateBattle() {
    if (!tileRaid || !tileRaid->gateMesh) return;
    if (auto* animation = tileRaid->gateMesh->GetComponent<Engine::Animation>()) animation->Play();
}

// tileRaid is a plain pointer and would dangle after the destruction, so it is reset here. The
// guardian figures are not touched; CustomAwake clears those.
void TileController::Clean() {
    for (auto& entry : tiles) {
        if (Tile* tile = entry.Get()) Engine::Object::Destroy(tile->GetGameObject());
    }
    tiles.clear();
    tileTypes.clear();
    tileRaid = nullptr;
}

}  // namespace DV::ViewController
