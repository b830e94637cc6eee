#include "app/ClientSetup.h"

#include "platform/content/Content.h"
#include "platform/prefs/Settings.h"
#include "src/core/foundation/PromiseView.h"
#include "src/core/rules/Formulas.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/hud/HudContent.h"
#include "src/ui/menu/MenuContent.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/contexts/ContextsContent.h"
#include "src/ui/dialogs/DialogsContent.h"
#include "src/ui/localization/LocalizationComponents.h"

#include <vector>

namespace ClientSetup {

namespace {

using DV::ServerCom::ServerComConstants;

// The catalogues of the game's libraries, relative to the content root.
constexpr const char* kRootCatalogue =
    R"({"include": ["engine/catalogue.json", "rules/catalogue.json", "ui/localization/catalogue.json", "ui/contexts/catalogue.json",
                    "ui/dialogs/catalogue.json", "ui/blocker/catalogue.json", "ui/audio/catalogue.json",
                    "ui/hud/catalogue.json", "ui/menu/catalogue.json", "art/catalogue.json", "boardscene/catalogue.json"]})";

}  // namespace

void ApplyServerSettings(const ClientOptions& options) {
    ServerComConstants::DeclareSettings();
    std::vector<std::string> pairs;
    if (!options.serverHost.empty()) {
        pairs.push_back("--set");
        pairs.push_back(std::string(ServerComConstants::SETTING_GameServicesHost) + "=" + options.serverHost);
    }
    if (!options.environment.empty()) {
        pairs.push_back("--set");
        pairs.push_back(std::string(ServerComConstants::SETTING_Environment) + "=" + options.environment);
    }
    Engine::Settings::ApplyCommandLine(pairs);
}

void InstallTokenSource(std::string token) {
    DV::ServerCom::SetTokenIDSource([token = std::move(token)] { return token; });
}

bool LoadRootCatalogue(std::string* error) {
    // Components of the screens' toolkit that authored scenes and templates may name.
    RegisterLocalizationComponents();
    RegisterContextsComponents();
    RegisterDialogsComponents();
    RegisterBlockerComponents();
    QRV::Audio::RegisterAudioContent();
    DV::ViewController::RegisterHudContent();
    DV::ViewController::RegisterMenuContent();
    return Engine::Catalogue::LoadText(kRootCatalogue, Engine::ContentLoader::ContentRoot(), "the client's root catalogue",
                                       error);
}

void InstallDisplayFormatters() {
    PromiseView::SetTimeFormatter([](float timeInSeconds, const std::string& prefix) {
        return DV::Utils::Formulas::ToTimeFormat_HHMMSS(timeInSeconds, prefix);
    });
}

void Clear() {
    Engine::Settings::ClearSources();
    DV::ServerCom::SetTokenIDSource({});
    Engine::Catalogue::Clear();
    PromiseView::SetTimeFormatter({});
}

}  // namespace ClientSetup
