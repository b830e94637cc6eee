#pragma once
// Registers the board's world pop-ups and their widgets with the content loader: the frame, the
// business, housing and tile information contents, the seven modules, "ButtonComp", "PageIconsComp",
// "BusinessManager_PopupConfirm" and "BoardPopUpsController" (and the widgets).
// Safe to call more than once.

namespace DV::ViewController {
void RegisterBoardPopupsContent();
}
