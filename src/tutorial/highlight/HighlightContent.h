#pragma once
// Registers the highlight pointer's components with the content loader.

namespace DV::Steps {
void RegisterHighlightContent();
}
