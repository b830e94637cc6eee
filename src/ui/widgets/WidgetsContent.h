#pragma once
// Makes the widgets known to content by name. Safe to call more than once.

namespace DV::UI {
void RegisterWidgetsContent();
}
