#include "src/store/window/PurchaseSheet.h"

#include "platform/core/GameObject.h"

namespace DV::Store {

void PurchaseSheet::Start() {
    if (m_Wired) return;
    m_Wired = true;
    if (btnBuy) btnBuy->onClick.Add(this, [this] { Answer(true); });
    if (btnCancel) btnCancel->onClick.Add(this, [this] { Answer(false); });
}

void PurchaseSheet::Show(const std::string& productId, const std::string& price, std::function<void(bool)> answer) {
    // One sheet at a time: the one showing is cancelled.
    if (m_Answer) Answer(false);
    m_Answer = std::move(answer);
    if (txtProduct) txtProduct->SetText(productId);
    if (txtPrice) txtPrice->SetText(price);
    if (panel) panel->SetActive(true);
}

void PurchaseSheet::Answer(bool buy) {
    if (panel) panel->SetActive(false);
    auto answer = std::move(m_Answer);
    m_Answer = nullptr;
    if (answer) answer(buy);
}

void PurchaseSheet::OnDestroy() {
    // A sheet gone with its question open cancels it: the purchase never stays waiting.
    Answer(false);
}

}  // namespace DV::Store
