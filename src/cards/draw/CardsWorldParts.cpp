/*
 * Plays the clips and the scripted flight of a drawn card, and fills card faces from their
 * catalogue entries. Starting a pick, arrival, appear, redraw or discard clip first clears that
 * part's animationDone; events in the clip, routed by name to the AnimEvent methods, set it again.
 * The flight to the hand or to a target is a routine that moves the card pivot and sets the same
 * flag itself. A redraw needs two things to meet: OnCardReroll stores the new card, and a later
 * clip event puts it on the face. The scene card and the card of other screens share FillCardFace,
 * so both show an entry alike.
 */
#include "src/cards/draw/CardsWorldParts.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/core/server/IndexedFormat.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Cards {

namespace {

// Without the language service the key itself is shown, so a text is never left blank for that
// reason.
std::string Localised(const std::string& key) {
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

// A missing image is allowed. The native size is asked for after the sprite is set, so that it
// follows the new sprite and not the one before.
void SetSprite(Engine::Image* image, const std::shared_ptr<Engine::Sprite>& sprite, bool nativeSize = false) {
    if (!image) return;
    image->SetSprite(sprite);
    if (nativeSize) image->SetNativeSize();
}

void SetText(Engine::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

}  // namespace

// Speed belongs to the state of one named clip, not to the player, so a part with several clips
// needs a call for each, as CardsWorldFrontOfCam makes for arrival and leave.
void SetClipSpeed(Engine::Animation* player, std::string_view clip, float speed) {
    if (!player) return;
    if (Engine::AnimationState* state = player->GetState(clip)) state->speed = speed;
}

// With 0 for an absent clip, a wait of this length plus kClipGraceSeconds still ends, after one
// second.
float ClipLength(const Engine::Animation* player, std::string_view clip) {
    const Engine::AnimationState* state = player ? player->GetState(clip) : nullptr;
    return state ? state->length() : 0.0f;
}

// The points are dropped in both directions: switching on must not draw a line from where the
// trail last was, and switching off must not leave the old streak hanging.
void SetTrail(Engine::TrailRenderer* trail, bool emitting) {
    if (!trail) return;
    trail->Clear();
    trail->emitting = emitting;
}

// Each view may be null and is then skipped. Only the centre icon takes its sprite's native size;
// the background and the corner icon keep the size laid out for them.
void FillCardFace(const CardFaceViews& views, const CardInfo& info) {
    SetSprite(views.background, CardSprite(info.spriteCard));
    SetSprite(views.iconCorner, CardSprite(info.spriteIconCorner));
    SetSprite(views.iconCenter, CardSprite(info.spriteIconCenterCard), true);
    if (views.name) {
        views.name->SetText(Localised(info.key_cardName));
        views.name->SetColor(info.textColor);
    }
    // Outside text as a format: only the bounded "{0}" substitution.
    SetText(views.context, Utils::FormatIndexed(Localised(info.key_cardContext), {info.AmountCard}));
    SetText(views.flavour, Localised(info.key_cardFlavour));
    // For example, a localised format "Collect {0}" with an amount of 200 is shown as "Collect
    // 200".
    SetText(views.format, Utils::FormatIndexed(Localised(info.key_cardFormat), {info.AmountCard}));
}

// --- CardsWorldDeck ---

void CardsWorldDeck::SetShown(Engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// The trail starts empty and off, which leaves switching it on to the clip's events. No clip name
// is passed to Play, while RefreshPlaybackSpeed addresses kClipDeckPick, so the player's own clip
// has to be that one for the skip speed to reach it.
void CardsWorldDeck::Play() {
    AnimEvent_DisableTrailRenderer();
    // Must come before Play: a true left from the previous draw would end the stage's wait at
    // once. If the clip cannot start, the flag stays false and the wait runs to its time limit.
    animationDone = false;
    if (!animationComp || !animationComp->Play()) Engine::Debug::LogError("[Cards] the deck has no pick clip");
}

// The strings are the event names stored in the clips. Renaming a method here is harmless, but
// changing a string cuts the link to the clip and, for the done event, leaves the stage to its
// time limit.
bool CardsWorldDeck::ReceiveAnimationEvent(const Engine::AnimationEvent& event) {
    return Engine::DispatchAnimationEvent(this, event,
                                          {{"AnimEvent_AnimationDone", &CardsWorldDeck::AnimEvent_AnimationDone},
                                           {"AnimEvent_ActivateBillboard", &CardsWorldDeck::AnimEvent_ActivateBillboard},
                                           {"AnimEvent_DisableBillboard", &CardsWorldDeck::AnimEvent_DisableBillboard},
                                           {"AnimEvent_ActivateTrailRenderer", &CardsWorldDeck::AnimEvent_ActivateTrailRenderer},
                                           {"AnimEvent_DisableTrailRenderer", &CardsWorldDeck::AnimEvent_DisableTrailRenderer}});
}

// --- CardsWorldFrontOfCam ---

void CardsWorldFrontOfCam::FollowCamera() {
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const glm::quat rotation = camera->Rotation();
    // The offset is turned by the camera's rotation, so it lies along the view. With the camera at
    // (0, 10, 0), unrotated, and a distance of 2.5 the card lands at (0, 10, 2.5).
    GetTransform()->SetPositionAndRotation(camera->Position() + rotation * glm::vec3(0.0f, 0.0f, distance), rotation);
}

void CardsWorldFrontOfCam::PlayArriveFrontOfCam() {
    GetGameObject()->SetActive(true);
    // Placed at once instead of waiting for LateUpdate, and before the trail is cleared below, so
    // the jump to the camera leaves no streak.
    FollowCamera();
    AnimEvent_DisableTrailEmmit();
    animationDone = false;
    if (!animationComp || !animationComp->Play(kClipFrontOfCam)) Engine::Debug::LogError("[Cards] the card in front of the camera has no arrival clip");
}

// animationDone is not cleared here and may still be true from the arrival, so it cannot be used
// to tell when the leave clip ends.
void CardsWorldFrontOfCam::PlayLeave() {
    GetGameObject()->SetActive(true);
    if (animationComp) animationComp->Play(kClipLeave);
}

void CardsWorldFrontOfCam::AnimEvent_EnableTrailEmmit() { SetTrail(trailRenderer.Get(), true); }

void CardsWorldFrontOfCam::AnimEvent_DisableTrailEmmit() { SetTrail(trailRenderer.Get(), false); }

bool CardsWorldFrontOfCam::ReceiveAnimationEvent(const Engine::AnimationEvent& event) {
    return Engine::DispatchAnimationEvent(this, event,
                                          {{"AnimEvent_AnimationDone", &CardsWorldFrontOfCam::AnimEvent_AnimationDone},
                                           {"AnimEvent_EnableTrailEmmit", &CardsWorldFrontOfCam::AnimEvent_EnableTrailEmmit},
                                           {"AnimEvent_DisableTrailEmmit", &CardsWorldFrontOfCam::AnimEvent_DisableTrailEmmit},
                                           {"AnimEvent_ClearTrail", &CardsWorldFrontOfCam::AnimEvent_ClearTrail}});
}

// --- CardsWorldUI ---

void CardsWorldUI::Awake() {
    // Both places are world positions taken once: FlyAway starts from the first and ResetPivot
    // returns to it. If the target moves later, PlayToMiniatures still flies to the place
    // remembered here.
    if (pivotCard) originalCardPos = pivotCard->GetTransform()->GetPosition();
    if (targetToLeave) originalTargetPos = targetToLeave->GetPosition();
    if (redrawCardController)
        m_Reload = redrawCardController->OnReloadCard.Add(this, [this](const std::string& id) { OnCardReroll(id); });
}

void CardsWorldUI::Start() { GetGameObject()->SetActive(false); }

void CardsWorldUI::OnDestroy() {
    // The listener captures this object, so it has to be gone before the object is.
    if (redrawCardController) redrawCardController->OnReloadCard.Remove(m_Reload);
}

// Runs for the first card and again for each redrawn one, so a draw with one redraw adds 2 to
// cardsShown and reports two cards taken. A card without an entry changes neither, and the old
// face stays, though currCardId already names the new card.
bool CardsWorldUI::InsertInfo(const Model::CardConfig& cardConfig) {
    currCardId = std::string(Model::TextOrEmpty(cardConfig.ID));
    CardInfo* info = cardData ? cardData->GetCardInfo(currCardId) : nullptr;
    if (!info) {
        Engine::Debug::LogError("[Cards] the card " + currCardId + " has no entry in the card catalogue");
        return false;
    }
    FillCardFace({m_CardBackground.Get(), m_CardIconCorner.Get(), m_CardIconCenter.Get(), m_TextCardName.Get(),
                  m_TextCardContext.Get(), m_TextCardFlavour.Get(), m_TextCardFormat.Get()},
                 *info);
    ++cardsShown;
    if (ICardsAnalytics* analytics = CardsNeighbours().analytics) {
        const Model::GameState* game =
            ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
        analytics->Event_TookACard(cardConfig, game ? game->PlayerAtTile : 0);
    }
    Engine::Debug::Log("##### CARD INSERT");
    return true;
}

void CardsWorldUI::PlayCardHighlight() {
    GetGameObject()->SetActive(true);
    // The flight and the discard both end by hiding the face, so it has to be shown again for the
    // next card.
    if (cardFace) cardFace->SetActive(true);
    if (getCardFX) getCardFX->SetActive(true);
    animationDone = false;
    if (!animationComp || !animationComp->Play(kClipCardsUI)) Engine::Debug::LogError("[Cards] the card face has no appear clip");
}

void CardsWorldUI::ShowCardReclaim(std::function<void(DrawAction)> callback) {
    if (actionsPanel) actionsPanel->SetActive(true);
    if (redrawCardController) redrawCardController->OpenItems(std::move(callback));
}

void CardsWorldUI::HideCardReclaim() {
    // Hides the panel alone; the dimmer, the single buttons and ButtonShowed are reset by
    // DrawCardActionsController::CloseItems.
    if (actionsPanel) actionsPanel->SetActive(false);
}

// The face still shows the old card when the clip starts; AnimEvent_StopParticlesReroll swaps it
// and sets the flag.
void CardsWorldUI::PlayRedrawCard() {
    animationDone = false;
    if (!animationComp || !animationComp->Play(kClipReroll)) Engine::Debug::LogError("[Cards] the card face has no redraw clip");
}

// A flight leaves the pivot turned, shrunk almost to nothing and near its target. Without this the
// next card would appear there.
void CardsWorldUI::ResetPivot() {
    if (!pivotCard) return;
    Engine::Transform* pivot = pivotCard->GetTransform();
    pivot->SetPosition(originalCardPos);
    pivot->SetLocalScale(glm::vec3(1.0f));
    pivot->SetEulerAngles(glm::vec3(0.0f));
}

// Moves, turns and shrinks the pivot for about one second, after an optional delay. The steps use
// the frame time alone, so the clip speed set by a skip does not shorten the flight.
Engine::Routine CardsWorldUI::FlyAway(glm::vec3 target, double waitFirst, bool doneBeforeHide) {
    animationDone = false;
    if (particles) particles->SetActive(false);
    if (waitFirst > 0.0) co_await Engine::Wait::Seconds(waitFirst);
    co_await Engine::Wait::Frame();
    ResetPivot();
    double t = 0.0;
    float angle = 0.0f;
    // The pivot is tested on each pass because it may be destroyed during the frame wait.
    while (t < 1.0 && pivotCard) {
        const float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
        Engine::Transform* pivot = pivotCard->GetTransform();
        // At t = 0.25 the card is a quarter of the way to the target and at scale 0.75. The loop
        // ends before k reaches 1, so the face is hidden just short of the target.
        pivot->SetPosition(originalCardPos + (target - originalCardPos) * k);
        pivot->SetEulerAngles(glm::vec3(0.0f, angle, 0.0f));
        pivot->SetLocalScale(glm::vec3(1.0f - k));
        // The turn grows per frame, not per second: one second at 60 frames gives 120, at 30
        // frames 60.
        angle += 2.0f;
        t += Engine::Time::DeltaTime();
        co_await Engine::Wait::Frame();
    }
    if (doneBeforeHide) animationDone = true;
    if (cardFace) cardFace->SetActive(false);
    animationDone = true;
    // Comes after the face is hidden, so the jump back to the start is not seen.
    ResetPivot();
}

void CardsWorldUI::PlayToMiniatures() {
    GetGameObject()->SetActive(true);
    // Replace ends a flight still running, so two routines never move the same pivot.
    m_Fly.Run(this, FlyAway(originalTargetPos, 0.0, false), Engine::RoutineMode::Replace);
}

void CardsWorldUI::PlayToTarget(glm::vec3 target) {
    GetGameObject()->SetActive(true);
    // With the default TimeToWait of 0.5 the card stands still for half a second first, and the
    // whole takes about 1.5 seconds.
    m_Fly.Run(this, FlyAway(target, TimeToWait, true), Engine::RoutineMode::Replace);
}

void CardsWorldUI::PlayDiscardCard() {
    animationDone = false;
    if (!animationComp || !animationComp->Play(kClipDiscard)) Engine::Debug::LogError("[Cards] the card face has no discard clip");
}

void CardsWorldUI::SetInteraction_ReclaimCard(bool allow) {
    if (redrawCardController) redrawCardController->SetInteraction_ReclaimCard(allow);
}

// Lifts the button protection that DrawCardActionsController::RerollCard put up before its
// request. The new card is only stored here; the face changes when the redraw clip next reaches
// its stop event.
void CardsWorldUI::OnCardReroll(const std::string& newCardId) {
    if (ViewController::ButtonProtectorController::IsAlive() && ViewController::ButtonProtectorController::Instance()->isProtecting())
        ViewController::ButtonProtectorController::Instance()->Unprotect();
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::CARD_REROLL, 1.0f);
    responseCompleted = true;
    newCardConfig = ServerMediation::ConfigMediationService::Instance()->GetCardConfig(newCardId);
}

// The discard clip has its own end event because it must also hide the face and put the pivot back
// for the next card, in that order.
void CardsWorldUI::AnimEvent_AnimationDiscardEnd() {
    animationDone = true;
    if (cardFace) cardFace->SetActive(false);
    ResetPivot();
}

void CardsWorldUI::AnimEvent_PlayParticles() {
    if (particles) particles->SetActive(true);
}

void CardsWorldUI::AnimEvent_PlayParticlesReroll() { AnimEvent_PlayParticles(); }

void CardsWorldUI::AnimEvent_StopParticlesReroll() {
    // Until OnCardReroll has stored the answer the event does nothing and the clip plays on; only
    // an event after that ends the redraw.
    if (!responseCompleted) return;
    // An id without a card config leaves the old face in place, but the redraw still ends.
    if (newCardConfig) InsertInfo(*newCardConfig);
    if (particles) particles->SetActive(false);
    if (animationComp) animationComp->Stop();
    animationDone = true;
    // Left true, it would let the next redraw end at its first stop event with the card of this
    // one.
    responseCompleted = false;
}

bool CardsWorldUI::ReceiveAnimationEvent(const Engine::AnimationEvent& event) {
    return Engine::DispatchAnimationEvent(this, event,
                                          {{"AnimEvent_AnimationEnd", &CardsWorldUI::AnimEvent_AnimationEnd},
                                           {"AnimEvent_AnimationDiscardEnd", &CardsWorldUI::AnimEvent_AnimationDiscardEnd},
                                           {"AnimEvent_PlayParticles", &CardsWorldUI::AnimEvent_PlayParticles},
                                           {"AnimEvent_PlayParticlesReroll", &CardsWorldUI::AnimEvent_PlayParticlesReroll},
                                           {"AnimEvent_StopParticlesReroll", &CardsWorldUI::AnimEvent_StopParticlesReroll}});
}

// --- Card_Component ---

void Card_Component::FillData(const CardInfo& cardInfo) {
    FillCardFace({m_CardBackground.Get(), m_CardIconCorner.Get(), m_CardIconCenter.Get(), m_TextCardName.Get(),
                  m_TextCardContext.Get(), m_TextCardFlavour.Get(), m_TextCardFormat.Get()},
                 cardInfo);
    // The clamp keeps the value within a byte, since converting a float outside that range is
    // undefined. Thus 0.5 becomes 127.5 and rounds to 128, and 1.2 is held at 255.
    auto channel = [](float v) { return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    contextOutline = {channel(cardInfo.textColor.r), channel(cardInfo.textColor.g), channel(cardInfo.textColor.b),
                      channel(cardInfo.textColor.a)};
}

void Card_Component::FillData(const ViewController::CardInfo& card) {
    CardData* data = CardsSystem::IsAlive() ? CardsSystem::Instance()->cardData.get() : nullptr;
    // The fallback below also serves a living catalogue that has no entry for this id.
    if (const CardInfo* info = data ? data->GetCardInfo(card.id) : nullptr) {
        FillData(*info);
        return;
    }
    SetSprite(m_CardBackground.Get(), card.spriteCard);
    SetSprite(m_CardIconCorner.Get(), card.spriteIconCorner);
    SetSprite(m_CardIconCenter.Get(), card.spriteIconCenterCard, true);
    // The texts are emptied, so a view used before does not keep the words of its previous card
    // under the new sprites.
    for (Engine::Text* text : {m_TextCardName.Get(), m_TextCardContext.Get(), m_TextCardFlavour.Get(), m_TextCardFormat.Get()})
        SetText(text, {});
}

}  // namespace DV::Cards
