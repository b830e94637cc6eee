#pragma once
// What the menu bar uses of screens that are built elsewhere (store, capo collection, events window,
// the gate's guardians management, the board's canvases, the main camera's layer masks), as narrow
// interfaces. The real ones plug in through MenuNeighbours(); an absent one logs and does nothing,
// except the camera, which falls back to the main camera itself.

#include <string>

#include "src/ui/hud/HudSeams.h"

namespace DV::ViewController {

class IMenuStore {
public:
    virtual ~IMenuStore() = default;
    virtual void Open(StoreSection section) = 0;  // StoreController.Open
};

class ICapoCollection {
public:
    virtual ~ICapoCollection() = default;
    virtual void Open() = 0;                                  // the collection window
    virtual void OpenStatistics(const std::string& capoId) = 0;  // one capo's statistics
    virtual bool allowedUpgrade() const = 0;                  // some capo can be upgraded
};

class IEventsWindow {
public:
    virtual ~IEventsWindow() = default;
    virtual void Open() = 0;  // EventsController.Open
};

class IGuardiansManagement {
public:
    virtual ~IGuardiansManagement() = default;
    virtual void Open() = 0;  // GateController.Open
};

// The board's canvases (CanvasController): shown again when the board is chosen.
class IBoardCanvases {
public:
    virtual ~IBoardCanvases() = default;
    virtual void ShowBoardCanvases() = 0;
};

// The camera hub's layer masks (CameraController).
class ICameraLayers {
public:
    virtual ~ICameraLayers() = default;
    // The main camera stops drawing the layers "Default" and "OverUI".
    virtual void LayerMaskHideWorld() = 0;
    virtual void LayerMaskRestore() = 0;
};

struct MenuNeighbourSet {
    IMenuStore* store = nullptr;
    ICapoCollection* capos = nullptr;
    IEventsWindow* events = nullptr;
    IGuardiansManagement* gate = nullptr;
    IBoardCanvases* canvases = nullptr;
    ICameraLayers* cameras = nullptr;  // absent: MainCameraLayers()
};

MenuNeighbourSet& MenuNeighbours();

// Works on the main camera (BoardCameraHub::MainCamera): hiding remembers the mask it found,
// restoring puts it back (nothing hidden: the mask stays as it is).
ICameraLayers& MainCameraLayers();
ICameraLayers& MenuCameraLayers();  // the plugged one, else MainCameraLayers()

}  // namespace DV::ViewController
