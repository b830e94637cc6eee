#pragma once
// Authoring markers of the tools library. The authoring tools read them; the game only carries them.

#include <string>

namespace QRV::Tools {

// Marks a component method that the authoring tools offer as a labelled button.
struct ButtonAttribute {
    std::string label;
    int order = 100;

    ButtonAttribute() = default;
    explicit ButtonAttribute(std::string label_) : label(std::move(label_)) {}
    explicit ButtonAttribute(int order_) : order(order_) {}
    ButtonAttribute(std::string label_, int order_) : label(std::move(label_)), order(order_) {}
};

// Marks a field that the authoring tools show read-only.
struct QRVReadOnlyAttribute {};

}  // namespace QRV::Tools
