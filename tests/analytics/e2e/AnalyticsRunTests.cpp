// The running client's analytics: booted through its own set-up against the stand-in server, it writes
// one JSON line per report; the lines carry the start-up's reports, each move fanned out to the four
// back-ends, the engagement log-in and push channel, and nothing secret.

#include <fstream>
#include <map>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "platform/prefs/Settings.h"
#include "platform/sdk/analytics/ReportLog.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/analytics/wiring/AnalyticsWiring.h"
#include "src/startup/signin/AuthMediationService.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tools/collector/Collector.h"
#include "tools/collector/ReportSchema.h"

namespace {

using ClientSetupTesting::ClientSetupTest;

class AnalyticsRun : public ClientSetupTest {
protected:
    // The lines file in the test's folder, and the collector the lines are also sent to.
    void StartCollector() {
        collector = std::make_unique<Collector::Server>(
            Collector::CollectorOptions{Collector::ReportSchema::DefaultPath(DV_SOURCE_DIR), dir + "/collected.jsonl", 0});
        std::string error;
        ASSERT_TRUE(collector->Start(&error)) << error;
        Engine::Settings::Override(DV::AnalyticsWiring::SETTING_LinesFile, dir + "/analytics.jsonl");
        Engine::Settings::Override(DV::AnalyticsWiring::SETTING_CollectorUrl, collector->Url());
        Engine::Settings::Override(DV::AnalyticsWiring::SETTING_CollectorCaFile, collector->CaFile());
    }
    void TearDown() override {
        ClientSetupTest::TearDown();
        collector.reset();
    }
    // Every line of the file passes the schema and reached the collector, which rejected none.
    void ExpectAllLinesPassTheSchema(const std::vector<std::string>& texts) {
        std::string error;
        const auto schema = Collector::ReportSchema::Load(Collector::ReportSchema::DefaultPath(DV_SOURCE_DIR), &error);
        ASSERT_TRUE(schema) << error;
        for (const std::string& text : texts) EXPECT_EQ("", schema->Check(text)) << text;
        EXPECT_EQ(texts.size(), collector->Accepted());
        EXPECT_EQ(0u, collector->Rejected());
        std::ifstream in(dir + "/collected.jsonl");
        std::vector<std::string> collected;
        for (std::string line; std::getline(in, line);) collected.push_back(line);
        EXPECT_EQ(texts, collected) << "the collector got every line, in order";
    }
    // No token, key or device path in any line.
    void ExpectNoSecret(const std::vector<std::string>& texts, const std::string& token) {
        std::ifstream keyFile(dir + "/identity.key");
        const std::string key((std::istreambuf_iterator<char>(keyFile)), std::istreambuf_iterator<char>());
        for (const std::string& text : texts) {
            if (!token.empty()) {
                EXPECT_EQ(std::string::npos, text.find(token)) << text;
            }
            if (!key.empty()) {
                EXPECT_EQ(std::string::npos, text.find(key)) << text;
            }
            EXPECT_EQ(std::string::npos, text.find(dir)) << text;
        }
    }
    std::unique_ptr<Collector::Server> collector;

    std::vector<boost::json::object> ReadLines(std::vector<std::string>* texts = nullptr) {
        std::vector<boost::json::object> lines;
        std::ifstream in(dir + "/analytics.jsonl");
        std::string text;
        while (std::getline(in, text)) {
            boost::system::error_code error;
            auto value = boost::json::parse(text, error);
            EXPECT_FALSE(error) << text;
            if (error || !value.is_object()) continue;
            lines.push_back(value.as_object());
            if (texts) texts->push_back(text);
        }
        return lines;
    }
    static std::string Str(const boost::json::object& o, const char* key) {
        const auto* v = o.if_contains(key);
        return v && v->is_string() ? std::string(v->as_string()) : std::string();
    }
    static std::string Param(const boost::json::object& line, const std::string& key) {
        for (const auto& p : line.at("params").as_array()) {
            const auto& param = p.as_object();
            if (Str(param, "key") != key) continue;
            const auto& value = param.at("value");
            return value.is_string() ? std::string(value.as_string()) : boost::json::serialize(value);
        }
        return "<absent>";
    }
};

TEST_F(AnalyticsRun, AMovingRunWritesItsReportsAsCompleteLines) {
    StartServer("gamestate.json");
    StartCollector();
    StartGame({.moves = 3, .movePause = 0.0});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "three moves", 120.0));
    const std::string userId = DV::Auth::AuthMediationService::Instance()->UserID();
    const std::string token = DV::Auth::AuthMediationService::Instance()->TokenID();
    ASSERT_FALSE(token.empty());
    DV::AnalyticsWiring::UnplugAnalytics();  // writes and sends what is queued

    std::vector<std::string> texts;
    const auto lines = ReadLines(&texts);
    ASSERT_FALSE(lines.empty());
    int64_t previous = 0;
    std::map<std::string, std::vector<std::string>> byName;
    for (const auto& line : lines) {
        const int64_t seq = line.at("seq").as_int64();
        EXPECT_GT(seq, previous);
        previous = seq;
        byName[Str(line, "name")].push_back(Str(line, "backend"));
    }
    // Each move: the four back-ends in their order.
    const auto& moves = byName["advance_on_the_board"];
    ASSERT_EQ(12u, moves.size());
    for (size_t i = 0; i < moves.size(); i += 4)
        EXPECT_EQ((std::vector<std::string>{"product", "attribution", "engagement", "app"}),
                  std::vector<std::string>(moves.begin() + static_cast<long>(i), moves.begin() + static_cast<long>(i) + 4));
    EXPECT_GE(byName["tq_virtual_purchase"].size(), 6u);  // onPass and onLand of each move
    // The start: install, session, remote configuration, the engagement log-in and its channel.
    EXPECT_EQ(1u, byName["tq_session_start"].size());
    EXPECT_EQ(1u, byName["tq_install_id"].size());
    EXPECT_EQ(1u, byName["tq_remote_applied"].size());
    EXPECT_EQ(1u, byName["testchannel001"].size());
    std::string session;
    for (const auto& line : lines) {
        if (Str(line, "name") == "tq_remote_applied") {
            EXPECT_EQ("no_segment", Param(line, "tq_user_segment"));
        }
        if (Str(line, "name") == "log_in") {
            EXPECT_EQ(boost::json::serialize(boost::json::object{{"Identity", userId}}), Param(line, "json"));
        }
        if (Str(line, "name") == "tq_session_start") session = Param(line, "tq_session_id");
        if (Str(line, "name") == "advance_on_the_board") {
            EXPECT_EQ(session, Str(line, "session"));
            EXPECT_EQ(Str(line, "backend") == "attribution" ? "<absent>" : State().CurrentBoardID.value_or(""), Param(line, "current_board"));
        }
    }
    ExpectNoSecret(texts, token);
    ExpectAllLinesPassTheSchema(texts);
}

// The board's repair of all destroyed buildings reaches the facade as a game-currency purchase with
// the texts of the action and credit ids.
TEST_F(AnalyticsRun, TheRepairOfAllIsAGameCurrencyPurchase) {
    // A board whose tasks are done and whose boss is ready, with two housings broken.
    StartServer("gamestate.json", [](boost::json::object& state) {
        state["boardTasks"] = boost::json::object{{"overallProgression", 100.0}, {"taskLayersProgression", boost::json::array()}};
        state["bossStatus"] = "ready";
        for (auto& housing : state["housing"].as_array()) housing.as_object()["status"] = 0;
        for (auto& business : state["businesses"].as_array()) business.as_object()["status"] = 0;
        for (size_t i : {0u, 1u}) state["housing"].as_array()[i].as_object()["status"] = 1;
    });
    StartCollector();
    Engine::Analytics::ReportRecorder recorder;
    const auto repaired = [&] {
        for (const auto& r : recorder.reports)
            for (const auto& p : r.params)
                if (p.key == "action_id" && std::get_if<std::string>(&p.value) && std::get<std::string>(p.value) == "repairAll") return true;
        return false;
    };
    StartGame({.moves = 1, .movePause = 1000.0, .choicePause = 2.0});
    ASSERT_TRUE(Run(repaired, "the repair of all", 120.0));
    DV::AnalyticsWiring::UnplugAnalytics();
    std::vector<std::string> texts;
    const auto lines = ReadLines(&texts);
    size_t repairs = 0;
    for (const auto& line : lines) {
        if (Param(line, "action_id") != "repairAll") continue;
        ++repairs;
        EXPECT_EQ("in_game_currency", Param(line, "purchase_type"));
        EXPECT_EQ("sc", Param(line, "cost_currency_id_1"));
        EXPECT_EQ("allBuildings", Param(line, "credit_currency_id_1"));
    }
    EXPECT_EQ(1u, repairs);
    ExpectAllLinesPassTheSchema(texts);
}

TEST_F(AnalyticsRun, ANewPlayersTutorialReportsItsStepsAndPassesTheSchema) {
    StartServer("gamestate.json", {}, /*newPlayer=*/true);
    StartCollector();
    // A pause between moves, as a person leaves: a roll pressed while the tutorial's last step shows the
    // HUD again would still be the tutorial's, with no answer authored for it.
    StartGame({.moves = 6, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the tutorial's moves", 120.0));
    const std::string token = DV::Auth::AuthMediationService::Instance()->TokenID();
    DV::AnalyticsWiring::UnplugAnalytics();
    std::vector<std::string> texts;
    const auto lines = ReadLines(&texts);
    std::vector<std::string> steps, stepNames;
    size_t moves = 0;
    for (const auto& line : lines) {
        if (Str(line, "kind") == "tutorial_step") steps.push_back(Param(line, "step"));
        if (Str(line, "name") == "advance_on_the_board") ++moves;
        if (Str(line, "name") == "tutorial_step" && Str(line, "kind") != "tutorial_step") stepNames.push_back(Param(line, "step_name"));
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ("-1", steps.front()) << "the tutorial has just begun";
    ASSERT_FALSE(stepNames.empty()) << "each completed step is reported with its name";
    EXPECT_EQ("ftue_start", stepNames.front());
    // The tutorial's five rolls and its card's move, then the server's move, each to four back-ends.
    EXPECT_EQ(28u, moves) << "the tutorial's scripted moves are reported like the server's";
    ExpectNoSecret(texts, token);
    ExpectAllLinesPassTheSchema(texts);
}

}  // namespace
