#pragma once
// "CARD" (the deck), "CAPO" (the capo collection) and "PROG" (fast travel between boards and the
// board's tasks).

#include <string>

#include "src/core/model/configs/BoardConfigs.h"
#include "src/debug/views/DebugView_Cheats.h"

namespace DV::DevDebug {

class DebugView_CheatsGS2 final : public DebugView_Cheats {
public:
    std::string ViewName() const override { return "CARD"; }
    void Show() override;
    void Draw(const DebugViewData& data) override;

private:
    void OnGameStateUploaded(ServerCom::ServerError response) override;
    int maxFreeCards = 0;
};

class DebugView_CheatsGS4 final : public DebugView_Cheats {
public:
    std::string ViewName() const override { return "CAPO"; }
    void Draw(const DebugViewData& data) override;
};

class DebugView_CheatsGS5 final : public DebugView_Cheats {
public:
    std::string ViewName() const override { return "PROG"; }
    void Draw(const DebugViewData& data) override;

private:
    void TravelToFirstBoard();
    void TravelToBoard(size_t index);
    // The copy as if that board's tasks were all done and its boss ready.
    void CompleteTasks(const Model::BoardConfig& board);
    // "NO EVENTS ATM", "EVENT IS PREMIUM!" (both inert) or "PURCHASE PREMIUM" for the first event.
    void DrawEventZone(AlignmentData& align, const GuiStyle& button);
    // Buys the first store item whose first reward is an event premium pass, as its price type says.
    void PurchaseEventPremium();
    void OnGameStateUploaded(ServerCom::ServerError response) override;
    enum class After { Reload, NextBoard } m_After = After::Reload;
};

}  // namespace DV::DevDebug
