#pragma once

namespace DV::ViewController {

// Registers the bank pop-up's components for authored content (the world pop-ups' registration too).
void RegisterBankPopupContent();

}  // namespace DV::ViewController
