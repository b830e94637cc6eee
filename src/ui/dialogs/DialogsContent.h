#pragma once
// Makes the message dialogs authorable in content ("CustomMessageService", "ErrorPopup",
// "DualOptionPopup"), with the animation tracks and the localisation components they use. Idempotent.

void RegisterDialogsComponents();
