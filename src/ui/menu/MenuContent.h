#pragma once
// Registers the menu bar's and the tab strips' components with the content loader: "MenuController",
// "MenuButton", "TabsController", "TabComp". Safe to call more than once.

namespace DV::ViewController {
void RegisterMenuContent();
}
