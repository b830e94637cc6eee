#pragma once
// The parts of the draw scene. CardsWorldDeck is the deck on the board, whose pick clip throws a
// card; CardsWorldFrontOfCam the card arriving in front of the camera; CardsWorldUI the card face on
// screen with its appear, redraw and discard clips, the action buttons and the fly into the hand;
// Card_Component the same face for other screens. Each clip tells its end through an event that sets
// the part's animationDone; the stage that waits for it also gives up on its own (CardsWorldController).

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "src/cards/draw/CardData.h"
#include "src/cards/draw/DrawCardActionsController.h"
#include "src/core/model/configs/CardConfigs.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::Cards {

// Clip names whose speed the skip gesture changes.
constexpr const char* kClipDeckPick = "Clip_Cards_DeckPick";
constexpr const char* kClipFrontOfCam = "Clip_Cards_FrontOfCam";
constexpr const char* kClipLeave = "Clip_Cards_Leave";
constexpr const char* kClipCardsUI = "Clip_Cards_UI";
constexpr const char* kClipReroll = "Clip_Cards_Reroll";
constexpr const char* kClipDiscard = "Clip_Cards_Discard";

// The playback speed of a named clip of a player (nothing when it has no such clip).
void SetClipSpeed(Engine::Animation* player, std::string_view clip, float speed);
// The length of a named clip, 0 when absent.
float ClipLength(const Engine::Animation* player, std::string_view clip);

// Clears a trail and switches its emission on or off (nothing without one).
void SetTrail(Engine::TrailRenderer* trail, bool emitting);

class CardsWorldDeck : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    Engine::Ref<Engine::Animation> animationComp;
    Engine::Ref<Engine::GameObject> billboardCard;  // the thrown card, turned to the camera
    Engine::Ref<Engine::TrailRenderer> trailRenderer;
    Engine::Ref<Engine::Transform> deckMesh;
    bool animationDone = false;

    Engine::Transform* deckTransform() const { return deckMesh.Get(); }
    void Play();
    void RefreshPlaybackSpeed(float speed) { SetClipSpeed(animationComp.Get(), kClipDeckPick, speed); }

    void AnimEvent_AnimationDone() { animationDone = true; }
    void AnimEvent_ActivateBillboard() { SetShown(billboardCard.Get(), true); }
    void AnimEvent_DisableBillboard() { SetShown(billboardCard.Get(), false); }
    void AnimEvent_ActivateTrailRenderer() { SetTrail(trailRenderer.Get(), true); }
    void AnimEvent_DisableTrailRenderer() { SetTrail(trailRenderer.Get(), false); }
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;

private:
    static void SetShown(Engine::GameObject* object, bool shown);
};
DV_RECORD(CardsWorldDeck, animationComp, billboardCard, trailRenderer, deckMesh)

// While shown it keeps `distance` units ahead of the main camera, turned as the camera is.
class CardsWorldFrontOfCam : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    Engine::Ref<Engine::Animation> animationComp;
    Engine::Ref<Engine::TrailRenderer> trailRenderer;
    Engine::Ref<Engine::SpriteRenderer> spriteIcon;
    float distance = 2.5f;
    bool animationDone = false;

    void PlayArriveFrontOfCam();
    void PlayLeave();
    void CardOff() { GetGameObject()->SetActive(false); }
    void InsertInfo(const Model::CardConfig&) {}
    void RefreshPlaybackSpeed(float speed) {
        SetClipSpeed(animationComp.Get(), kClipFrontOfCam, speed);
        SetClipSpeed(animationComp.Get(), kClipLeave, speed);
    }

    void AnimEvent_AnimationDone() { animationDone = true; }
    void AnimEvent_EnableTrailEmmit();
    void AnimEvent_DisableTrailEmmit();
    void AnimEvent_ClearTrail() {
        if (trailRenderer) trailRenderer->Clear();
    }
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;
    // Puts it in front of the main camera (nothing without one).
    void FollowCamera();
    std::optional<double> UpdateDueIn() const override { return 0.0; }

protected:
    void Awake() override { GetGameObject()->SetActive(false); }
    void LateUpdate() override { FollowCamera(); }
};
DV_RECORD(CardsWorldFrontOfCam, animationComp, trailRenderer, spriteIcon, distance)

// Fills a card view from its catalogue entry: sprites, then the localised name in the card's colour,
// context and format with the amount, flavour.
struct CardFaceViews {
    Engine::Image *background = nullptr, *iconCorner = nullptr, *iconCenter = nullptr;
    Engine::Text *name = nullptr, *context = nullptr, *flavour = nullptr, *format = nullptr;
};
void FillCardFace(const CardFaceViews& views, const CardInfo& info);

class CardsWorldUI : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    Engine::Ref<Engine::Animation> animationComp;
    Engine::Ref<Engine::GameObject> particles;  // shown while they play
    Engine::Ref<Engine::RectTransform> pivotCard;
    std::shared_ptr<CardData> cardData;
    Engine::Ref<Engine::Transform> targetToLeave;
    Engine::Ref<DrawCardActionsController> redrawCardController;
    Engine::Ref<Engine::GameObject> getCardFX;
    Engine::Ref<Engine::GameObject> cardFace;  // the face and its texts, shown from the face stage to the end
    Engine::Ref<Engine::GameObject> actionsPanel;
    Engine::Ref<Engine::Image> m_CardBackground, m_CardIconCorner, m_CardIconCenter;
    Engine::Ref<Engine::Text> m_TextCardName, m_TextCardContext, m_TextCardFlavour, m_TextCardFormat;
    float TimeToWait = 0.5f;

    std::string currCardId;
    bool animationDone = false;
    glm::vec3 originalCardPos{0.0f}, originalTargetPos{0.0f};
    bool responseCompleted = false;
    Model::Ref<Model::CardConfig> newCardConfig;
    // Cards shown (each took-a-card event), for the record.
    int cardsShown = 0;

    // False when the card has no catalogue entry (logged): nothing is shown.
    bool InsertInfo(const Model::CardConfig& cardConfig);
    void PlayCardHighlight();
    void ShowCardReclaim(std::function<void(DrawAction)> callback);
    void HideCardReclaim();
    void PlayRedrawCard();
    void PlayToMiniatures();
    void PlayToTarget(glm::vec3 target);
    void PlayDiscardCard();
    void SetInteraction_ReclaimCard(bool allow);
    bool ReclaimButtonShowed() const { return redrawCardController && redrawCardController->ButtonShowed; }
    void RefreshPlaybackSpeed(float speed) { SetClipSpeed(animationComp.Get(), kClipCardsUI, speed); }
    void OnCardReroll(const std::string& newCardId);

    void AnimEvent_AnimationEnd() { animationDone = true; }
    void AnimEvent_AnimationDiscardEnd();
    void AnimEvent_PlayParticles();
    void AnimEvent_PlayParticlesReroll();
    void AnimEvent_StopParticlesReroll();
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;
    float ClipSeconds(std::string_view clip) const { return ClipLength(animationComp.Get(), clip); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine FlyAway(glm::vec3 target, double waitFirst, bool doneBeforeHide);
    void ResetPivot();
    Engine::RoutineHandle m_Fly;
    Engine::EventToken m_Reload = 0;
};
DV_RECORD(CardsWorldUI, animationComp, particles, pivotCard, cardData, targetToLeave, redrawCardController, getCardFX, cardFace,
          actionsPanel, m_CardBackground, m_CardIconCorner, m_CardIconCenter, m_TextCardName, m_TextCardContext,
          m_TextCardFlavour, m_TextCardFormat, TimeToWait)

// The full card face of other screens (the reward reveal's single card).
class Card_Component : public ViewController::ICardComponent {
public:
    Engine::Ref<Engine::Image> m_CardBackground, m_CardIconCorner, m_CardIconCenter;
    Engine::Ref<Engine::Text> m_TextCardName, m_TextCardContext, m_TextCardFlavour, m_TextCardFormat;
    // The context text's outline colour (the card's colour, as 8-bit channels).
    Engine::Color32 contextOutline{255, 255, 255, 255};

    void FillData(const CardInfo& cardInfo);
    // The reveal's card: the whole face from the cards' catalogue entry of that id; without one
    // (no cards' catalogue alive) the reveal's sprites and no texts.
    void FillData(const ViewController::CardInfo& card) override;
};
DV_RECORD(Card_Component, m_CardBackground, m_CardIconCorner, m_CardIconCenter, m_TextCardName, m_TextCardContext,
          m_TextCardFlavour, m_TextCardFormat)

}  // namespace DV::Cards
