#pragma once
// Makes the input blocker authorable in content ("ButtonProtectorController", "ButtonProtectorDimmer").
// Idempotent.

void RegisterBlockerComponents();
