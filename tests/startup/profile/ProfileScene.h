/*
 * Builds the object tree the profile tests drive, without loading a scene file. The free functions
 * create named objects carrying the components a view expects, and ProfileScene::Build joins them
 * into a board view, a profile pop-up, an avatar picker and a title picker. The pop-ups stay
 * inactive while their fields are filled and are activated together near the end, after which the
 * shared controller is given the board view. The pointers kept in ProfileScene are null until
 * Build has run, so a test must call it before using them.
 */
#pragma once
// The profile's views built in code, as the authored board scene holds them: the board avatar, the
// profile pop-up and the two pickers, opening at once (no queue). Header only.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "src/startup/avatars/AvatarPickers.h"
#include "src/startup/profile/ProfileController.h"

namespace ProfileTest {

using namespace DV::Startup;

// A null parent makes a root object. The RectTransform is added here so that later lookups find
// one, as Build does for the scroll content.
inline Engine::GameObject* Node(const std::string& name, Engine::GameObject* parent) {
    auto* object = Engine::GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
    object->AddComponent<Engine::RectTransform>();
    return object;
}

inline Engine::Button* MakeButton(const std::string& name, Engine::GameObject* parent) {
    auto* object = Node(name, parent);
    auto* image = object->AddComponent<Engine::Image>();
    auto* button = object->AddComponent<Engine::Button>();
    button->m_TargetGraphic = image;
    return button;
}

inline Engine::Text* MakeText(const std::string& name, Engine::GameObject* parent) {
    return Node(name, parent)->AddComponent<Engine::Text>();
}

// The slash is simply part of the child's name: "BoardAvatar" gets children named
// "BoardAvatar/Capo" and "BoardAvatar/Holder".
inline AvatarComp* MakeAvatar(const std::string& name, Engine::GameObject* parent) {
    auto* object = Node(name, parent);
    object->AddComponent<Engine::Image>();
    object->AddComponent<Engine::Button>();
    auto* avatar = object->AddComponent<AvatarComp>();
    avatar->imgCapo = Node(name + "/Capo", object)->AddComponent<Engine::Image>();
    avatar->imgHolder = Node(name + "/Holder", object)->AddComponent<Engine::Image>();
    return avatar;
}

// The picture hangs under the mask object while the plain avatar hangs beside it, so deactivating
// the mask hides the picture and leaves the avatar as it was.
inline AvatarSocialComp* MakeSocial(const std::string& name, Engine::GameObject* parent) {
    auto* object = Node(name, parent);
    auto* social = object->AddComponent<AvatarSocialComp>();
    social->maskContainer = Node(name + "/Mask", object);
    social->imgFBPicture = Node(name + "/Picture", social->maskContainer.Get())->AddComponent<Engine::Image>();
    social->avatar = MakeAvatar(name + "/Avatar", object);
    return social;
}

// P must be a component with the queue, gameplay and player fields set below. The pop-up comes
// back still inactive: the caller fills in the rest and activates its object.
template <class P>
P* MakePopUp(const std::string& name) {
    auto* object = Node(name, nullptr);
    object->SetActive(false);  // awakes once its authored values are set (Build activates it)
    auto* animation = object->AddComponent<UIAnimationPlayer>();
    animation->animationLifetime = 0.25f;
    auto* popUp = object->AddComponent<P>();
    popUp->useQueueOnOpen = false;
    popUp->nonGameplayPopup = true;
    popUp->player = animation;
    return popUp;
}

struct ProfileScene {
    ProfileController* controller = nullptr;
    ProfileUI* ui = nullptr;
    PopUpProfile* profile = nullptr;
    PopUpAvatarSelect* avatars = nullptr;
    PopUpUsernameSelect* titles = nullptr;

    void Build() {
        auto* board = Node("ProfileUI", nullptr);
        ui = board->AddComponent<ProfileUI>();
        ui->avatarPlayer = MakeAvatar("BoardAvatar", board);
        ui->txtPtsBoard = MakeText("BoardLevel", board);

        profile = MakePopUp<PopUpProfile>("PopUpProfile");
        auto* p = profile->GetGameObject();
        profile->btnBack = MakeButton("Back", p);
        profile->btnEditAvatar = MakeButton("EditAvatar", p);
        profile->btnEditUsername = MakeButton("EditName", p);
        // The button, both state marks and the label are all children of this object, so its
        // active flag alone shows or hides the whole control.
        profile->gameObjectSocialToggle = Node("SocialToggle", p);
        profile->btnSocialToggle = MakeButton("Toggle", profile->gameObjectSocialToggle.Get());
        profile->gameObjectSocialOn = Node("On", profile->gameObjectSocialToggle.Get());
        profile->gameObjectSocialOff = Node("Off", profile->gameObjectSocialToggle.Get());
        profile->txSocialMode = MakeText("SocialModeLabel", profile->gameObjectSocialToggle.Get());
        auto* custom = Node("Custom", p);
        auto* social = Node("Social", p);
        // Each face is a single object in its list, with that face's avatar and name parented
        // under it, so toggling the list entry carries them along. The task menu and battle
        // avatars hang from the pop-up itself and are not affected.
        profile->gameObjectsCustom = {custom};
        profile->gameObjectsSocial = {social};
        profile->imgAvatar = MakeAvatar("Avatar", custom);
        profile->imgAvatarInTaskMenu = MakeAvatar("TaskMenuAvatar", p);
        profile->imgSocialAvatar = MakeSocial("SocialAvatar", social);
        profile->imgSocialAvatarInTaskMenu = MakeSocial("TaskMenuSocial", p);
        profile->imgSocialAvatarBattle = MakeSocial("BattleSocial", p);
        profile->txUsername = MakeText("Username", custom);
        profile->txSocialUsername = MakeText("SocialUsername", social);
        profile->txBoardScore = MakeText("BoardScore", p);
        profile->txCaposScore = MakeText("CaposScore", p);
        ui->popUpProfile = profile;

        avatars = MakePopUp<PopUpAvatarSelect>("PopUpAvatarSelect");
        auto* a = avatars->GetGameObject();
        avatars->imgAvatarEdit = MakeAvatar("Preview", a);
        avatars->btnSaveAvatar = MakeButton("Save", a);
        avatars->btnBack = MakeButton("Back", a);
        avatars->btnCurrentAvatar = MakeButton("Current", a);
        auto* scroll = Node("Scroll", a);
        auto* content = Node("Content", scroll);
        auto* rect = scroll->AddComponent<Engine::ScrollRect>();
        // Must be the same object as scrollContent below, so that the picker and the ScrollRect
        // work on one content area.
        rect->m_Content = content->GetComponent<Engine::RectTransform>();
        avatars->scroller = scroll->AddComponent<Engine::ScrollSnap>();
        avatars->scrollContent = content;
        avatars->pager = Node("Pager", a);
        auto* page = Node("PageTemplate", a);
        auto* filler = page->AddComponent<PageAvatars>();
        // The template carries a full page of slots. At six a page they are Slot0 to Slot5, and 13
        // owned avatars fill three pages showing 6, 6 and 1.
        for (int i = 0; i < PopUpAvatarSelect::maxPerPage; ++i)
            filler->slots.emplace_back(MakeAvatar("Slot" + std::to_string(i), page));
        // A template stays inactive so that it is not itself seen as a page; the toggle and title
        // item templates below are treated the same way.
        page->SetActive(false);
        avatars->prefabPage = page;
        auto* toggle = Node("ToggleTemplate", a);
        toggle->AddComponent<Engine::Toggle>();
        toggle->SetActive(false);
        avatars->prefabToogle = toggle;
        ui->popUpAvatarSelect = avatars;

        titles = MakePopUp<PopUpUsernameSelect>("PopUpUsernameSelect");
        auto* t = titles->GetGameObject();
        titles->btnSaveTitle = MakeButton("Save", t);
        titles->btnBack = MakeButton("Back", t);
        titles->scrollerA = Node("ColumnA", t)->AddComponent<Engine::VerticalSnapScroller>();
        titles->scrollerB = Node("ColumnB", t)->AddComponent<Engine::VerticalSnapScroller>();
        titles->scrollerC = Node("ColumnC", t)->AddComponent<Engine::VerticalSnapScroller>();
        auto* item = Node("ItemTemplate", t);
        auto* selectable = item->AddComponent<TitleSelectable>();
        selectable->imgFocused = Node("Focused", item);
        selectable->imgUnfocused = Node("Unfocused", item);
        selectable->txtLabel = MakeText("Label", item);
        item->SetActive(false);
        titles->prefabItem = item;
        ui->popUpUsernameSelect = titles;

        // Runs only after every field and every link from the board view is set, since activation
        // is what awakes the pop-ups. The casts give the braced list one element type, which the
        // loop needs because the three pop-ups are of different classes.
        for (PopUp* popUp : {static_cast<PopUp*>(profile), static_cast<PopUp*>(avatars), static_cast<PopUp*>(titles)})
            popUp->GetGameObject()->SetActive(true);
        // The controller is a shared instance, so each Build points it at the newly built view.
        // The fixture calls CustomStart only after this.
        controller = ProfileController::Instance();
        controller->profileUI = ui;
    }
};

}  // namespace ProfileTest
