#pragma once
// The two pickers of the profile. PopUpAvatarSelect offers the configured avatars of the capos the
// player owns on swipeable pages of 6 (one pager toggle per page) with a preview of the chosen one;
// PopUpUsernameSelect offers three endless columns of title keywords, one keyword from each making
// the title. Both hand the choice to the profile controller, which sends it only when the profile
// changed, and return to the profile pop-up through it. The title columns start on the cached
// profile's titles, so saving without touching a column keeps that column's keyword.

#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "src/startup/profile/AvatarWidgets.h"
#include "src/startup/profile/ProfileSeams.h"
#include "src/ui/popups/PopUp.h"

namespace DV::Startup {

class PopUpAvatarSelect;

class PageAvatars : public Engine::Component {
public:
    PopUpAvatarSelect* popManager = nullptr;
    std::vector<Engine::Ref<AvatarComp>> slots;  // the avatar widgets among the children when empty

    // The slots in order take the keys; slots past the last key are hidden.
    void FillPage(const std::vector<std::string>& keys);

protected:
    void Awake() override;
};
DV_RECORD(PageAvatars, slots)

class PopUpAvatarSelect : public AnimatedPopUp, public IAvatarPicker {
public:
    static constexpr int maxPerPage = 6;

    Engine::Ref<AvatarComp> imgAvatarEdit;
    Engine::Ref<Engine::Button> btnSaveAvatar, btnBack, btnCurrentAvatar;
    Engine::Ref<Engine::ScrollSnap> scroller;
    Engine::Ref<Engine::GameObject> pager;          // parent of the page toggles
    Engine::Ref<Engine::GameObject> prefabPage;     // a PageAvatars
    Engine::Ref<Engine::GameObject> prefabToogle;   // a page toggle
    Engine::Ref<Engine::GameObject> scrollContent;

    std::string avatarKeySelected, avatarOldKey;
    std::vector<std::string> avatarsKeys;      // offered
    std::vector<std::string> avatarsObtained;  // owned capo ids
    std::vector<Engine::Ref<Engine::GameObject>> pages, toggles;
    int initIndex = 0;

    void ReloadAvatars(const std::vector<std::string>& ownedCapoIds) override;
    void OnClickImage(AvatarComp* slot);
    bool Filtered() const { return m_Filtered; }

protected:
    void Start() override;

private:
    static Engine::Routine SetUpRoutine(PopUpAvatarSelect* self);
    void Filter();
    void CleanPages();
    void CreatePage(int start);
    void ShowPreview(const std::string& key);

    bool m_Filtered = false;
};
DV_RECORD(PopUpAvatarSelect, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player,
          imgAvatarEdit, btnSaveAvatar, btnBack, btnCurrentAvatar, scroller, pager, prefabPage, prefabToogle,
          scrollContent)

class TitleSelectable : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> imgFocused, imgUnfocused;
    Engine::Ref<Engine::Text> txtLabel;
    std::string txtKey;

    void SetText(const std::string& key);
    void Focused(bool focused);
    bool IsFocused() const { return m_Focused; }

private:
    bool m_Focused = false;
};
DV_RECORD(TitleSelectable, imgFocused, imgUnfocused, txtLabel)

class PopUpUsernameSelect : public AnimatedPopUp {
public:
    static constexpr double CentreDelay = 0.1;

    Engine::Ref<Engine::VerticalSnapScroller> scrollerA, scrollerB, scrollerC;
    Engine::Ref<Engine::GameObject> centerSelector;
    Engine::Ref<Engine::Button> btnSaveTitle, btnBack;
    Engine::Ref<Engine::GameObject> prefabItem;  // a TitleSelectable

    std::string keyT1, keyT2, keyT3;
    std::vector<std::string> titles_A, titles_B, titles_C;
    std::vector<Engine::Ref<TitleSelectable>> comps_A, comps_B, comps_C;
    std::vector<Engine::Ref<TitleSelectable>> allComps;
    std::vector<std::string> allTitles;
    bool ControllersCreated = false;

    // Centres each column on the cached profile's title (position 1 when the title is not listed).
    void AutoFocus();
    void PopInVisuals() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Column;
    Column ColumnAt(int index);
    void CreateColumns();
    void TakeSavedTitles();
    void OnFocusChanged(int column, int index);
    void Relocalise();
    static Engine::Routine CentreLater(PopUpUsernameSelect* self);

    Engine::Ref<TitleSelectable> oldFocused_A, oldFocused_B, oldFocused_C;
    Engine::EventToken m_LanguageToken{};
};
DV_RECORD(PopUpUsernameSelect, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player,
          scrollerA, scrollerB, scrollerC, centerSelector, btnSaveTitle, btnBack, prefabItem)

}  // namespace DV::Startup
