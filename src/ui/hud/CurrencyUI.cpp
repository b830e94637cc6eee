/*
 * Draws what the controller hands over: running counters, the bar, the epic presentations with
 * their own camera, and falling coins. Each counter has its own routine handle, on which a new
 * amount replaces the running count, while coin and diamond travels share one handle and queue.
 * The HC and SC counters first wait until MasterParticleAttractor is no longer busy. Stores,
 * settings, cameras and raid loot are reached through Neighbours(), and their absence is
 * tolerated.
 */
#include "src/ui/hud/CurrencyUI.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/core/rules/Formulas.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/flights/MasterParticleAttractor.h"

using QRV::Audio::AudioManager;
using QRV::Audio::P_SfxID;

namespace DV::ViewController {
namespace {

void PlaySfx(P_SfxID id) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFX(id, 1.0f);
}

bool FlightBusy() { return MasterParticleAttractor::IsAlive() && MasterParticleAttractor::Instance()->Busy(); }

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

// --- Life ---

void CurrencyUI::Awake() {
    m_Cam = Engine::Camera::main();
    // The epic camera renders only while a showcase item shows.
    if (camEpicCurrencies) camEpicCurrencies->SetEnabled(false);
    if (btnAddHc) m_HcShortcutToken = btnAddHc->onClick.Add(this, [this] { OpenStore(StoreSection::HC); });
    if (btnAddSc) m_ScShortcutToken = btnAddSc->onClick.Add(this, [this] { OpenStore(StoreSection::SC); });
    if (btnSettings) m_SettingsToken = btnSettings->onClick.Add(this, [this] { OpenSettings(); });
}

void CurrencyUI::Start() {
    // A pool exists only when its template is set; DropCurrency checks for that and logs an error
    // instead of dropping a coin.
    if (Pref_UIParticle_SC_DropOverBuilding)
        particlesDropOverBuilding = std::make_shared<TemplatePool<UIParticleCurrencyFall>>(Pref_UIParticle_SC_DropOverBuilding.Get(), 5);
    if (Pref_UIParticle_SC_FallFromPanel)
        particlesFallFromPanel = std::make_shared<TemplatePool<UIParticleCurrencyFall>>(Pref_UIParticle_SC_FallFromPanel.Get(), 5);
    if (!MasterParticleAttractor::IsAlive()) return;
    // Only diamond flights make this sound. The token is kept because OnDestroy needs it to
    // unsubscribe, and it stays 0 when the attractor was not alive at Start.
    m_FlightToken = MasterParticleAttractor::Instance()->OnPlayParticles.Add(this, [](int kind) {
        if (kind == MasterParticleAttractor::Diamonds) PlaySfx(P_SfxID::HC_POP_ONCE);
    });
}

void CurrencyUI::OnDestroy() {
    if (m_FlightToken && MasterParticleAttractor::IsAlive()) MasterParticleAttractor::Instance()->OnPlayParticles.Remove(m_FlightToken);
    m_FlightToken = 0;
}

void CurrencyUI::OpenSettings() {
    if (ISettingsOpener* settings = Neighbours().settings) settings->OpenSettings();
    else Engine::Debug::LogWarning("[HUD] no settings to open");
}

void CurrencyUI::OpenStore(StoreSection section) {
    IStoreShortcuts* store = Neighbours().store;
    if (!store) {
        Engine::Debug::LogWarning(fmt::format("[HUD] no store to open at section {}", static_cast<int>(section)));
        return;
    }
    store->SimulatePressStoreButtonVisual();
    store->Open(section);
}

// --- Counters ---

void CurrencyUI::SetHC(int amount, bool progressive) {
    // Show stores every value it displays, so a replacing count goes on from the number on screen:
    // a count from 0 to 100 replaced at 40 by a target of 200 runs from 40 to 200.
    hcHandle.Run(this, Count(Counter::HC, amount, progressive), Engine::RoutineMode::Replace);
}

void CurrencyUI::SetSC(int amount, bool progressive) {
    scHandle.Run(this, Count(Counter::SC, amount, progressive), Engine::RoutineMode::Replace);
}

void CurrencyUI::SetRaidSC(int amount, bool progressive) {
    raidScHandle.Run(this, Count(Counter::RaidSC, amount, progressive), Engine::RoutineMode::Replace);
}

void CurrencyUI::Show(Counter which, int value) {
    switch (which) {
        case Counter::HC:
            hc = value;
            if (textHc) textHc->SetText(DV::Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(value)));
            break;
        case Counter::SC:
            sc = value;
            if (pregressSc) pregressSc->SetProgress(value, false, true, true);
            break;
        case Counter::RaidSC:
            raidSc = value;
            // Raid loot has no label here; each step is passed on to the raid neighbour, and
            // without one only raidSc changes.
            if (IRaidLoot* raid = Neighbours().raid) raid->IncrementSC(value);
            break;
    }
}

Engine::Routine CurrencyUI::Count(Counter which, int target, bool progressive) {
    const int start = which == Counter::HC ? hc : which == Counter::SC ? sc : raidSc;
    // Raid loot starts at once; the wallet counters hold until the particle flights are over.
    if (which != Counter::RaidSC) co_await Engine::Wait::Until([] { return !FlightBusy(); });
    // HC counts over any difference, while SC and raid loot jump over small ones: 100 to 104 is
    // set at once, 100 to 105 is counted. Widening to 64 bits keeps the subtraction from
    // overflowing.
    const bool counts = progressive && (which == Counter::HC || std::abs(static_cast<int64_t>(target) - start) > 4);
    if (counts) {
        float t = 0.0f;
        while (t < 1.0f) {
            // The count takes about one second whatever the distance, because t grows by elapsed
            // seconds.
            t += Engine::Time::DeltaTime();
            // The last frame usually carries t past 1, and the clamp stops the value from
            // overshooting. From 100 to 200 at t = 0.255 the value is 125.5, shown as 125. Working
            // in double also keeps a large difference from overflowing.
            const double value = start + std::clamp(t, 0.0f, 1.0f) * (static_cast<double>(target) - start);
            Show(which, static_cast<int>(value));  // toward zero
            co_await Engine::Wait::Frame();
        }
    }
    // This is the only write when the count is skipped; after a count it repeats the final value.
    Show(which, target);
    co_await Engine::Wait::Frame();
}

void CurrencyUI::ShowBar(int total, int progress, bool immediate) {
    if (!pregressSc) return;
    // The total goes in first, so that the progress call already meets the new cap.
    pregressSc->SetTotal(total, true);
    pregressSc->SetProgress(progress, immediate, true, true);
}

void CurrencyUI::ShowDice(int dice) {
    if (textDice) textDice->SetText(DV::Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(dice)));
}

// --- Epic presentations ---

void CurrencyUI::SetEpicCamera(bool enabled, bool log) {
    if (camEpicCurrencies) camEpicCurrencies->SetEnabled(enabled);
    if (log) Engine::Debug::Log(fmt::format("[WTF]: camEpicCurrencies {}", BoolText(enabled)));
}

void CurrencyUI::AppearEpicSC() {
    Engine::Debug::Log("[WTF]: AppearEpicSC ");
    Engine::Debug::Log(fmt::format("[WTF]: camEpicCurrencies {}", BoolText(true)));
    PlaySfx(P_SfxID::SC_RECEIVE);
    // Logging is off here because the camera line was already written above, before the sound.
    SetEpicCamera(true, false);
    if (epicCoins_Presentation) epicCoins_Presentation->FadeIn();
}

void CurrencyUI::AppearEpicHC() {
    SetEpicCamera(true, false);
    if (epicDiamonds_Presentation) epicDiamonds_Presentation->FadeIn();
}

void CurrencyUI::RetireEpicSC() {
    Engine::Debug::Log("[WTF]: RetireEpicSC ");
    if (!epicCoins_Presentation) return;
    // The camera stays on until the fade-out reports back, or the coins would vanish in mid-fade.
    // The callback holds a Ref and tests it, since the view may be destroyed before the fade ends.
    epicCoins_Presentation->FadeOut([self = Engine::Ref<CurrencyUI>(this)] {
        if (self) self->SetEpicCamera(false, true);
    });
}

void CurrencyUI::RetireEpicHC() {
    if (epicDiamonds_Presentation) {
        epicDiamonds_Presentation->FadeOut([self = Engine::Ref<CurrencyUI>(this)] {
            if (self) self->SetEpicCamera(false, true);
        });
    }
    // Outside the check, so the sound plays even without a presentation. For diamonds it belongs
    // to retiring, whereas the coin sound plays on appearing.
    PlaySfx(P_SfxID::HC_RECEIVE);
}

void CurrencyUI::TravelCoins(glm::vec3 screenOrigin) {
    Engine::Debug::Log(fmt::format("[WTF]: TravelCoins ({:.2f}, {:.2f}, {:.2f})", screenOrigin.x, screenOrigin.y, screenOrigin.z));
    // Queued on the handle that diamonds use too: a coin and a diamond travel requested together
    // run one after the other, each with its own camera wait and two seconds.
    worldToUIHandle.Run(this, TravelRoutine(true, screenOrigin), Engine::RoutineMode::Queue);
}

void CurrencyUI::TravelDiamonds(glm::vec3 screenOrigin) {
    worldToUIHandle.Run(this, TravelRoutine(false, screenOrigin), Engine::RoutineMode::Queue);
}

Engine::Routine CurrencyUI::TravelRoutine(bool coins, glm::vec3 screenOrigin) {
    if (coins)
        Engine::Debug::Log(fmt::format("[WTF]: _TravelCoins ({:.2f}, {:.2f}, {:.2f})", screenOrigin.x, screenOrigin.y, screenOrigin.z));
    co_await Engine::Wait::Until([] {
        ICameraHub* cameras = Neighbours().cameras;
        // Without a camera hub there is no transition to wait for, so the routine goes straight
        // on.
        return !cameras || !cameras->camInTransition();
    });
    co_await Engine::Wait::Seconds(2.0);
    // The travel ends by switching the epic camera off; only the coin variant logs it.
    SetEpicCamera(false, coins);
}

void CurrencyUI::DropCurrency(bool fromPanel, glm::vec3 worldTarget) {
    const auto& pool = fromPanel ? particlesFallFromPanel : particlesDropOverBuilding;
    if (!pool) {
        Engine::Debug::LogError(std::string("[HUD] no falling-coin template ") + (fromPanel ? "from the panel" : "over buildings"));
        return;
    }
    UIParticleCurrencyFall* coin = pool->Pick();
    // The pool may have no coin to give, and then this drop is left out.
    if (!coin) return;
    // The target is set before Play, so the fall starts with the right destination.
    coin->SetWorldspaceTarget(worldTarget);
    coin->Play();
}

void CurrencyUI::ActiveAll(bool show) {
    // Acts on the objects alone. The controller's remembered switches do not change, so its next
    // CustomStart applies them over whatever was set here.
    for (auto* container : {containerSC.Get(), containerHC.Get(), containerSettings.Get(), trickstersUI.Get()})
        if (container) container->SetActive(show);
    if (btnAddHc) btnAddHc->GetGameObject()->SetActive(show);
}

}  // namespace DV::ViewController
