#pragma once
// What a client's automatic player needs to claim a task through the HUD the way a finger would: the
// first slot showing its claim view, and presses on its claim button and on the info pop-up's collect
// button through the event system (whatever covers a button takes the press).

namespace DV::ViewController::TaskHudDriver {

// The layer index of the first slot showing its claim view, -1 when none (or no HUD).
int ClaimableLayer();
// A press on that slot's claim button; true when it reached the button.
bool PressClaim(int layer);
// The info pop-up is fully open and its collect button usable.
bool CollectReady();
// A press on the collect button; true when it reached the button.
bool PressCollect();
// The info pop-up is closed.
bool InfoClosed();

}  // namespace DV::ViewController::TaskHudDriver
