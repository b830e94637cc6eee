#pragma once
// Registers the capos' components for authored content.

namespace DV::Capos {

void RegisterCaposContent();

}  // namespace DV::Capos
