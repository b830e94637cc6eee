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
    void OnGameStateUploaded(ServerCom::ServerError response) override;
    enum class After { Reload, NextBoard } m_After = After::Reload;
};

}  // namespace DV::DevDebug
