#pragma once
// The windowed stand-in advert: a full-window panel with a countdown and a close button, shown while
// the ad-mediation stand-in plays an ad. Closed before the countdown ends it earns nothing. It counts
// on unscaled time: the game's time is paused while it shows.

#include <functional>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace DV::Ads {

class AdvertOverlay : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::GameObject> panel;
    Engine::Ref<Engine::Text> txtCountdown;
    Engine::Ref<Engine::Button> btnClose;

    // `finish(true)` once closed after `seconds`, `finish(false)` when closed before.
    void Show(double seconds, std::function<void(bool)> finish);
    bool IsShowing() const { return static_cast<bool>(m_Finish); }
    double Remaining() const { return m_Remaining; }

protected:
    void Start() override;
    void Update() override;

private:
    void Close();
    void ShowCountdown();

    std::function<void(bool)> m_Finish;
    double m_Remaining = 0;
    bool m_Wired = false;
};

DV_RECORD(AdvertOverlay, panel, txtCountdown, btnClose)

}  // namespace DV::Ads
