/*
 * Switches particle systems and cameras off and on again, to see what they contribute to a scene.
 * A finder keeps the lists from its last scan, and switching back on works from those lists,
 * because a new scan would no longer find the stopped systems as playing. The tab holds two flags
 * that say which groups are on, and uses them to ignore presses that do not fit and to decide
 * whether a scan may run. Cameras are handled apart: they are fetched on request, along with a
 * backup of their enabled states.
 */
#include "src/debug/tabs/ParticlesTool.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/foundation/tools/QRVDebug.h"
#include "src/ui/particles/InertEffects.h"
#include "src/ui/particles/UIParticles.h"

namespace DV::DevDebug {

using QRV::Debug;
using U = DebugViewUtils;

namespace {

// Turns the raw pointers of a search into refs, which the loops below test before use, as the
// lists are kept between draws.
template <class T>
std::vector<Engine::Ref<T>> RefsOf(const std::vector<T*>& objects) {
    std::vector<Engine::Ref<T>> out;
    out.reserve(objects.size());
    for (T* object : objects) out.emplace_back(object);
    return out;
}

}  // namespace

int ParticlesFinder::UICamsEnable() const {
    int count = 0;
    for (const auto& camera : uiParticlesCameras)
        if (camera && camera->IsEnabled()) ++count;
    return count;
}

// Refreshes the lists of what exists but not the list of playing systems; FilterPlayingParticles
// has to follow for that one.
void ParticlesFinder::FindParticles() {
    particlesSystemsEnables.clear();
    for (auto* system : Engine::Object::FindObjectsOfType<Engine::ParticleSystem>(false)) particlesSystemsEnables.emplace_back(system);
    particlesSystems = RefsOf(Engine::Object::FindObjectsOfType<Engine::ParticleSystem>(true));
    uiParticles = RefsOf(Engine::Object::FindObjectsOfType<UIParticles>(true));
    uiParticlesShurikens = RefsOf(Engine::Object::FindObjectsOfType<UIParticlesShuriken>(true));
    uiParticlesCameras.clear();
    for (auto* camera : Engine::Object::FindObjectsOfType<Engine::Camera>(true))
        if (camera->GetGameObject()->CompareTag(UIParticlesTag)) uiParticlesCameras.emplace_back(camera);
}

// Reads the list of the last scan, so FindParticles has to come first. It must also run before
// anything is stopped, or the stopped systems would be missing from the list.
void ParticlesFinder::FilterPlayingParticles() {
    particlesPlayings.clear();
    for (const auto& system : particlesSystems)
        if (system && system->isPlaying()) particlesPlayings.push_back(system);
}

void ParticlesFinder::EnumPlayingParticles() {
    // The number is the position in the playing list, and it is added to the current name on each
    // call: "Fire" at position 2 becomes "Fire_2", then "Fire_2_2".
    for (size_t i = 0; i < particlesPlayings.size(); ++i)
        if (auto& system = particlesPlayings[i])
            system->GetGameObject()->SetName(system->GetGameObject()->GetName() + "_" + std::to_string(i));
}

void ParticlesFinder::ActivePlayingParticles() {
    for (const auto& system : particlesPlayings) {
        if (!system) continue;
        // The object is made active before Play, and the switch-off below uses the opposite order.
        system->GetGameObject()->SetActive(true);
        system->Play();
    }
}

void ParticlesFinder::DesactivePlayingParticles() {
    for (const auto& system : particlesPlayings) {
        if (!system) continue;
        system->Stop();
        system->GetGameObject()->SetActive(false);
    }
}

// The playing list is left filled afterwards, as DEBUG_Active_Particles has no other record of
// what to start again. The count is the list's size, null refs included.
int ParticlesFinder::DEBUG_Desactive_Particles() {
    FindParticles();
    FilterPlayingParticles();
    DesactivePlayingParticles();
    return static_cast<int>(particlesPlayings.size());
}

int ParticlesFinder::DEBUG_Active_Particles() {
    ActivePlayingParticles();
    return static_cast<int>(particlesPlayings.size());
}

// Switching off scans first and notes which systems were playing; switching on reuses both lists
// without a scan. Only the noted systems get a Play call, so one that was active but idle is made
// active without being started.
int ParticlesFinder::DEBUG_Active_AllSystems(bool active) {
    if (!active) {
        FindParticles();
        FilterPlayingParticles();
        CachePSEnablesRunning.clear();
    }
    for (const auto& system : particlesSystemsEnables) {
        if (!system) continue;
        // Playing has to be read before the object is made inactive on the next line.
        if (!active && system->isPlaying()) CachePSEnablesRunning.push_back(system);
        system->GetGameObject()->SetActive(active);
    }
    if (active)
        for (const auto& system : CachePSEnablesRunning)
            if (system) system->Play();
    return static_cast<int>(particlesSystemsEnables.size());
}

// ---- "P SYS"

void DebugView_ParticlesTool::Show() {
    DebugView_Cheats::Show();
    m_AllowedToWorkInFTUE = true;
    particlesFinder = ParticlesFinder::Instance();
    // Scans only while both groups are on. Otherwise the scan would replace the lists that record
    // what is to be switched back on.
    if (isActiveParticles && isActiveAllSys && particlesFinder) {
        particlesFinder->FindParticles();
        particlesFinder->FilterPlayingParticles();
    }
}

void DebugView_ParticlesTool::FetchCameras() {
    cachedCameras = RefsOf(Engine::Object::FindObjectsOfType<Engine::Camera>(true));
    mainCamera = Engine::Camera::main();
    // The backup runs parallel to the camera list, with false standing in for a null camera so
    // that the positions match. A new fetch replaces it with the states of that moment.
    camBackupState.clear();
    for (const auto& camera : cachedCameras) camBackupState.push_back(camera && camera->IsEnabled());
    m_Fetched = true;
    CountEnabled();
}

void DebugView_ParticlesTool::CountEnabled() {
    enabledCount = 0;
    for (const auto& camera : cachedCameras)
        if (camera && camera->IsEnabled()) ++enabledCount;
}

void DebugView_ParticlesTool::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    U::DrawDimmer(3);
    align.HeaderSize();
    U::NextLine(align, true);
    U::DrawLabel(align, "PARTICLES TOOL", U::GetStyle_Label(data.LabelFontSize, TextAnchor::MiddleCenter));
    if (IsUpdating(align)) return;
    if (!particlesFinder) particlesFinder = ParticlesFinder::Instance();
    ParticlesFinder& finder = *particlesFinder;
    const GuiStyle row = U::GetStyle_Label(data.BtnFontSize, TextAnchor::MiddleLeft);
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    auto line = [&] { U::NextLine(align, true); };

    U::SetColor(Debug::COLOR_WHITE);
    line();
    U::DrawLabel(align, "PS in Scene: " + std::to_string(finder.particlesSystems.size()) + " | PS Active: " +
                            std::to_string(finder.particlesSystemsEnables.size()) + " | PS running: " +
                            std::to_string(finder.particlesPlayings.size()), row);
    line();
    U::DrawLabel(align, "UICam particles in Scene: " + std::to_string(finder.uiParticlesCameras.size()) + " | Enable: " +
                            std::to_string(finder.UICamsEnable()), row);
    line();
    U::SetColor(isActiveParticles ? Debug::COLOR_RED : Debug::COLOR_GREEN);
    // The button is drawn in either state, and a press counts only while the running systems are
    // off.
    if (U::DrawButton(align, "Active running", button) && !isActiveParticles) {
        const int count = finder.DEBUG_Active_Particles();
        isActiveParticles = true;
        message = std::to_string(count) + " systems activated";
    }
    line();
    U::SetColor(isActiveParticles ? Debug::COLOR_YELLOW : Debug::COLOR_RED);
    if (U::DrawButton(align, "Desactive running", button) && isActiveParticles) {
        const int count = finder.DEBUG_Desactive_Particles();
        isActiveParticles = false;
        message = std::to_string(count) + " systems desactivated";
    }
    line();
    U::SetColor(Debug::COLOR_YELLOW);
    if (U::DrawButton(align, isActiveAllSys ? "DESACTIVE ALL" : "RESTORE ALL", button)) {
        // Kept from before the flip so that the message names what was just done.
        const bool wasSet = isActiveAllSys;
        const int count = finder.DEBUG_Active_AllSystems(!isActiveAllSys);
        isActiveAllSys = !isActiveAllSys;
        message = std::to_string(count) + " systems " + (wasSet ? "desactivated" : "activated");
    }
    line();
    U::SetColor(Debug::COLOR_WHITE);
    U::DrawLabel(align, "MSG: " + message, row);

    // Cameras.
    if (m_Fetched && mainCamera) {
        line();
        U::DrawLabel(align, "Cameras in Scene: " + std::to_string(cachedCameras.size()) + " | enabled: " + std::to_string(enabledCount) +
                                " | MainCamera: " + mainCamera->GetGameObject()->GetName(), row);
    }
    line();
    U::SetColor(Debug::COLOR_GREEN);
    if (U::DrawButton(align, "Fetch cameras", button)) FetchCameras();
    // The buttons below need the fetched list. A fetch pressed in this pass has already set the
    // flag, so they appear at once.
    if (!m_Fetched) return;
    line();
    U::SetColor(Debug::COLOR_ORANGE);
    if (U::DrawButton(align, "Turn off all cameras but main", button)) {
        // Without a main camera, all the fetched cameras are switched off.
        for (const auto& camera : cachedCameras)
            if (camera && camera != mainCamera) camera->SetEnabled(false);
        CountEnabled();
    }
    line();
    U::SetColor(Debug::COLOR_LILAC);
    if (U::DrawButton(align, "Return camera status", button)) {
        // Puts states back by position, bounded by both lists; cameras that are gone are skipped.
        for (size_t i = 0; i < cachedCameras.size() && i < camBackupState.size(); ++i)
            if (cachedCameras[i]) cachedCameras[i]->SetEnabled(camBackupState[i]);
        CountEnabled();
    }
    line();
    U::SetColor(Debug::COLOR_MAGENTA);
    if (U::DrawButton(align, "Refresh Print enabled count", button)) {
        // Counted again first, since cameras may have been switched elsewhere since the last
        // count.
        CountEnabled();
        std::string text = "[DEBUG] -> ";
        for (const auto& camera : cachedCameras)
            if (camera && camera->IsEnabled()) text += " [" + camera->GetGameObject()->GetName() + "]";
        Engine::Debug::Log(text);
    }
}

}  // namespace DV::DevDebug
