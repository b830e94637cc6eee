/*
 * Builds the settings pop-up's dialogs from localisation keys and hands out the neighbours plugged
 * in for it. A caller asks SettingsDialogs for the dialogs in use; the built-in ones turn the keys
 * into texts and pass these, with the button callbacks, to the message service.
 */
#include "src/startup/settings/SettingsSeams.h"

#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Startup {

namespace {
// Button texts keep the order of their keys, and a dialog without button keys gets an empty list.
CustomMessageData Localised(const DialogKeys& keys) {
    LanguageService* texts = LanguageService::Instance();
    std::vector<std::string> buttons;
    for (const std::string& key : keys.buttons) buttons.push_back(texts->GetMessageByKey(key));
    return CustomMessageData(texts->GetMessageByKey(keys.header), texts->GetMessageByKey(keys.content), std::move(buttons));
}
}  // namespace

void CustomMessageSettingsDialogs::ShowError(const DialogKeys& keys, std::function<void()> button) {
    CustomMessageService::ShowError(Localised(keys), std::move(button));
}

void CustomMessageSettingsDialogs::CloseError() { CustomMessageService::CloseError(); }

void CustomMessageSettingsDialogs::ShowDualOpt(const DialogKeys& keys, std::function<void()> left,
                                               std::function<void()> right) {
    CustomMessageService::ShowDualOpt(Localised(keys), std::move(left), std::move(right));
}

void CustomMessageSettingsDialogs::CloseDualOpt() { CustomMessageService::CloseDuapOpt(); }

SettingsNeighbours& SettingsNeighbour() {
    static SettingsNeighbours neighbours;
    return neighbours;
}

// The plug is read on each call, so a change takes effect at the next call, while a reference kept
// from before still points at the former dialogs.
ISettingsDialogs& SettingsDialogs() {
    static CustomMessageSettingsDialogs fallback;
    return SettingsNeighbour().dialogs ? *SettingsNeighbour().dialogs : fallback;
}

}  // namespace DV::Startup
