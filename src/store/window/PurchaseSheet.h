#pragma once
// The in-app purchase stand-in's confirmation sheet in a windowed run: the product id, its price
// text, and Buy / Cancel. Buy completes the purchase at the stand-in store, Cancel (or a new sheet
// over an open one) cancels it. Tests and the automatic player script the outcome instead.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace DV::Store {

class PurchaseSheet : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::GameObject> panel;
    Engine::Ref<Engine::Text> txtProduct;
    Engine::Ref<Engine::Text> txtPrice;
    Engine::Ref<Engine::Button> btnBuy;
    Engine::Ref<Engine::Button> btnCancel;

    // `answer(true)` on Buy, `answer(false)` on Cancel.
    void Show(const std::string& productId, const std::string& price, std::function<void(bool)> answer);
    bool IsShowing() const { return static_cast<bool>(m_Answer); }
    void Answer(bool buy);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::function<void(bool)> m_Answer;
    bool m_Wired = false;
};
DV_RECORD(PurchaseSheet, panel, txtProduct, txtPrice, btnBuy, btnCancel)

}  // namespace DV::Store
