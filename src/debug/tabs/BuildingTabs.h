#pragma once
// "BSNS", "HOUSE" and "BANK": the level and status of each building of the copy, "LOCKED" for the
// buildings of tiles not yet unlocked, and "UNLOCK ALL TILES"; after a write the board's buildings
// and newly unlocked elements are shown again.

#include <string>

#include "src/core/model/configs/BoardConfigs.h"
#include "src/core/model/configs/BuildingConfigs.h"
#include "src/debug/views/DebugView_Cheats.h"

namespace DV::DevDebug {

class DebugView_BuildingTab : public DebugView_Cheats {
public:
    void Show() override;

protected:
    bool IsUnlocked(int32_t tileIndex) const;
    // "MIN", "+1" and "MAX" on one row (the cursor moves on after each).
    void DrawLevelButtons(AlignmentData& align, int32_t& level, int32_t maxLevel);
    // Only while some tile is still locked; writes at once.
    void DrawUnlockAll(AlignmentData& align);
    void OnGameStateUploaded(ServerCom::ServerError response) override;
    // The board views to refresh once the state is loaded again.
    virtual void RefreshViews() = 0;
    GuiStyle RowStyle(const AlignmentData& align) const { return DebugViewUtils::GetStyle_Label(align.data->BtnFontSize, TextAnchor::MiddleLeft); }

    bool m_CheckNewElements = false;
    Model::Ref<Model::BoardConfig> boardConfig;
};

class DebugView_CheatsGS3 final : public DebugView_BuildingTab {
public:
    std::string ViewName() const override { return "BSNS"; }
    void Show() override;
    void Draw(const DebugViewData& data) override;

private:
    void RefreshViews() override;
    Model::Ref<Model::BusinessConfig> bsnsConfig;
};

class DebugView_CheatsGS6 final : public DebugView_BuildingTab {
public:
    std::string ViewName() const override { return "HOUSE"; }
    void Show() override;
    void Draw(const DebugViewData& data) override;

private:
    void RefreshViews() override;
    Model::Ref<Model::HouseConfig> houseConfig;
};

class DebugView_CheatsGS7 final : public DebugView_BuildingTab {
public:
    std::string ViewName() const override { return "BANK"; }
    void Show() override;
    void Draw(const DebugViewData& data) override;

private:
    void RefreshViews() override;
    Model::Ref<Model::BankConfig> bankConfig;
};

}  // namespace DV::DevDebug
