#pragma once
// Sound clips as content describes them: name, sample rate, sample count and channels.
// Headless nothing is decoded; the clip's length drives the voices' timing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/json/JsonRules.h"

namespace Engine {

// The authored metadata of a clip. `samples` wins over `length` when both are given.
struct AudioClipData {
    std::string name;
    int frequency = 44100;
    int64_t samples = 0;
    double length = 0.0;
    int channels = 1;
    std::string file;  // the sound file for a windowed back end (may be empty)
};
DV_RECORD(AudioClipData, name, frequency, samples, length, channels, file)

class AudioClip {
public:
    // A clip of `samples` sample frames at `frequency` Hz; a rate of 0 or less is not a clip (null).
    static std::shared_ptr<AudioClip> Create(std::string name, int64_t samples, int channels, int frequency);
    // From authored metadata; null (with an error log naming the clip) when the rate or size is unusable.
    static std::shared_ptr<AudioClip> FromData(const AudioClipData& data);

    const std::string& name() const { return m_Name; }
    int frequency() const { return m_Frequency; }
    int64_t samples() const { return m_Samples; }
    int channels() const { return m_Channels; }
    double lengthExact() const { return static_cast<double>(m_Samples) / m_Frequency; }
    float length() const { return static_cast<float>(lengthExact()); }
    const std::string& file() const { return m_File; }

private:
    std::string m_Name;
    int m_Frequency = 44100;
    int64_t m_Samples = 0;
    int m_Channels = 1;
    std::string m_File;
};

}  // namespace Engine
