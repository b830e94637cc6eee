/*
 * Puts a DialogPackage on screen through one SpeechBox. Awake hands the box its parts and the
 * steps that differ, then offers the component to the tutorial service as its tips box. Log stores
 * the package, remembers the drag switches, turns them off and opens the box, which calls back
 * into ShowCharacter, ShowPage and Closed as it goes. These steps read currentDialogPack and the
 * cached switches, so both have to be in place before Open.
 */
#include "src/tutorial/dialog/TutoralDialogSystem.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/tutorial/dialog/Dialog.h"

namespace DV::Steps {

namespace {

// Kept outside the component, so the switches can be installed before an instance exists. Each
// function may be empty, and the callers test for it.
TipsBoxDrags g_Drags;

}  // namespace

std::shared_ptr<Engine::Sprite> TutorialSampleSpriteDictionary::Get(DialogSampleIcon icon) const {
    for (const SampleSprite& entry : entries)
        if (entry.icon == icon) return entry.sprite;
    return nullptr;
}

void TutoralDialogSystem::SetDrags(TipsBoxDrags drags) { g_Drags = std::move(drags); }

void TutoralDialogSystem::Awake() {
    SingletonAsComponent::Awake();
    SpeechBox::Steps steps;
    steps.showCharacter = [this] { ShowCharacter(); };
    steps.text = [this](size_t, const std::string& key) { return DebugTest ? key : PageText("TutoralDialogSystem", key); };
    steps.showPage = [this](size_t page) { ShowPage(page); };
    steps.closed = [this] { Closed(); };
    m_Box.Create(this,
                 {.box = uiAnimPlayer, .blocker = uiAnimPlayerBlockerRaycast, .feedback = feedbackPlayer, .holder = feedbackHolder,
                  .anchor = dialogAnchor, .frame = HolderContainer, .dimmer = dimmerBlack, .portraits = {},
                  .message = txProMessage, .typewriter = textAnimatorPlayer},
                 std::move(steps), {UP_POSITION, CENTER_POSITION, DOWN_POSITION}, "TutoralDialogSystem");
    if (holderExample) holderExample->SetActive(false);
    ServerMediation::TutorialService::Instance()->SetTipsBox(this);
}

void TutoralDialogSystem::OnDestroy() {
    if (ServerMediation::TutorialService::IsAlive()) ServerMediation::TutorialService::Instance()->SetTipsBox(nullptr);
    SingletonAsComponent::OnDestroy();
}

void TutoralDialogSystem::Log(const DialogPackage& dialogPackage, std::function<void()> callback) {
    currentDialogPack = dialogPackage;
    // Both switches are read before they are turned off below, or the cache would hold false. With
    // no function installed, the carousel counts as off and the camera as on.
    CacheCardsDragEnable = g_Drags.CarousellDragEnabled && g_Drags.CarousellDragEnabled();
    // The board camera's drag is given back as it was: a screen that had it off (the guardians
    // arena, a battle) keeps it off.
    CacheCamDragEnable = !g_Drags.CamDragEnabled || g_Drags.CamDragEnabled();
    if (g_Drags.EnableCamDrag) g_Drags.EnableCamDrag(false);
    if (g_Drags.EnableCarousellDrag) g_Drags.EnableCarousellDrag(false);
    if (dimmerBlack) dimmerBlack->SetActive(true);
    // A package with none turns every backdrop off, even an entry whose own typeID is none.
    for (const DimmerRef& backdrop : dimmers) {
        if (backdrop.dimmer) backdrop.dimmer->GetGameObject()->SetActive(dialogPackage.dimmerType != DialogDimmerType::none && backdrop.typeID == dialogPackage.dimmerType);
    }
    m_Box.Open(dialogPackage.positionDialog, dialogPackage.messageKeys, std::move(callback));
}

void TutoralDialogSystem::ShowCharacter() {
    const DialogCharacterRef* match = nullptr;
    // There is no break on a match, because the loop also has to hide the portraits of the other
    // characters. If two entries share a name, both show, and the first supplies the name and the
    // feedback target.
    for (const DialogCharacterRef& character : characters) {
        const bool same = character.nameID == currentDialogPack.character;
        if (same && !match) match = &character;
        if (character.keyshot) character.keyshot->GetGameObject()->SetActive(same);
    }
    if (!match) return;
    // The shown name is the enumerator's own identifier, Kevin for CharacterName::Kevin, so
    // renaming an enumerator changes the text on screen.
    if (txCharacterName) txCharacterName->SetText(std::string(boost::describe::enum_to_string(match->nameID, "")));
    AimPortraitFeedbacks(feedbackPlayer.Get(), match->keyshot.Get());
}

void TutoralDialogSystem::ShowPage(size_t page) {
    const auto& icons = currentDialogPack.sampleIcons;
    // An icon list shorter than the pages is allowed: with 5 pages and 3 icons, pages 3 and 4 get
    // none and the holder is hidden.
    const DialogSampleIcon icon = page < icons.size() ? icons[page] : DialogSampleIcon::none;
    std::shared_ptr<Engine::Sprite> picture = icon == DialogSampleIcon::none ? nullptr : samplesSprites.Get(icon);
    if (holderExample) holderExample->SetActive(picture != nullptr);
    if (picture && imageExample) {
        imageExample->SetSprite(picture);
        imageExample->SetNativeSize();
    }
}

void TutoralDialogSystem::Closed() {
    if (g_Drags.EnableCamDrag) g_Drags.EnableCamDrag(CacheCamDragEnable);
    if (g_Drags.EnableCarousellDrag) g_Drags.EnableCarousellDrag(CacheCardsDragEnable);
    if (dimmerBlack) dimmerBlack->SetActive(false);
    if (holderExample) holderExample->SetActive(false);
}

void TutoralDialogSystem::Test_Alpha() {
    DialogPackage package{.character = CharacterName::Smilley, .dimmerType = DialogDimmerType::bottom, .positionDialog = PositionDialog::Down};
    for (int i = 1; i <= 3; ++i) {
        package.messageKeys.push_back(fmt::format("Alpha page {0}/{1}", i, 3));
        package.sampleIcons.push_back(DialogSampleIcon::none);
    }
    // The messages here are plain text, not language keys, so the lookup has to be bypassed before
    // the pages are shown.
    DebugTest = true;
    Log(package, [] { Engine::Debug::Log("Finish dialog ALPHA"); });
}

void TutoralDialogSystem::Test_Beta() {
    DialogPackage package{.character = CharacterName::Kevin, .dimmerType = DialogDimmerType::full, .positionDialog = PositionDialog::Down};
    // i counts from 1 and pages from 0: i = 3 puts lobbyDefense on page 2, and i = 4 puts defense
    // on page 3.
    for (int i = 1; i <= 5; ++i) {
        package.messageKeys.push_back(fmt::format("Beta page {0}/{1}", i, 5));
        package.sampleIcons.push_back(i == 3 ? DialogSampleIcon::lobbyDefense : i == 4 ? DialogSampleIcon::defense : DialogSampleIcon::none);
    }
    DebugTest = true;
    Log(package, [] { Engine::Debug::Log("Finish dialog BETA"); });
}

}  // namespace DV::Steps
