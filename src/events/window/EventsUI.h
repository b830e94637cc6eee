#pragma once
// The events window: its open and close animation, the event's title, the background tint read from
// the language table and the theme's header artwork. Closing it also closes the rules pop-up.

#include <string>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/ui/popups/Window.h"

namespace DV::ViewController {

class EventsUI : public AnimatedWindow {
public:
    static constexpr const char* EVENT_PREFIX_KEY = "Events_";
    static constexpr const char* EVENT_TITLE_KEY = "_Title";
    static constexpr const char* EVENT_CONTEXT_KEY = "_Context";
    static constexpr const char* EVENT_COLOR_KEY = "_Color";
    static constexpr const char* EVENT_RULE_PREFIX_KEY = "Events_Rules_";

    // --- Authored ---
    Engine::Ref<Engine::Image> imgBackground;
    Engine::Ref<Engine::Image> imgHeaderBg;
    Engine::Ref<Engine::Text> txtTitle;

    // "Events_" + template + "_" + theme.
    static std::string KeyPrefix(const Model::EventStatus& event);
    static std::string Localised(const std::string& key);

    void CloseVisuals() override;
    void SetUITheme(const Model::EventStatus& event);
    // An unreadable colour tints the background white.
    void SetColorTintBackground(const std::string& colorHex);
    void RefreshTraslation(const Model::EventStatus& event);
    void OpenEvents() { Open(nullptr); }
    void CloseEvents() { Close(); }
};
DV_RECORD_DERIVED(EventsUI, (AnimatedWindow), imgBackground, imgHeaderBg, txtTitle)

}  // namespace DV::ViewController
