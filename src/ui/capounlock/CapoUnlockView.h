#pragma once
// The new-capo window as the controller drives it: filled with one capo, opened over a window to
// return to, closed once continued. The authored window (a Window with its two pages) implements it.

#include "src/core/model/configs/CapoConfigs.h"
#include "src/ui/popups/Window.h"

namespace DV::ViewController {

class ICapoUnlockView {
public:
    virtual ~ICapoUnlockView() = default;
    virtual void InjectData(const DV::Model::CapoConfig& capo) = 0;
    virtual void OpenCapoUnlock(Window* backWindow) = 0;
    virtual void Close() = 0;
    virtual bool IsClosed() = 0;
};

}  // namespace DV::ViewController
