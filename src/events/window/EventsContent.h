#pragma once
// The events window's components for authored templates.

namespace DV::ViewController {

void RegisterEventsWindowContent();

}  // namespace DV::ViewController
