#pragma once
// Makes the windows and the background curtain known to content by name. Safe to call again.

namespace DV::UI {
void RegisterPopupsContent();
}
