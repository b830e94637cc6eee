#pragma once
// Registers the dice panel's components with the content loader: "DiceController", "DiceUI" and
// "DiceWorld". Safe to call more than once.

namespace DV::ViewController {
void RegisterDicePanelContent();
}
