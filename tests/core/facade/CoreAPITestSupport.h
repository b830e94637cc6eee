#pragma once
// What the tests of the core game API share: the fixture files, one journal of everything observable in
// the order it happened (analytics reports, store events, callbacks), and an analytics stand-in that
// writes to it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/services/GameStateContainer.h"
#include "src/core/services/IClientAPIAnalytics.h"
#include "tests/core/support/CoreTestSupport.h"

namespace FacadeTest {

namespace Model = DV::Model;
using DV::ServerMediation::GameStateContainer;

inline std::string Fixture(const std::string& relative) { return CoreTestSupport::ReadFixture(relative); }

// One log of everything observable, in the order it happened: analytics reports, store events, callbacks.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }

    void Attach(GameStateContainer& container) {
        CoreTestSupport::AttachContainerEvents(
            container, [this](const char* name) { Add(name); }, [this](const char* name, size_t) { Add(name); });
    }
};

class FakeAnalytics : public DV::ServerMediation::IClientAPIAnalytics {
public:
    explicit FakeAnalytics(Journal& journal) : m_Journal(journal) {}
    void Event_PlayerMove(const Model::BoardMoveInfo& move) override {
        m_Journal.Add("Event_PlayerMove tile " + std::to_string(move.PlayerAtTile));
    }
    void Event_TaskCompleted(const Model::TaskLayerState& layer, int32_t tasksCompleted, const Model::CurrencyState& deltas) override {
        m_Journal.Add("Event_TaskCompleted layer " + std::to_string(layer.LayerIndex) + " task " + std::to_string(layer.TaskIndex) +
                      " completed " + std::to_string(tasksCompleted) + " sc " + std::to_string(deltas.SoftCurrency));
    }
    void Event_OnLevelUp(int32_t level) override { m_Journal.Add("Event_OnLevelUp " + std::to_string(level)); }

private:
    Journal& m_Journal;
};

}  // namespace FacadeTest
