/*
 * Dresses the events window for one event. Title and tint come from the language table under keys
 * built from the event's template and theme, while the header picture comes from
 * EventsSpritesProvider by theme alone.
 */
#include "src/events/window/EventsUI.h"

#include "platform/render/Color.h"
#include "src/events/window/EventsController.h"
#include "src/events/window/EventsSpritesProvider.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ViewController {

std::string EventsUI::KeyPrefix(const Model::EventStatus& event) {
    // Template "a" and theme "b" give "Events_a_b", so the title key is "Events_a_b_Title"; null
    // fields count as empty.
    return std::string(EVENT_PREFIX_KEY) + std::string(Model::TextOrEmpty(event.template_)) + "_" + std::string(Model::TextOrEmpty(event.theme));
}

std::string EventsUI::Localised(const std::string& key) {
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

void EventsUI::CloseVisuals() {
    AnimatedWindow::CloseVisuals();
    if (EventsController::IsAlive()) EventsController::Instance()->CloseEvents();
}

void EventsUI::SetUITheme(const Model::EventStatus& event) {
    const std::string prefix = KeyPrefix(event);
    if (txtTitle) txtTitle->SetText(Localised(prefix + EVENT_TITLE_KEY));
    SetColorTintBackground(Localised(prefix + EVENT_COLOR_KEY));
    if (imgHeaderBg) {
        const EventThemeData* theme = EventsSpritesProvider::Instance()->GetTheme(std::string(Model::TextOrEmpty(event.theme)));
        // An unknown theme clears the picture, so the previous event's header does not linger.
        imgHeaderBg->SetSprite(theme ? theme->headerImage : nullptr);
    }
}

void EventsUI::SetColorTintBackground(const std::string& colorHex) {
    if (!imgBackground) return;
    imgBackground->SetColor(Engine::ColorUtility::ParseHtmlString(colorHex).value_or(Engine::Colors::white));
}

void EventsUI::RefreshTraslation(const Model::EventStatus& event) {
    // Tint and header stay as SetUITheme left them.
    if (txtTitle) txtTitle->SetText(Localised(KeyPrefix(event) + EVENT_TITLE_KEY));
}

}  // namespace DV::ViewController
