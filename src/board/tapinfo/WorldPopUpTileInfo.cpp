/*
 * Fills the tile information pop-up from a loosely typed argument list. InjectData unpacks the
 * arguments, has GetPopUpVisuals work out the texts, sprites, colours and header theme for the
 * tile type, then writes them to whichever widgets are assigned. The tile index is remembered in
 * currentIdx until the pop-up closes, and CompareData uses it to tell whether new arguments
 * concern the tile already shown.
 */
#include "src/board/tapinfo/WorldPopUpTileInfo.h"

#include <any>

#include <boost/describe/enum_to_string.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/ui/hud/CurrencyFormatter.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/TextCase.h"

namespace DV::ViewController {

namespace {

// any_cast matches the exact stored type, so an argument packed as a long where an int is read
// yields the fallback, just as a missing one does, and no error is raised.
template <class T>
T Arg(const PopUpArgs& args, size_t index, T fallback) {
    if (index >= args.size()) return fallback;
    if (const T* value = std::any_cast<T>(&args[index])) return *value;
    return fallback;
}

std::string Localised(const std::string& key) {
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

void SetSprite(const Engine::Ref<Engine::Image>& image, const SpriteRef& sprite) {
    if (image) image->SetSprite(sprite);
}

}  // namespace

void WorldPopUpTileInfo::FirstStart() {
    WorldPopUpComponent::FirstStart();
    currentIdx = -1;
    // Forgetting the index on closing keeps CompareData from matching a tile that is no longer on
    // show.
    if (worldPopUp) worldPopUp->OnClosingPopUp.Add(this, [this] { currentIdx = -1; });
}

// The fallback is -2 because currentIdx is -1 while nothing is shown: arguments without an index
// compare -1 with -2 and do not match.
bool WorldPopUpTileInfo::CompareData(const PopUpArgs& args) const { return currentIdx == Arg<int>(args, 2, -2); }

WorldPopUpTileInfo::BoardPopUpVisualsData WorldPopUpTileInfo::GetPopUpVisuals(TileInfoType type) const {
    BoardPopUpVisualsData data;
    data.type = type;
    // The enumerator's own name builds the language keys, so Pub reads "TileTitle_PUB"; renaming
    // an enumerator changes its keys and the theme looked up below.
    const std::string name = boost::describe::enum_to_string(type, "none");
    const std::string upper = TextCase::ToUpper(name);
    data.txInfoMessage = Localised(PREFIX_KEY_DESCRIPTION + upper);
    data.txTitle = Localised(PREFIX_KEY_TITLE + upper);
    Engine::Debug::LogVerbose("*---" + name);
    auto sprite = [type](const Engine::Ref<TypeTileImageDictionary>& table) -> SpriteRef {
        if (!table) return nullptr;
        return table->Get(type).value_or(nullptr);
    };
    data.buttonIcon = sprite(typeButtonIcons);
    data.infoIcon = sprite(typeInfoIcons);
    data.rewardIcon = sprite(typeRewardIcon);
    data.topInfo = type == TileInfoType::Empty || type == TileInfoType::HQ;
    switch (type) {
        case TileInfoType::HQ: data.buttonBGColor = "#546BFF", data.buttonFrameColor = "#6B89FF"; break;
        case TileInfoType::Pub: data.buttonBGColor = "#C891FF", data.buttonFrameColor = "#F2ABFF"; break;
        case TileInfoType::Raid: data.buttonBGColor = "#FF2323", data.buttonFrameColor = "#FF675D"; break;
        case TileInfoType::Club: data.buttonBGColor = "#FF5BC8", data.buttonFrameColor = "#FF8EE8"; break;
        default: break;
    }
    data.headerTheme = HeaderThemesProvider::Instance()->GetHeaderTheme(name);
    return data;
}

void WorldPopUpTileInfo::InjectData(const PopUpArgs& args) {
    // FirstStart sets currentIdx to -1, so it has to run before the index is stored below or it
    // would wipe it.
    EnsureStarted();
    const auto type = Arg<TileInfoType>(args, 0, TileInfoType::none);
    const bool hasIcon = Arg<bool>(args, 1, true);
    currentIdx = Arg<int>(args, 2, -1);
    const int amount = Arg<int>(args, 3, 0);
    const BoardPopUpVisualsData visuals = GetPopUpVisuals(type);

    if (objRewardContainer) objRewardContainer->SetActive(!hasIcon);
    if (imgIconInfo) imgIconInfo->GetGameObject()->SetActive(hasIcon);
    if (imgButtonBG) imgButtonBG->GetGameObject()->SetActive(type != TileInfoType::Empty);
    SetSprite(imgIconReward, visuals.rewardIcon);
    SetSprite(imgIconInfo, visuals.infoIcon);
    // A type without colours gets fully transparent ones.
    const Engine::Color bg = Engine::ColorUtility::ParseHtmlString(visuals.buttonBGColor).value_or(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    const Engine::Color frame = Engine::ColorUtility::ParseHtmlString(visuals.buttonFrameColor).value_or(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    if (imgButtonBG) imgButtonBG->SetColor(bg);
    if (imgButtonFrame) imgButtonFrame->SetColor(frame);
    SetSprite(imgButtonIcon, visuals.buttonIcon);
    if (txtRewardAmount) txtRewardAmount->SetText(CurrencyFormatter::Formatter(amount));
    if (headerTint) headerTint->SetTheme(visuals.headerTheme);
    // Both labels are blanked first because only one is written afterwards; otherwise a reused
    // pop-up could keep the previous type's text in the other.
    if (txtInfoLabelTop) txtInfoLabelTop->SetText("");
    if (txtInfoLabelBot) txtInfoLabelBot->SetText("");
    if (visuals.topInfo) {
        if (txtInfoLabelTop) txtInfoLabelTop->SetText(visuals.txInfoMessage);
    } else if (txtInfoLabelBot) {
        txtInfoLabelBot->SetText(visuals.txInfoMessage);
    }
    if (txtHeader) txtHeader->SetText(visuals.txTitle);
}

}  // namespace DV::ViewController
