/*
 * Queues spoken lines and shows them in a speech box with the matching character's name and
 * portrait. Log files the lines under the board's or the battle's context and enqueues this one
 * object; when its turn comes, OnDequeue takes the oldest lines of that context and Show opens the
 * box. The box calls back into the functions set up in Awake for the portrait, the page text,
 * simulated taps and closing.
 */
#include "src/tutorial/dialog/Dialog.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/queue/ContextQueueService.h"

namespace DV::Steps {

namespace {

// The sizes are compared first because std::equal gets no end for b. The unsigned char parameters
// matter: std::tolower is undefined for negative values.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

// Feedbacks of other kinds are left as they are, and a portrait without a RectTransform leaves the
// position feedback's target unchanged.
void AimPortraitFeedbacks(Engine::FeedbackPlayer* player, Engine::Image* portrait) {
    if (!player || !portrait) return;
    for (const auto& feedback : player->Feedbacks()) {
        if (auto* position = dynamic_cast<Engine::PositionFeedback*>(feedback.get())) {
            if (auto* rect = Engine::RectTransform::Of(portrait->GetGameObject()))
                position->SetTarget<Engine::RectTransform>(rect, [](Engine::RectTransform& r, glm::vec3 v) { r.SetAnchoredPosition3D(v); });
        } else if (auto* alpha = dynamic_cast<Engine::FloatFeedback*>(feedback.get())) {
            alpha->SetAlphaTarget(portrait);
        }
    }
}

void Dialog::Awake() {
    SingletonAsComponent::Awake();
    SpeechBox::Steps steps;
    steps.showCharacter = [this] { ShowCharacter(); };
    steps.text = [](size_t, const std::string& key) { return PageText("Dialog", key); };
    steps.extraTap = [this] {
        // Reading the flag clears it, so one simulated input counts as one tap.
        if (!simulatedInput) return false;
        simulatedInput = false;
        return true;
    };
    // A simulated tap left unused must not carry over into the next dialog.
    steps.closed = [this] { simulatedInput = false; };
    m_Box.Create(this,
                 {.box = uiAnimPlayer, .blocker = uiAnimPlayerBlockerRaycast, .feedback = feedbackPlayer, .holder = feedbackHolder,
                  .anchor = dialog, .frame = HolderContainer, .dimmer = dimmerBlack, .portraits = keyshotContainer,
                  .message = txProMessage, .typewriter = textAnimatorPlayer},
                 std::move(steps), {glm::vec3(0.5f, 0.68f, 0.0f), glm::vec3(0.5f, 0.5f, 0.0f), glm::vec3(0.5f, 0.31f, 0.0f)}, GetIdentifier());
}

std::string Dialog::GetIdentifier() const { return GetGameObject() ? GetGameObject()->GetName() : std::string("Dialog"); }

void Dialog::SetDeployPriority(::DeployPriority priority) {
    Engine::Debug::LogWarning(fmt::format("[Dialog] the deploy priority is always High; {} is ignored", static_cast<int>(priority)));
}

void Dialog::Log(PositionDialog positionDialog, std::vector<std::string> messages, std::string characterNameId) {
    // IsAlive is tested first, so without a transition controller the lines simply go to the
    // board's context.
    const bool inBattle = TransitionController::IsAlive() && TransitionController::Instance()->CurrentGameContext() == GameContext::battle;
    Context = inBattle ? GameContext::battle : GameContext::board;
    currPositionDialog = positionDialog;
    currMessages = messages;
    currCharacterId = characterNameId;
    // Good for one dialog: the flag is cleared before showing. No queue turn was taken, so there
    // is no callback to hand on.
    if (skipQueue) {
        skipQueue = false;
        Show({positionDialog, std::move(messages), std::move(characterNameId)}, nullptr);
        return;
    }
    // Each queued dialog keeps its own lines until its turn.
    m_Pending[Context].push_back({positionDialog, std::move(messages), std::move(characterNameId)});
    // Enqueued after the lines are stored, so they are already there whenever OnDequeue runs.
    ContextQueueService::Instance()->Enqueue(this);
}

// The same object is enqueued for each Log, so lines are matched to turns by order: logging A then
// B on the board shows A at the board's first turn and B at its second. With nothing pending, the
// current lines are shown again.
void Dialog::OnDequeue(std::function<void()> callback) {
    const GameContext context = ContextQueueService::IsAlive() ? ContextQueueService::Instance()->CurrentContext() : Context;
    auto& pending = m_Pending[context];
    Lines lines{currPositionDialog, currMessages, currCharacterId};
    if (!pending.empty()) {
        lines = std::move(pending.front());
        pending.pop_front();
    }
    Show(std::move(lines), std::move(callback));
}

void Dialog::Show(Lines lines, std::function<void()> callback) {
    currPositionDialog = lines.position;
    currMessages = lines.messages;
    currCharacterId = lines.character;
    // Clicks made before this dialog opened are dropped, so they cannot act on its first page.
    nextMessage = false;
    skipWriting = false;
    m_Box.Open(lines.position, std::move(lines.messages), std::move(callback));
}

void Dialog::ShowCharacter() {
    const DialogCharacter* match = nullptr;
    for (const DialogCharacter& character : characters) {
        const bool same = SameName(character.nameID, currCharacterId);
        if (same && !match) match = &character;
        // The loop runs through the whole list to hide the other portraits. If two entries share a
        // name, both portraits show, but the first gives the label and the feedback target.
        if (character.keyshot) character.keyshot->GetGameObject()->SetActive(same);
    }
    // An unknown character hides the portraits and leaves the previous name on the label.
    if (!match) return;
    if (txCharacterName) txCharacterName->SetText(match->nameID);
    AimPortraitFeedbacks(feedbackPlayer.Get(), match->keyshot.Get());
}

void Dialog::ShowBlackDimmer(bool show) {
    if (dimmerBlack) dimmerBlack->SetActive(show);
}

void Dialog::SendSimulatedInput() {
    // Ignored once the box is done, since the flag would otherwise wait and tap the next dialog.
    if (!m_Box.Done) simulatedInput = true;
}

void Dialog::Test_Alpha() {
    std::vector<std::string> pages;
    // Gives "Alpha page 1/3" to "Alpha page 3/3", which go through the same page text lookup as
    // real keys.
    for (int i = 1; i <= 3; ++i) pages.push_back(fmt::format("Alpha page {0}/{1}", i, 3));
    Log(PositionDialog::Center, std::move(pages), "Smilly");
}

void Dialog::Test_Beta() {
    std::vector<std::string> pages;
    for (int i = 1; i <= 5; ++i) pages.push_back(fmt::format("Beta page {0}/{1}", i, 5));
    Log(PositionDialog::Down, std::move(pages), "Kevin");
}

}  // namespace DV::Steps
