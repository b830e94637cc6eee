/*
 * Keeps a map from UIElement to a screen rectangle and answers look-ups from it. Entries come from
 * the authored array when the registry wakes, and from UIReferenceElement components that add
 * themselves on waking and remove themselves on destruction.
 */
#include "src/ui/widgets/UIReference.h"

#include <boost/describe/enum_to_string.hpp>

#include "platform/core/Debug.h"

using namespace Engine;

namespace {
std::string Name(UIElement element) {
    return boost::describe::enum_to_string(element, "unknown element");
}
}  // namespace

void UIReference::Awake() {
    SingletonAsComponent::Awake();
    for (const auto& entry : uiElementsArray) {
        // A repeated element is an authoring fault: the first registration stays.
        if (!uiElements.emplace(entry.element, entry.ui).second) {
            Debug::LogError("UIReference: " + Name(entry.element) + " is registered twice; the first one stays");
        }
    }
}

RectTransform* UIReference::GetUI(UIElement element) const {
    auto found = uiElements.find(element);
    RectTransform* rect = found != uiElements.end() ? found->second.Get() : nullptr;
    if (!rect) Debug::LogError("UIReference: no screen element registered for " + Name(element));
    return rect;
}

void UIReferenceElement::Awake() {
    auto* rect = RectTransform::Of(GetGameObject());
    if (!rect || element == UIElement::none) return;
    auto& registered = UIReference::Instance()->uiElements[element];
    // An entry whose rectangle has been destroyed reads as null and counts as free, so a recreated
    // element can take its place.
    if (registered.Get() && registered.Get() != rect) {
        Debug::LogError("UIReference: " + Name(element) + " is registered twice; the first one stays");
        return;
    }
    registered = rect;
}

void UIReferenceElement::OnDestroy() {
    // The registry may be destroyed before its elements, so Instance is asked for only while it is
    // alive.
    if (!UIReference::IsAlive()) return;
    auto& elements = UIReference::Instance()->uiElements;
    auto found = elements.find(element);
    // Only the owner of the entry removes it; a duplicate that was refused must not erase the
    // first registration.
    if (found != elements.end() && found->second.Get() == RectTransform::Of(GetGameObject())) elements.erase(found);
}
