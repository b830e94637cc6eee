#include "src/ads/controller/AdvertOverlay.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace DV::Ads {

void AdvertOverlay::Start() {
    if (btnClose && !m_Wired) {
        btnClose->onClick.Add(this, [this] { Close(); });
        m_Wired = true;
    }
}

void AdvertOverlay::Show(double seconds, std::function<void(bool)> finish) {
    // An advert still showing is closed early first: one advert at a time.
    if (m_Finish) Close();
    m_Finish = std::move(finish);
    m_Remaining = seconds;
    if (panel) panel->SetActive(true);
    ShowCountdown();
}

void AdvertOverlay::Update() {
    if (!m_Finish || m_Remaining <= 0) return;
    m_Remaining = std::max(0.0, m_Remaining - Engine::Time::UnscaledDeltaTime());
    ShowCountdown();
}

void AdvertOverlay::ShowCountdown() {
    if (!txtCountdown) return;
    // Rounded up, so 0.2 s left still reads 1 and never 0.
    txtCountdown->SetText(m_Remaining > 0 ? fmt::format("Reward in {0} s", static_cast<int>(std::ceil(m_Remaining)))
                                          : std::string("Reward earned: close the advert"));
}

void AdvertOverlay::Close() {
    if (panel) panel->SetActive(false);
    // The callback is taken out before it runs, so a Show made from inside it starts cleanly and a
    // second Close reports nothing.
    auto finish = std::move(m_Finish);
    m_Finish = nullptr;
    if (finish) finish(m_Remaining <= 0);
}

}  // namespace DV::Ads
