#pragma once
// Registers the two speech boxes' components with the content loader.

namespace DV::Steps {
void RegisterDialogContent();
}
