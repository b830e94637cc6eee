#pragma once
// The capos' voice lines: a fixed table from capo id to sound.
#include <optional>
#include <string_view>

#include "src/ui/audio/AudioIDs.h"

namespace DV::ViewController::CapoVoicesProvider {
std::optional<QRV::Audio::P_SfxID> VoiceOf(std::string_view capoId);
// Logs "[Audio - Capo] capos voices playing <id>" and plays the voice at pitch 1; unknown ids are silent.
void PlayCapoVoice(std::string_view capoId);
}  // namespace DV::ViewController::CapoVoicesProvider
