#pragma once
// Makes the contexts' components authorable in content ("TransitionController", "TransitionCurtain",
// "ActivityProgress", "SceneLoader", "CanvasGroupFade"). Idempotent.

void RegisterContextsComponents();
