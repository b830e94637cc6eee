#pragma once
// The tile information pop-up's content: what a tile without a building pop-up does (HQ, Pub, Raid,
// Club, Empty). Title "TileTitle_" and description "TileDesc_" + the type's upper-case name, the
// type's icons and colours, and for the tiles that pay a landing reward the amount instead of an icon.
// Arguments: [TileInfoType, bool info icon shown, int tile index, int amount].

#include <string>

#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphic.h"
#include "src/board/look/HeaderThemesProvider.h"
#include "src/board/look/HeaderTint.h"
#include "src/board/worldpopup/WorldPopUp.h"
#include "src/ui/widgets/LookupTables.h"

namespace DV::ViewController {

class WorldPopUpTileInfo : public WorldPopUpComponent {
public:
    static constexpr const char* PREFIX_KEY_DESCRIPTION = "TileDesc_";
    static constexpr const char* PREFIX_KEY_TITLE = "TileTitle_";

    struct BoardPopUpVisualsData {
        TileInfoType type = TileInfoType::none;
        std::string txInfoMessage, txTitle;
        std::string buttonFrameColor, buttonBGColor;
        bool topInfo = false;
        SpriteRef holder, buttonIcon, infoIcon, rewardIcon;
        HeaderTheme headerTheme;
    };

    // --- Authored ---
    Engine::Ref<TypeTileImageDictionary> typeButtonIcons, typeInfoIcons, typeRewardIcon;
    Engine::Ref<Engine::Image> imgIconInfo, imgButtonBG, imgButtonFrame, imgButtonIcon, imgIconReward;
    Engine::Ref<HeaderTint> headerTint;
    Engine::Ref<Engine::Text> txtHeader, txtRewardAmount, txtInfoLabelTop, txtInfoLabelBot;
    Engine::Ref<Engine::GameObject> objRewardContainer;

    int currentIdx = -1;

    void InjectData(const PopUpArgs& args) override;
    bool CompareData(const PopUpArgs& args) const override;
    BoardPopUpVisualsData GetPopUpVisuals(TileInfoType type) const;

protected:
    void FirstStart() override;
};
DV_RECORD(WorldPopUpTileInfo, btnClose, typeButtonIcons, typeInfoIcons, typeRewardIcon, imgIconInfo, imgButtonBG, imgButtonFrame,
          imgButtonIcon, imgIconReward, headerTint, txtHeader, txtRewardAmount, txtInfoLabelTop, txtInfoLabelBot, objRewardContainer)

}  // namespace DV::ViewController
