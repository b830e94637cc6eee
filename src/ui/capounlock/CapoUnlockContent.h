#pragma once
// Makes the new-capo presentation's components known to content by name: "CapoUnlockController",
// "CapoUnlockUI", "CapoUnlockUI_CapoPhrase", "CapoUnlockUI_CapoStats". Safe to call more than once.

namespace DV::ViewController {
void RegisterCapoUnlockContent();
}
