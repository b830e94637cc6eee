/*
 * Supplies the plug-in points behind the menu bar and a camera implementation of its own. The
 * neighbour set and the fallback camera layers are function statics, created on first use and
 * shared by every caller.
 */
#include "src/ui/menu/MenuSeams.h"

#include <optional>

#include "platform/camera/Camera.h"
#include "src/ui/canvas/BoardCameraHub.h"

namespace DV::ViewController {

namespace {
class MainCameraLayerMasks : public ICameraLayers {
public:
    void LayerMaskHideWorld() override {
        auto* camera = BoardCameraHub::MainCamera();
        if (!camera) return;
        // Only the first hide stores the mask. A second hide before a restore would otherwise save
        // the already reduced mask, and the hidden layers would stay off.
        if (!saved) saved = camera->cullingMask;
        const auto hidden = Engine::LayerMask::GetMask({"Default", "OverUI"});
        camera->cullingMask = Engine::LayerMask{saved->value & ~hidden.value};
    }
    void LayerMaskRestore() override {
        auto* camera = BoardCameraHub::MainCamera();
        if (!camera || !saved) return;
        camera->cullingMask = *saved;
        saved.reset();
    }

private:
    std::optional<Engine::LayerMask> saved;
};
}  // namespace

MenuNeighbourSet& MenuNeighbours() {
    static MenuNeighbourSet set;
    return set;
}

ICameraLayers& MainCameraLayers() {
    static MainCameraLayerMasks layers;
    return layers;
}

ICameraLayers& MenuCameraLayers() {
    auto* plugged = MenuNeighbours().cameras;
    return plugged ? *plugged : MainCameraLayers();
}

}  // namespace DV::ViewController
