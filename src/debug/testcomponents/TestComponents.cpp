/*
 * Runs small scene helpers that exercise features by hand or take stock of what a scene uses. The
 * promise harness turns key presses into registered promises and mirrors them in its own list,
 * which both cancelling and expiry trim by key. The pop-up pair drives open and close requests
 * from keys and derives the open state from animation progress. The finders first gather
 * components, then reduce them to distinct ids or fonts.
 */
#include "src/debug/testcomponents/TestComponents.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "src/board/construction/BoardCreator.h"
#include "src/core/model/DateText.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::DevDebug {

using Engine::Input;
using Engine::KeyCode;

// --- TEMPFakePromises ---

void TEMPFakePromises::Update() {
    if (Input::GetKeyDown(KeyCode::Q)) CreatePromise("Pro1", 10, " // Promise1 created");
    if (Input::GetKeyDown(KeyCode::W)) CreatePromise("Pro2", 15, " // Promise2 created");
    if (Input::GetKeyDown(KeyCode::E)) PrintStatus();
    // Only empties this list: unlike R, it does not call CancelPromise on the entries.
    if (Input::GetKeyDown(KeyCode::C)) promises.clear();
    if (Input::GetKeyDown(KeyCode::R)) Cancel2();
}

void TEMPFakePromises::CreatePromise(const std::string& key, int seconds, const std::string& note) {
    const std::string when = Model::FormatRoundTrip(Engine::Clock::UtcNow() + std::chrono::seconds(seconds));
    // The callback can fire after this component is destroyed, so it holds a weak reference and
    // does nothing once that yields null.
    Engine::Ref<TEMPFakePromises> life(this);
    auto promise = std::make_shared<Promise>(Model::PromiseType::none, key, when, [life](const std::string& expired) {
        if (TEMPFakePromises* self = life.Get()) self->OnExpired(expired);
    });
    // Registered before the push below, because the move there leaves the local pointer empty.
    Promise::RunPromise(key, promise);
    promises.push_back({key, std::move(promise)});
    Show(note);
}

void TEMPFakePromises::PrintStatus() {
    for (const Entry& entry : promises) Show("Promise Status: " + std::to_string(Promise::GetStatus(entry.key)));
}

void TEMPFakePromises::Cancel1() { Cancel(0); }
void TEMPFakePromises::Cancel2() { Cancel(1); }

void TEMPFakePromises::Cancel(size_t index) {
    if (index >= promises.size()) return;
    // Copied, not referenced: the erase below destroys the entry that owns this string, and the
    // message still needs it.
    const std::string key = promises[index].key;
    if (promises[index].promise) promises[index].promise->CancelPromise();
    std::erase_if(promises, [&key](const Entry& e) { return e.key == key; });
    Show(" // Cancel: " + key);
}

// Called by a promise's expiry callback. Entries are matched by key, so pressing Q twice and
// letting one expire drops both "Pro1" entries.
void TEMPFakePromises::OnExpired(const std::string& key) {
    std::erase_if(promises, [&key](const Entry& e) { return e.key == key; });
    Show(">>> Remove: " + key);
}

void TEMPFakePromises::DeleteDebugText() {
    debugText.clear();
    if (textDebug) textDebug->SetText(debugText);
}

void TEMPFakePromises::Show(const std::string& text) {
    Engine::Debug::Log("[TEMPFakePromises] " + text);
    debugText += text + "\n";
    if (textDebug) textDebug->SetText(debugText);
}

// --- TestPopuo ---

void TestPopuo::Awake() {
    // Set ahead of the base Awake so that the base set-up already sees the flag.
    useQueueOnOpen = true;
    PopUp::Awake();
}

void TestPopuo::Start() {
    if (closeBtn) closeBtn->onClick.Add(this, [this] { Close(); });
}

// Halfway through the animation, at 0.5, this and IsClosed are both false; only the ends, 1 and 0,
// settle the state. With no animation player the pop-up counts as closed and cannot be closed.
bool TestPopuo::CanBeClosed() { return uiAnimation && uiAnimation->GetProgress01() >= 1.0f; }
bool TestPopuo::IsClosed() { return !uiAnimation || uiAnimation->GetProgress01() <= 0.0f; }
void TestPopuo::PopInVisuals() {
    if (uiAnimation) uiAnimation->PlayForward();
}
void TestPopuo::PopOutVisuals() {
    if (uiAnimation) uiAnimation->PlayBackwards();
}

// --- TesTrigger ---

void TesTrigger::Update() {
    if (Input::GetKeyDown(KeyCode::A) && popupA) popupA->Open();
    if (Input::GetKeyDown(KeyCode::S) && popupB) popupB->Open();
    if (Input::GetKeyDown(KeyCode::D) && popupC) popupC->Open();
    if (Input::GetKeyDown(KeyCode::Space)) {
        // B is requested while A has not yet been told to close, which exercises the overlap of
        // the two.
        if (popupB) popupB->Open();
        if (popupA) popupA->Close();
    }
}

// --- TEMPAudioTrigger ---

void TEMPAudioTrigger::Start() {
    m_Token = Construction::BoardCreator::Instance()->OnBoardCreated.Add(this, [] {
        if (QRV::Audio::AudioManager::IsAlive())
            QRV::Audio::AudioManager::Instance()->PlayMusic(QRV::Audio::MusicID::Loop_Board_Gameplay, false, false, false, 0, 1.0f);
    });
}

void TEMPAudioTrigger::OnDestroy() {
    // The creator may be gone before this component at teardown, so it is asked for only while
    // alive. A zero token means there is no subscription to remove.
    if (m_Token && Construction::BoardCreator::IsAlive()) Construction::BoardCreator::Instance()->OnBoardCreated.Remove(m_Token);
    m_Token = 0;
}

// --- DisableInBuild ---

void DisableInBuild::Awake() { GetGameObject()->SetActive(false); }

// --- AudioSuscribeToUIButtonFinder ---

void AudioSuscribeToUIButtonFinder::FindComponents() {
    buttons = Engine::Object::FindObjectsOfType<QRV::Audio::AudioSuscribeToUIButton>(true);
    interfaces = Engine::Object::FindObjectsOfType<QRV::Audio::AudioPlaySFXInterface>(true);
    enumsUsed.clear();
    // The linear search keeps first-seen order, buttons before interfaces: ids A, B, A on buttons
    // and B, C on an interface give A, B, C.
    auto add = [this](QRV::Audio::P_SfxID id) {
        if (std::find(enumsUsed.begin(), enumsUsed.end(), id) == enumsUsed.end()) enumsUsed.push_back(id);
    };
    for (const auto* button : buttons) add(button->m_SFXID);
    for (const auto* sfx : interfaces)
        for (QRV::Audio::P_SfxID id : sfx->m_IDs) add(id);
    Engine::Debug::Log("[AudioSuscribeToUIButtonFinder] " + std::to_string(enumsUsed.size()) + " sound-effect ids in use");
}

// --- FontFinder ---

void FontFinder::FindTexts() {
    texts = Engine::Object::FindObjectsOfType<Engine::Text>(true);
    tmpTexts = Engine::Object::FindObjectsOfType<Engine::RichText>(true);
}

// Works on the lists FindTexts filled and dereferences their raw pointers, so run FindTexts again
// first whenever texts may have been destroyed.
void FontFinder::FilterFonts() {
    // Generic because the two lists hold different text types; both are read through their common
    // TextGraphic base.
    auto group = [](const auto& list, std::vector<std::shared_ptr<Engine::Font>>& distinct, std::vector<FontRange>& ranges) {
        distinct.clear();
        ranges.clear();
        for (Engine::TextGraphic* text : list) {
            const std::shared_ptr<Engine::Font>& font = text->GetFont();
            auto it = std::find_if(ranges.begin(), ranges.end(), [&font](const FontRange& r) { return r.font == font; });
            if (it == ranges.end()) {
                // Both lists grow together, so distinct[i] is always the font of ranges[i]. Texts
                // using F, null, F give two groups, of two texts and one.
                distinct.push_back(font);
                ranges.push_back({font, {}});
                // The push may have reallocated the vector, so the iterator is taken afresh.
                it = ranges.end() - 1;
            }
            it->range.push_back(text);
        }
    };
    group(texts, fonts, fontRange);
    group(tmpTexts, tmpFonts, fontAssetRange);
}

}  // namespace DV::DevDebug
