#pragma once
// A HUD piece the board shows and hides once its screen is up.

namespace DV::ViewController {

class IView {
public:
    virtual ~IView() = default;
    virtual bool IsBusyOpeningOrClosing() const = 0;
    virtual void ShowUI() = 0;
    virtual void HideUI() = 0;
};

}  // namespace DV::ViewController
