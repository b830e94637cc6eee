#pragma once
// How long after a piece starts its end is reported, so that a follow-up can begin in time.

#include "src/ui/audio/AudioIDs.h"

namespace QRV::Audio {

struct MusicEndInputs {
    float clipLength = 0.0f;        // L: the clip length of the piece's layer 0
    float playTime = 0.0f;          // T: layer 0's play position when the piece starts
    int rounds = 1;                 // R
    float fadeDuration = 0.0f;      // D: the piece's own fade duration
    float fadeOffset = 0.0f;        // F
    float completionOffset = 0.29f; // C
};

// Seconds to wait, by the switch type:
//   None, Crossfade_Standard:  (L - C) + L(R - 1) - D - F
//   Crossfade_Offset_Type1:    (L - T - C) + L(R - 1) - D - F     (synced, T < L - C)
//   Crossfade_Offset_Type2:    (L - T - C) + L R - D - F          (synced otherwise)
float MusicEndWait(MusicSwitchType type, const MusicEndInputs& in);

}  // namespace QRV::Audio
