/*
 * Registers the profile's component types under the names by which content refers to them, once
 * per run, after the pop-up and widget content.
 */
#include "src/startup/avatars/ProfileContent.h"

#include "platform/content/Content.h"
#include "src/ui/widgets/WidgetsContent.h"
#include "src/startup/avatars/AvatarPickers.h"
#include "src/startup/profile/ProfileUI.h"
#include "src/ui/popups/PopupsContent.h"

namespace DV::Startup {

void RegisterProfileContent() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a call that came back here during registration would return
    // at once.
    registered = true;
    UI::RegisterPopupsContent();
    UI::RegisterWidgetsContent();  // the buttons' press notifications
    using Engine::ComponentRegistry;
    // The strings are lookup keys: content naming a component must use exactly this spelling.
    ComponentRegistry::Register<AvatarComp>("AvatarComp");
    ComponentRegistry::Register<AvatarSocialComp>("AvatarSocialComp");
    ComponentRegistry::Register<PopUpProfile>("PopUpProfile");
    ComponentRegistry::Register<ProfileUI>("ProfileUI");
    ComponentRegistry::Register<PageAvatars>("PageAvatars");
    ComponentRegistry::Register<PopUpAvatarSelect>("PopUpAvatarSelect");
    ComponentRegistry::Register<TitleSelectable>("TitleSelectable");
    ComponentRegistry::Register<PopUpUsernameSelect>("PopUpUsernameSelect");
}

}  // namespace DV::Startup
