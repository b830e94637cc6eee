#pragma once
// Makes the profile's components known to content by name (the board avatar, the profile pop-up, the
// avatar and title pickers and their widgets). Safe to call again.
//
// The authored views are the template "startup/profile/Profile" (content/startup/profile); it needs
// the pop-up curves and sprites of content/ui/popups and the capo icons of content/capos.

namespace DV::Startup {
void RegisterProfileContent();
}
