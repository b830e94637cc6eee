/*
 * Computes the wait as plain arithmetic without a clamp, so the result is negative when fade and
 * offsets exceed the time left.
 */
#include "src/ui/audio/MusicEndTime.h"

namespace QRV::Audio {

float MusicEndWait(MusicSwitchType type, const MusicEndInputs& in) {
    const float L = in.clipLength, T = in.playTime, C = in.completionOffset, D = in.fadeDuration, F = in.fadeOffset;
    const float R = static_cast<float>(in.rounds);
    switch (type) {
        case MusicSwitchType::Crossfade_Offset_Type1:
            return (L - T - C) + L * (R - 1.0f) - D - F;
        case MusicSwitchType::Crossfade_Offset_Type2:
            // With L 60, T 20, C 0.29, R 1, D 1 and F 0 this gives 98.71, against 38.71 for Type1.
            return (L - T - C) + L * R - D - F;
        case MusicSwitchType::None:
        case MusicSwitchType::Crossfade_Standard:
        default:
            return (L - C) + L * (R - 1.0f) - D - F;
    }
}

}  // namespace QRV::Audio
