/*
 * Looks a capo id up in a fixed table and plays the matching sound, after logging the request.
 */
#include "src/ui/capounlock/CapoVoicesProvider.h"

#include <string>
#include <utility>

#include "platform/core/Debug.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::ViewController::CapoVoicesProvider {

std::optional<QRV::Audio::P_SfxID> VoiceOf(std::string_view capoId) {
    static const std::pair<std::string_view, int> table[] = {
        {"capo001", 63}, {"capo002", 51}, {"capo003", 57}, {"capo004", 61}, {"capo005", 58},
        {"capo006", 65}, {"capo007", 62}, {"capo008", 64}, {"capo009", 56}};
    // The comparison is exact, case included: "Capo001" or "capo010" matches no entry and ends in
    // nullopt.
    for (const auto& [id, sound] : table)
        if (id == capoId) return static_cast<QRV::Audio::P_SfxID>(sound);
    return std::nullopt;
}

void PlayCapoVoice(std::string_view capoId) {
    // Logged before the lookup, so an id without a voice still leaves a trace.
    Engine::Debug::Log("[Audio - Capo] capos voices playing " + std::string(capoId));
    if (auto voice = VoiceOf(capoId)) QRV::Audio::AudioManager::Instance()->PlaySFX(*voice, 1.0f);
}

}  // namespace DV::ViewController::CapoVoicesProvider
