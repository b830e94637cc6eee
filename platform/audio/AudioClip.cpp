/*
 * Builds clip descriptions from plain values or authored metadata. FromData settles the sample
 * count and leaves validation to Create, whose null result it logs and passes on.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <string>

#include "platform/core/Debug.h"

namespace Engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int64_t samples, int channels, int frequency) {
    if (frequency <= 0 || samples < 0 || channels <= 0) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->m_Name = std::move(name);
    clip->m_Samples = samples;
    clip->m_Channels = channels;
    clip->m_Frequency = frequency;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromData(const AudioClipData& data) {
    int64_t samples = data.samples;
    // Length only fills in for a missing count: 0.5 s at 44100 Hz becomes 22050 samples. With
    // neither given, the clip is valid but empty.
    if (samples <= 0 && data.length > 0.0) samples = static_cast<int64_t>(std::llround(data.length * data.frequency));
    auto clip = Create(data.name, samples, data.channels, data.frequency);
    if (!clip) {
        Debug::LogError("[AUDIO] clip '" + data.name + "' has an unusable sample rate, size or channel count");
        return nullptr;
    }
    clip->m_File = data.file;
    return clip;
}

}  // namespace Engine
