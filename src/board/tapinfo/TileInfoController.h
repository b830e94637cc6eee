#pragma once
// Taps on the board: a press on the primary pointer released within m_Threshold seconds (scaled game
// time, strictly less) becomes a ray from the main camera against the "TileInfo" layer. A registered
// tap box that is hit is reported through OnColliderHit; a tap on nothing closes the last world
// pop-up. Taps over UI do neither (without an event system every tap counts as over UI).
// Taps are accepted only in the board context; the arena and the card carousel switch them off and
// on through DisableClickTile and EnableClickTile. A scene singleton; main thread only.

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/json/JsonRules.h"
#include "src/board/elements/TileInfoComp.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/contexts/GameContext.h"

namespace DV::ViewController {

class TileInfoController : public SingletonAsComponent<TileInfoController>, public ITapBoxRegistry {
public:
    // The tapped box.
    Engine::Event<TileInfoComp*> OnColliderHit;
    float m_Threshold = 0.3f;
    double m_BeginClick = 0.0;
    bool pressing = false;
    Engine::LayerMask m_LayerInfo{};
    std::vector<Engine::Ref<TileInfoComp>> m_TileInfoComps;

    bool CanClickOnTile() const { return canClickOnTile; }
    void CanClickOnTile(bool can) { canClickOnTile = can; }

    // Appends a box of the board builder (boxes destroyed since are dropped).
    void AddComp(TileInfoComp* comp) override;
    TileInfoComp* GetTileInfo(int objectId) const;
    void CheckHitTile();
    bool IsPointerOverUIObject() const;
    void EnableClickTile() { canClickOnTile = true; }
    void DisableClickTile() { canClickOnTile = false; }
    void HandleCanClick(GameContext context) { canClickOnTile = context == GameContext::board; }
    // Destroys every tap box.
    void Clean();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool canClickOnTile = true;
    Engine::EventToken m_ContextToken = 0;
};
DV_RECORD(TileInfoController, m_Threshold)

}  // namespace DV::ViewController
