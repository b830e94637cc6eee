/*
 * Gives the board builder one handler of program lifetime, so its pointer stays valid while the
 * tile information controller behind it comes and goes.
 */
#include "src/board/wiring/TapPlugs.h"

#include "src/board/tapinfo/TileInfoController.h"

namespace DV::BoardWiring {

namespace {

class SceneTapHandler final : public ViewController::ITapBoxRegistry {
public:
    void AddComp(ViewController::TileInfoComp* comp) override {
        if (ViewController::TileInfoController::IsAlive()) ViewController::TileInfoController::Instance()->AddComp(comp);
    }
};

}  // namespace

ViewController::ITapBoxRegistry* SceneTapBoxes() {
    static SceneTapHandler handler;
    return &handler;
}

}  // namespace DV::BoardWiring
