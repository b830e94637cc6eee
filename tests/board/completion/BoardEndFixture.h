#pragma once
// What the board end's unit tests share: the shipped content with the authored board end, the
// configuration fixture and a player state fixture (with changes) in the stores, the board end built
// and started as the load pipeline starts it. Header only.

#include <functional>
#include <string>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/ui/EventSystem.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/completion/CompletionContent.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/particles/ParticlesContent.h"
#include "tests/board/support/BoardTestSupport.h"

namespace BoardEndTest {

class Fixture : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    DV::ViewController::BoardCompletedController* end = nullptr;

    // The player state fixture after `change`, and the board end started.
    void Start(const std::function<void(boost::json::object&)>& change = {}) {
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        DV::UI::RegisterParticlesContent();
        RegisterBlockerComponents();
        DV::ViewController::RegisterBoardCompletionContent();
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        for (const char* catalogue : {"engine/catalogue.json", "ui/contexts/catalogue.json", "ui/localization/catalogue.json",
                                      "ui/popups/catalogue.json", "ui/completion/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + catalogue, &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        boost::json::value state;
        ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
        if (change) change(state.as_object());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState(boost::json::serialize(state)));
        ASSERT_TRUE(DV::ViewController::BringUpBoardEnd());
        end = DV::ViewController::BoardCompletedController::Instance();
        end->CustomAwake();
        end->CustomStart();
        player.Step(0.0);
    }
    void TearDown() override {
        if (end) end->Clean();
        Engine::Catalogue::Clear();
    }
    static DV::Model::GameState& State() { return *DV::ServerMediation::GameStateService::Instance()->GameState(); }
    // Every task done, the boss in `status`.
    static std::function<void(boost::json::object&)> Boss(const std::string& status) {
        return [status](boost::json::object& state) {
            state["boardTasks"] = boost::json::object{{"overallProgression", 100.0}, {"taskLayersProgression", boost::json::array()}};
            state["bossStatus"] = status;
            for (auto& h : state["housing"].as_array()) h.as_object()["status"] = 0;
            for (auto& b : state["businesses"].as_array()) b.as_object()["status"] = 0;
        };
    }
    DV::ViewController::BossFightUIController* Panel() const { return end->m_BossFightUI.Get(); }
};

}  // namespace BoardEndTest
