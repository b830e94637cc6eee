/*
 * Drives the voices of one piece as a stack: all layers are started together, and the sliders
 * decide which are heard. The play and slider methods change m_CurrentLayer and the sliders, and
 * GetVolumeForLayer turns a slider into the volume pushed to its voice. Position, length and
 * playing state are read from layer 0, which stands for the whole piece. A layer may have no
 * voice, so callers of Layer test for null.
 */
#include "src/ui/audio/MusicTracks.h"

#include <algorithm>

namespace QRV::Audio {

Engine::AudioSource* MusicTracks::Layer(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return nullptr;
    return m_MusicSource[static_cast<size_t>(layer)].Get();
}

void MusicTracks::Initialize(bool ignorePause) {
    m_MusicVolumeSliders.assign(m_MusicSource.size(), 0.0f);
    m_CurrentLayer = 0;
    for (int j = 0; j < LayerCount(); ++j)
        if (auto* voice = Layer(j)) voice->SetIgnoreListenerPause(ignorePause);
}

float MusicTracks::GetVolumeForLayer(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= m_MusicVolumeSliders.size()) return 0.0f;
    // With m_MaxVolume 0.8 a slider of 0.5 gives 0.4, and a slider of 1.5 is clamped and gives
    // 0.8.
    return m_MaxVolume * std::clamp(m_MusicVolumeSliders[static_cast<size_t>(layer)], 0.0f, 1.0f);
}

void MusicTracks::ApplyVolumes() {
    for (int j = 0; j < LayerCount(); ++j)
        if (auto* voice = Layer(j)) voice->SetVolume(GetVolumeForLayer(j));
}

void MusicTracks::PlayFromLayer(int layer, bool startMuted) {
    m_MusicVolumeSliders.resize(m_MusicSource.size(), 0.0f);
    // The inner max keeps the upper bound at 0 when there are no layers, since clamp needs low <=
    // high. With 3 layers a request for layer 5 becomes 2.
    layer = std::clamp(layer, 0, std::max(0, LayerCount() - 1));
    for (int j = 0; j < LayerCount(); ++j) {
        m_MusicVolumeSliders[static_cast<size_t>(j)] = (j <= layer && !startMuted) ? 1.0f : 0.0f;
        if (auto* voice = Layer(j)) {
            voice->SetVolume(GetVolumeForLayer(j));
            voice->Play();
        }
    }
    // Set even when startMuted, so that a later SetVolumeSliders raises exactly the layers up to
    // this one.
    m_CurrentLayer = layer;
}

void MusicTracks::PlayAgain(bool fromLayer0) {
    if (fromLayer0) {
        // Must come before SetVolumeSliders, which opens the layers up to m_CurrentLayer.
        m_CurrentLayer = 0;
        SetVolumeSliders(1.0f);
    }
    for (int j = 0; j < LayerCount(); ++j)
        if (auto* voice = Layer(j)) voice->Play();
}

void MusicTracks::PlayNextLayer() {
    if (m_CurrentLayer + 1 >= LayerCount()) return;
    ++m_CurrentLayer;
    m_MusicVolumeSliders.resize(m_MusicSource.size(), 0.0f);
    m_MusicVolumeSliders[static_cast<size_t>(m_CurrentLayer)] = 1.0f;
    // Only the volume changes: the voice was started with the others and so joins in step.
    if (auto* voice = Layer(m_CurrentLayer)) voice->SetVolume(GetVolumeForLayer(m_CurrentLayer));
}

void MusicTracks::ReturnToPreviousLayer() {
    if (m_CurrentLayer < 1) return;
    m_MusicVolumeSliders.resize(m_MusicSource.size(), 0.0f);
    m_MusicVolumeSliders[static_cast<size_t>(m_CurrentLayer)] = 0.0f;
    if (auto* voice = Layer(m_CurrentLayer)) voice->SetVolume(0.0f);
    --m_CurrentLayer;
}

void MusicTracks::StopAll() {
    for (int j = 0; j < LayerCount(); ++j)
        if (auto* voice = Layer(j)) voice->Stop();
    m_CurrentLayer = 0;
    SetVolumeSliders(0.0f);
}

void MusicTracks::SetMute(bool mute) {
    for (int j = 0; j < LayerCount(); ++j)
        if (auto* voice = Layer(j)) voice->SetMute(mute);
}

void MusicTracks::SetVolumeSliders(float value) {
    m_MusicVolumeSliders.resize(m_MusicSource.size(), 0.0f);
    // With 3 layers, m_CurrentLayer 1 and value 0.5, the sliders become 0.5, 0.5 and 0.
    for (int j = 0; j < LayerCount(); ++j) m_MusicVolumeSliders[static_cast<size_t>(j)] = j <= m_CurrentLayer ? value : 0.0f;
    ApplyVolumes();
}

void MusicTracks::SetMaxVolume(float volume) {
    m_MaxVolume = volume;
    ApplyVolumes();
}

void MusicTracks::SetPitch(float pitch) {
    for (int j = 0; j < LayerCount(); ++j)
        if (auto* voice = Layer(j)) voice->SetPitch(pitch);
}

void MusicTracks::SetTimeSamples(int64_t samples) {
    for (int j = 0; j < LayerCount(); ++j)
        if (auto* voice = Layer(j)) voice->SetTimeSamples(samples);
}

int64_t MusicTracks::GetTimeSample() const {
    auto* voice = Layer(0);
    return voice ? voice->timeSamples() : 0;
}

float MusicTracks::GetTrackTime() const {
    auto* voice = Layer(0);
    return voice ? voice->time() : 0.0f;
}

float MusicTracks::GetTrackLength() const {
    auto* voice = Layer(0);
    return voice && voice->clip() ? voice->clip()->length() : 0.0f;
}

bool MusicTracks::IsPlaying() const {
    auto* voice = Layer(0);
    return voice && voice->isPlaying();
}

}  // namespace QRV::Audio
