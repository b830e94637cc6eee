// Every command over real HTTPS on loopback against the stand-in server, on the manual clock: the
// golden wire table (method, address, ordered headers and body of each of the 44 commands, checked on
// the bytes that went out and on what the server received), the failure table driven through the
// server's fault injection, and a command run twice across a token renewal.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "src/core/server/BuildingCommands.h"
#include "src/core/server/EventCommands.h"
#include "src/core/server/GetUserIdCommand.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/PlayerCommands.h"
#include "src/core/server/RaidCommands.h"
#include "src/core/server/StoreCommands.h"
#include "tests/core/server/ServerTestSupport.h"
#include "tests/core/support/LoopbackSupport.h"
#include "tools/devserver/Server.h"

namespace {

using namespace DV::ServerCom;
using namespace std::chrono_literals;
using DevServer::Reply;
using ServerTest::Make;
using ServerTest::Outcome;
namespace Model = DV::Model;

// Keeps every request the client sends, so that a test can read the bytes that went out.
class KeepingTransport : public Engine::Net::HttpTransport {
public:
    // Holds a plain reference, so the wrapped transport must outlive this object; TearDown keeps
    // to that by resetting `keeping` before `curl`.
    explicit KeepingTransport(Engine::Net::HttpTransport& inner) : m_Inner(inner) {}
    // Hands the spec on by move, then keeps a second shared reference to the request that comes
    // back. That reference keeps the request alive after the command's run has ended, so a test
    // can still call SentBytes() and Spec() on it.
    Engine::Net::HttpRequestPtr Send(Engine::Net::HttpRequestSpec outgoing) override {
        auto request = m_Inner.Send(std::move(outgoing));
        sent.push_back(request);
        return request;
    }
    // These three pass straight through. The fixture registers only this wrapper with the player,
    // not the curl transport behind it, so the real sockets make progress through these calls.
    void Poll() override { m_Inner.Poll(); }
    bool HasPendingWork() const override { return m_Inner.HasPendingWork(); }
    void WaitForActivity(std::chrono::milliseconds max) override { m_Inner.WaitForActivity(max); }

    // In send order. The table test clears it before each case so that index 0 is that case's
    // request; the two-run test lets it grow and compares entries 0 and 1.
    std::vector<Engine::Net::HttpRequestPtr> sent;

private:
    Engine::Net::HttpTransport& m_Inner;
};

// The request line, the header lines in order and the body of one request's bytes.
struct Wire {
    // Stored without its line ending, as method, target and version, e.g. "GET
    // /dunvarro/v1/configs HTTP/1.1".
    std::string requestLine;
    // Whole "Name: value" lines, not split pairs, so one comparison covers spelling, spacing,
    // value and order.
    std::vector<std::string> headers;
    std::string body;
};

// Cuts the bytes at the first blank line. Without one the head is incomplete and the result stays
// empty, which makes the callers' comparisons fail instead of reading past the end.
Wire Split(const std::string& bytes) {
    Wire wire;
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return wire;
    // Skips the four bytes of the separator and takes the rest verbatim. A blank line inside the
    // body does no harm, since the search stops at the first one.
    wire.body = bytes.substr(end + 4);
    // The extra 2 keeps the last header's own line ending, so all lines have the same form. For
    // "GET / HTTP/1.1\r\nHost: h\r\n\r\n{}" the separator is at 23: the head is the first 25 bytes
    // and the body starts at 27.
    std::istringstream lines(bytes.substr(0, end + 2));
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        // getline splits at the line feed and leaves the carriage return behind; kept, it would
        // make each comparison with a plain expected string fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            wire.requestLine = line;
            first = false;
        } else {
            wire.headers.push_back(line);
        }
    }
    return wire;
}

// The position is a separately allocated record that the combatant shares, like the references in
// the game's own state. Each call makes new records, so no two table rows can affect each other
// through a common position.
Model::Ref<Model::CombatantData> Combatant(std::string capo, int x, int y) {
    auto c = std::make_shared<Model::CombatantData>();
    c->capoId = std::move(capo);
    c->position = std::make_shared<Model::CombatPosition>(x, y);
    return c;
}

// The defense layout uses its own record type. Its JSON puts the position before the capoId, the
// reverse of a combatant, as rows 11 and 12 of the wire table show.
Model::Ref<Model::LayoutCapo> Guardian(std::string capo, int x, int y) {
    auto g = std::make_shared<Model::LayoutCapo>();
    g->CapoId = std::move(capo);
    g->Position = std::make_shared<Model::CombatPosition>(x, y);
    return g;
}

// Joins a real server and real sockets to a player whose clock is manual. The tests talk to
// `server` to script replies and read what arrived, and to `keeping` to read what left.
class CommandsLoopback : public ::testing::Test {
protected:
    // The order matters: the server has to run before its host setting can be read, and the
    // wrapper has to exist before it is installed and registered. If the loopback start fails, the
    // ASSERT returns at once and the later members stay null.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CoreTestSupport::StartLoopback(server, token, curl));
        keeping = std::make_unique<KeepingTransport>(*curl);
        Engine::Net::SetCurrentTransport(keeping.get());
        // Takes the address of `token`, not its value, so assigning to the member later changes
        // what the next run sends. The two-run test renews its token this way.
        settings = std::make_unique<ServerTest::ScopedServerSettings>("prod", server.HostSetting(), &token);
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(keeping.get());
    }
    // Undoes SetUp from the user to the used: the player lets go of the transport, the global
    // transport pointer is cleared, and only then are the wrapper and the curl transport
    // destroyed. Clearing the pointer first keeps it from ever pointing at a destroyed wrapper.
    void TearDown() override {
        // The override is static and would otherwise last into the next test; the failure table
        // leaves one set if a fatal assertion ends it during the time-out case.
        DV::Utils::HttpClient::OverrideRequestTimeout(std::nullopt);
        // The player is null when SetUp stopped early. When it exists, `keeping` exists too,
        // because SetUp creates the wrapper first.
        if (player) player->RemoveExternalWork(keeping.get());
        player.reset();
        Engine::Net::SetCurrentTransport(nullptr);
        settings.reset();
        keeping.reset();
        curl.reset();  // connections close before the server stops
    }

    // Waits for one more callback than before, not for the first, so the same command and Outcome
    // can be run repeatedly. Returns false if none comes within 5 seconds of the player's clock,
    // hence the ASSERT_TRUE around the calls.
    bool Run(const std::shared_ptr<ICommand>& command, const Outcome& out) {
        const int before = out.calls;
        command->Execute();
        return player->RunUntil([&] { return out.calls > before; }, 5.0, "command callback");
    }

    // The expected header lines in sending order. The user id request differs in the last one: it
    // carries the environment tag where the game requests carry the A/B segment. The token is read
    // at the call, so the result follows a renewal.
    std::vector<std::string> GameHeaderLines(bool userId) const {
        return {"Content-Type: application/json", "x-tolmarine-game-version: 1.2.3",
                "x-tolmarine-bundle-id: com.tolmarine.dunvarro", "x-tolmarine-game-user-id-token: " + token,
                userId ? "x-tolmarine-env: prod" : "x-tolmarine-ab-segment: no_segment"};
    }

    // Declared first and therefore destroyed last, after all the members that may hold a
    // connection to it.
    DevServer::Server server{{.contentRoot = DV_SOURCE_DIR}};
    // Filled by StartLoopback and read by the commands through the pointer given to the settings.
    // Changing it affects runs that start afterwards, not requests already sent.
    std::string token;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<KeepingTransport> keeping;
    std::unique_ptr<ServerTest::ScopedServerSettings> settings;
    std::unique_ptr<Engine::Player> player;
};

// The golden wire table: for every command, what goes out and what the server receives.
TEST_F(CommandsLoopback, EveryCommandGoesOutExactlyAsTheTableSays) {
    using Factory = std::function<std::shared_ptr<ICommand>(Outcome&)>;
    // One row: how to build the command and what must then be seen on the wire. The factory takes
    // the Outcome as an argument because the loop makes a fresh one for each row, long after the
    // table was built.
    struct Case {
        const char* name;
        Factory make;
        std::string method;
        std::string path;   // as the server sees it
        std::string query;
        std::string body;   // empty for GET
        // Set for row 2 alone. It switches both the expected header lines and the two optional
        // header checks on the server's side.
        bool userId = false;
    };

    // The factories capture these records by reference and run later, in the loop below, so the
    // records must stay in this scope and keep their values until the loop ends. Changing one in
    // between would change the body but not the expected text.
    Model::CapoState capo;
    capo.CapoID = "capo_vito";
    capo.Level = 3;
    Model::TaskLayerState layer;
    layer.LayerIndex = 2;
    Model::RosterCapoState rosterCapo;
    rosterCapo.CapoID = "capo_r";
    rosterCapo.TimesPurchased = 2;
    Model::BusinessState business;
    business.Level = 2;
    Model::BankState bank;
    bank.Level = 1;
    Model::HousingState housing;
    housing.Level = 3;
    // title2 and pictureUri are left unset on purpose: row 6 expects them as explicit nulls, not
    // as missing fields.
    auto profile = std::make_shared<Model::PlayerProfile>();
    profile->avatar = "av_3";
    profile->title1 = "t1";
    profile->title3 = "t3";
    profile->socialName = "Nico \xC3\x89";
    profile->displaySocialData = true;
    profile->level = 7;
    // Shared by rows 12, 13 and 23: the player combat, the boss fight and the raid combat send the
    // same array to different addresses, so one expected text serves them all. The order of the
    // list is the order in the array.
    const Model::RefList<Model::CombatantData> combatants{{Combatant("capo_a", 1, 0), Combatant("capo_b", 0, 2)}};
    const std::string combatantsJson = R"([{"capoId":"capo_a","position":{"x":1,"y":0}},{"capoId":"capo_b","position":{"x":0,"y":2}}])";
    const Model::RefList<Model::LayoutCapo> layout{{Guardian("capo_a", 0, 1), Guardian("capo_b", 2, 0)}};

    // Prefix of the game's own addresses. Row 2 writes its path out in full because the user id
    // comes from the separate /tq-auth service.
    const std::string v1 = "/dunvarro/v1/";
    // The number in a row's name is the command's number, and 17 appears twice. With a receipt the
    // body carries it; with nullopt the body still has the field, as an empty string. Commands
    // without arguments send "{}" on POST and PUT, and GET rows have an empty body. A new command
    // needs a row here and a higher count at the end of the test.
    const std::vector<Case> cases = {
        {"1 configs", [](Outcome& o) { return Make<GetConfigsCommand>(o); }, "GET", v1 + "configs", "", ""},
        {"2 user id", [](Outcome& o) { return Make<GetUserIdCommand>(o); }, "GET", "/tq-auth/v1/users/id", "", "", true},
        {"3 game state", [](Outcome& o) { return Make<GameStateCommand>(o); }, "GET", v1 + "player/game-state", "", ""},
        {"4 create game state", [](Outcome& o) { return Make<CreateGameStateCommand>(o); }, "POST", v1 + "player/game-state", "",
         "{}"},
        {"5 next move", [](Outcome& o) { return Make<PlayerNextMoveCommand>(o, 12); }, "GET", v1 + "player/next-move",
         "currentTurn=12", ""},
        {"6 profile", [&](Outcome& o) { return Make<PlayerProfileCommand>(o, profile); }, "PUT", v1 + "player/profile", "",
         "{\"avatar\":\"av_3\",\"title1\":\"t1\",\"title2\":null,\"title3\":\"t3\",\"pictureUri\":null,"
         "\"socialName\":\"Nico \xC3\x89\",\"displaySocialData\":true,\"level\":7}"},
        {"7 task reward", [&](Outcome& o) { return Make<TaskRewardCommand>(o, layer); }, "POST", v1 + "player/task-reward", "",
         R"({"layerIndex":2})"},
        {"8 upgrade capo", [&](Outcome& o) { return Make<UpgradeCapoCommand>(o, capo, 4); }, "PUT", v1 + "player/upgrade-capo", "",
         R"({"capoId":"capo_vito","currentLevel":3,"desiredLevel":4})"},
        {"9 next board", [](Outcome& o) { return Make<NextBoardCommand>(o); }, "GET", v1 + "player/next-board", "", ""},
        {"10 use card", [](Outcome& o) { return Make<UseCardCommand>(o, "goto_next_business"); }, "POST", v1 + "player/use-card",
         "", R"({"cardId":"goto_next_business"})"},
        {"11 set defense", [&](Outcome& o) { return Make<SetDefenseCommand>(o, layout, Model::PlaceType::gate); }, "POST",
         v1 + "player/set-defense/gate", "",
         R"([{"position":{"x":0,"y":1},"capoId":"capo_a"},{"position":{"x":2,"y":0},"capoId":"capo_b"}])"},
        {"12 combat", [&](Outcome& o) { return Make<PlayerCombatCommand>(o, combatants); }, "POST", v1 + "player/combat", "",
         combatantsJson},
        {"13 boss fight", [&](Outcome& o) { return Make<PlayerBossFightCommand>(o, combatants); }, "POST",
         v1 + "player/boss-fight", "", combatantsJson},
        {"14 shard roster", [](Outcome& o) { return Make<ShardRosterCommand>(o); }, "GET", v1 + "player/shard-roster", "", ""},
        {"15 roster purchase", [&](Outcome& o) { return Make<PurchaseFromRosterCommand>(o, rosterCapo, 5); }, "POST",
         v1 + "player/purchase-shard-roster", "", R"({"capoId":"capo_r","rotation":5,"currentPurchasedAmount":2})"},
        {"16 chest", [](Outcome& o) { return Make<PurchaseChestCommand>(o, "chest_gold"); }, "POST", v1 + "player/purchase-chest",
         "", R"({"chestId":"chest_gold"})"},
        {"17 purchase acknowledgement",
         [](Outcome& o) { return Make<PurchaseAcknowledgeCommand>(o, "google", "dice_pack_1", "gp-token-1"); }, "POST",
         v1 + "player/purchase-store-item", "", R"({"store":"google","storeItemId":"dice_pack_1","receipt":"gp-token-1"})"},
        {"17 game-currency purchase",
         [](Outcome& o) { return Make<PurchaseAcknowledgeCommand>(o, "google", "dice_pack_2", std::nullopt); }, "POST",
         v1 + "player/purchase-store-item", "", R"({"store":"google","storeItemId":"dice_pack_2","receipt":""})"},
        {"18 raid state", [](Outcome& o) { return Make<RaidStateCommand>(o); }, "GET", v1 + "raid/raid-state", "", ""},
        {"19 raid lobby", [](Outcome& o) { return Make<RaidLobbyCommand>(o); }, "GET", v1 + "raid/lobby", "", ""},
        {"20 start raid", [](Outcome& o) { return Make<StartRaidCommand>(o, "player_9", 1500); }, "POST", v1 + "raid/start-raid",
         "", R"({"targetId":"player_9","bankScReward":1500})"},
        {"21 end raid", [](Outcome& o) { return Make<RaidEndCommand>(o); }, "POST", v1 + "raid/end-raid", "", "{}"},
        {"22 raid move", [](Outcome& o) { return Make<RaidMoveCommand>(o, 4); }, "GET", v1 + "raid/next-move", "currentTurn=4", ""},
        {"23 raid combat", [&](Outcome& o) { return Make<RaidCombatCommand>(o, Model::PlaceType::bank, combatants); }, "POST",
         v1 + "raid/combat/bank", "", combatantsJson},
        {"24 extra lap", [](Outcome& o) { return Make<RaidExtraLapCommand>(o, "hc"); }, "POST", v1 + "raid/extra-lap", "",
         R"({"paymentType":"hc"})"},
        {"25 ad control", [](Outcome& o) { return Make<AdControlCommand>(o); }, "GET", v1 + "player/ad-control", "", ""},
        {"26 ad reward", [](Outcome& o) { return Make<AdRewardCommand>(o, "diceout"); }, "GET", v1 + "player/ad-reward/diceout",
         "", ""},
        {"27 daily offer", [](Outcome& o) { return Make<DailyOfferCommand>(o); }, "GET", v1 + "player/daily-offer", "", ""},
        {"28 daily offer purchase", [](Outcome& o) { return Make<PurchaseDailyOfferCommand>(o, 2); }, "POST",
         v1 + "player/purchase-daily-offer/2", "", "{}"},
        {"29 upgrade business", [&](Outcome& o) { return Make<UpgradeBusinessCommand>(o, business); }, "PUT",
         v1 + "player/upgrade-business", "", R"({"currentLevel":2})"},
        {"30 upgrade bank", [&](Outcome& o) { return Make<UpgradeBankCommand>(o, bank); }, "PUT", v1 + "player/upgrade-bank", "",
         R"({"currentLevel":1})"},
        {"31 upgrade housing", [&](Outcome& o) { return Make<UpgradeHousingCommand>(o, housing); }, "PUT",
         v1 + "player/upgrade-house", "", R"({"currentLevel":3})"},
        {"32 repair all", [](Outcome& o) { return Make<RepairAllCommand>(o); }, "POST", v1 + "player/repair-all", "", "{}"},
        {"33 repair house", [](Outcome& o) { return Make<RepairHouseCommand>(o); }, "PUT", v1 + "player/repair-house", "", "{}"},
        {"34 repair business", [](Outcome& o) { return Make<RepairBusinessCommand>(o); }, "PUT", v1 + "player/repair-business", "",
         "{}"},
        {"35 repair segment", [](Outcome& o) { return Make<RepairSegmentCommand>(o, 2); }, "PUT", v1 + "player/repair-segment", "",
         R"({"currentBrokenSegments":2})"},
        {"36 events", [](Outcome& o) { return Make<EventsCommand>(o); }, "GET", v1 + "player/events", "", ""},
        {"37 collect event reward", [](Outcome& o) { return Make<CollectEventRewardCommand>(o, "ev_1", true, 3); }, "POST",
         v1 + "player/collect-reward", "", R"({"eventId":"ev_1","premium":true,"level":3})"},
        {"38 extra feature", [](Outcome& o) { return Make<ExtraFeatureCommand>(o); }, "GET", v1 + "player/extra-feature", "", ""},
        {"39 more raid reward", [](Outcome& o) { return Make<ExtraFeatureMoreRaidRewardCommand>(o, "ef_1"); }, "POST",
         v1 + "player/extra-feature/more-raid-reward", "", R"({"extraFeatureId":"ef_1"})"},
        {"40 reroll card", [](Outcome& o) { return Make<ExtraFeatureRerollCardCommand>(o, "ef_2", "card_7"); }, "POST",
         v1 + "player/extra-feature/reroll-card", "", R"({"extraFeatureId":"ef_2","rerollCardId":"card_7"})"},
        {"41 revive capo", [](Outcome& o) { return Make<ExtraFeatureReviveCapoCommand>(o, "ef_3", "capo_a", "raid"); }, "POST",
         v1 + "player/extra-feature/revive-capo", "", R"({"extraFeatureId":"ef_3","capoId":"capo_a","place":"raid"})"},
        {"42 fill bank segment", [](Outcome& o) { return Make<ExtraFeatureFillBankSegmentCommand>(o, "ef_4"); }, "POST",
         v1 + "player/extra-feature/fill-bank-segment", "", R"({"extraFeatureId":"ef_4"})"},
        {"43 combat boost", [](Outcome& o) { return Make<ExtraFeatureCombatBoostCommand>(o, "ef_5", "local"); }, "POST",
         v1 + "player/extra-feature/combat-boost", "", R"({"extraFeatureId":"ef_5","place":"local"})"},
        {"44 earn bank segment", [](Outcome& o) { return Make<ExtraFeatureEarnBankSegmentScCommand>(o, "ef_6"); }, "POST",
         v1 + "player/extra-feature/earn-bank-segment-sc", "", R"({"extraFeatureId":"ef_6"})"},
    };

    // Opened before the loop so that it collects the lines of all the runs; the search for secrets
    // afterwards covers the whole table.
    Engine::ScopedLogCapture log;
    const std::string host = "Host: prod.localhost:" + std::to_string(server.Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied so that "exactly one request" below can be checked per row.
        // Without this the second row would already find two.
        server.ClearRequests();
        keeping->sent.clear();
        // Scripting the answer takes the server's game rules out of the test: a row need not
        // describe a purchase or raid that the server would accept. "{}" is still a readable
        // object, so hasAnswer must be true.
        server.ScriptReply(c.method, c.path, Reply::Json(200, "{}"));

        Outcome out;
        // The temporary shared pointer lives until the whole statement ends, so the command stays
        // owned by one throughout its run. Execute() refuses a command that no shared pointer
        // holds.
        ASSERT_TRUE(Run(c.make(out), out));
        EXPECT_EQ(1, out.calls);
        EXPECT_TRUE(out.hasAnswer);
        EXPECT_EQ(ServerECode::Success, out.error.eCode);
        EXPECT_EQ(200, out.error.status);

        // The bytes that went out.
        ASSERT_EQ(1u, keeping->sent.size());
        const Wire wire = Split(keeping->sent[0]->SentBytes());
        // The question mark appears only with a query: row 5 gives
        // "/dunvarro/v1/player/next-move?currentTurn=12", row 1 just its path.
        const std::string target = c.path + (c.query.empty() ? "" : "?" + c.query);
        EXPECT_EQ(c.method + " " + target + " HTTP/1.1", wire.requestLine);
        // Collects the lines that are neither Host nor Content-Length. Those two come from the
        // HTTP layer and are checked by value; the rest must equal the expected list as a whole,
        // so an extra line such as a User-Agent fails the test too.
        std::vector<std::string> ours;
        for (const std::string& line : wire.headers) {
            // rfind with position 0 is a "starts with" test: it yields 0 on a match at the start
            // and npos otherwise. libcurl can add an Expect header by itself to larger uploads,
            // which would cost an extra exchange before the body.
            EXPECT_NE(0u, line.rfind("Expect", 0)) << "no 100-continue handshake";
            if (line.rfind("Host: ", 0) == 0) {
                EXPECT_EQ(host, line);
            } else if (line.rfind("Content-Length: ", 0) == 0) {
                // Checked where the line is present, so a GET without one passes. Row 7's body
                // {"layerIndex":2} must give 16.
                EXPECT_EQ("Content-Length: " + std::to_string(c.body.size()), line);
            } else {
                ours.push_back(line);
            }
        }
        EXPECT_EQ(GameHeaderLines(c.userId), ours) << "Content-Type first, then the four headers in order, nothing else";
        EXPECT_EQ(c.body, wire.body);
        // Host has to be the first line, not merely present. The guard yields an empty string when
        // no header was parsed, so the comparison fails cleanly instead of calling front() on an
        // empty vector.
        EXPECT_EQ(host, wire.headers.empty() ? "" : wire.headers.front());
        // The spec holds what never shows in the bytes: the time-out and the sensitive mark. Both
        // uses of row 17 must be marked, the one without a receipt included.
        const auto& outgoing = keeping->sent[0]->Spec();
        EXPECT_EQ(std::optional<std::chrono::milliseconds>(30s), outgoing.timeout);
        EXPECT_EQ(c.path.ends_with("purchase-store-item"), outgoing.sensitive) << "only purchase acknowledgements are sensitive";

        // What the server received.
        const auto seen = server.Requests();
        // The same facts again, now from the receiving end: this shows that the bytes also parse
        // to the intended method, path, query and body.
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(c.method, seen[0].method);
        EXPECT_EQ(c.path, seen[0].path);
        EXPECT_EQ(c.query, seen[0].query);
        EXPECT_EQ(c.body, seen[0].body);
        EXPECT_EQ("application/json", seen[0].Header("Content-Type"));
        EXPECT_EQ("1.2.3", seen[0].Header("x-tolmarine-game-version"));
        EXPECT_EQ("com.tolmarine.dunvarro", seen[0].Header("x-tolmarine-bundle-id"));
        EXPECT_EQ(token, seen[0].Header("x-tolmarine-game-user-id-token"));
        // An absent header is nullopt, so these two lines demand one header and forbid the other:
        // the user id request has x-tolmarine-env and no segment, the game requests the reverse.
        EXPECT_EQ(c.userId ? std::nullopt : std::optional<std::string>("no_segment"), seen[0].Header("x-tolmarine-ab-segment"));
        EXPECT_EQ(c.userId ? std::optional<std::string>("prod") : std::nullopt, seen[0].Header("x-tolmarine-env"));
        EXPECT_FALSE(seen[0].Header("Expect"));
    }
    EXPECT_EQ(45u, cases.size()) << "44 commands, the store-item purchase in both of its uses";

    // A substring search over whole messages, so a secret inside a logged body or header dump is
    // found as well. The token does not change during this test, so one value covers all the rows.
    for (const auto& entry : log.Sink().Entries()) {
        EXPECT_EQ(std::string::npos, entry.message.find(token)) << "the identity token in a log line: " << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find("gp-token-1")) << "a purchase token in a log line: " << entry.message;
    }
}

// How each answer the server can give ends in the error record, the answer and the outcome code.
TEST_F(CommandsLoopback, FailuresEndAsOutcomeCodesNeverAsCrashes) {
    // Names the commands the table needs. The state load and the state creation are here because
    // each treats one server code in its own way; the others follow the base rules.
    enum class Which { RaidLobby, NextMove, GameState, CreateGameState, PurchaseChest };
    // A reply and the full record it must end in. `answer` and `eCode` are separate because they
    // can disagree: a 200 with the body "not json" is a Success without an answer.
    struct Case {
        const char* name;
        Which which;
        Reply reply;
        bool answer;
        ServerECode eCode;
        int64_t status, code;
        Model::Text type, title, detail;
        // Unset means the usual 30 s, which is longer than the 5 s that Run waits. A row whose
        // server stays silent must therefore set a shorter one, here 300 ms, or Run gives up
        // first.
        std::optional<std::chrono::milliseconds> timeout = std::nullopt;
    };
    // `none` holds no value and `empty` holds a string of length zero. The table keeps them apart:
    // a dropped connection leaves empty texts, an HTML page instead of problem details leaves
    // none.
    const Model::Text none;
    const Model::Text empty = std::string();
    // For an error with a readable body, the record is what the body says, not the HTTP status
    // line. A 422 whose body has code 42276 but no status ends with status 0, and so as
    // CommunicationError instead of BankIsAlreadyFull. The HTML page sent with a 503 also ends at
    // status 0. An empty body leaves the HTTP status in place, so a bare 403 still becomes
    // TokenExpired.
    const std::vector<Case> cases = {
        {"success", Which::RaidLobby, Reply::Json(200, R"({"random":[],"vendetta":null})"), true, ServerECode::Success, 200, -1,
         empty, empty, empty},
        {"201 is a success", Which::PurchaseChest, Reply::Json(201, "{}"), true, ServerECode::Success, 201, -1, empty, empty, empty},
        {"200 with an empty body", Which::RaidLobby, Reply::Empty(200), false, ServerECode::Success, 200, -1, empty, empty, empty},
        {"200 with an unreadable body", Which::RaidLobby, Reply::Json(200, "not json"), false, ServerECode::Success, 200, -1, empty,
         empty, empty},
        {"null where a number is declared", Which::NextMove, Reply::Json(200, R"({"turn":null,"diceAmount":3})"), false,
         ServerECode::Success, 200, -1, empty, empty, empty},
        {"204 is not a known success", Which::RaidLobby, Reply::Empty(204), false, ServerECode::UnknownError, 204, -1, empty, empty,
         empty},
        {"problem details", Which::PurchaseChest, Reply::Problem(422, 42276, "Unprocessable", "bank full", "urn:bank"), false,
         ServerECode::BankIsAlreadyFull, 422, 42276, "urn:bank", "Unprocessable", "bank full"},
        {"problem details without status", Which::PurchaseChest,
         Reply::Json(422, R"({"type":"urn:bank","title":"Unprocessable","detail":"bank full","code":42276})"), false,
         ServerECode::CommunicationError, 0, 42276, "urn:bank", "Unprocessable", "bank full"},
        {"unlisted rule code", Which::RaidLobby, Reply::Problem(422, 42200, "t", "d"), false, ServerECode::InternalError, 422, 42200,
         "about:blank", "t", "d"},
        {"maintenance", Which::RaidLobby, Reply::Problem(400, 40099, "t", "d"), false, ServerECode::Maintenance, 400, 40099,
         "about:blank", "t", "d"},
        {"client too old", Which::RaidLobby, Reply::Problem(400, 40004, "t", "d"), false, ServerECode::UpdateClient, 400, 40004,
         "about:blank", "t", "d"},
        {"400 with another code", Which::RaidLobby, Reply::Problem(400, 12345, "t", "d"), false, ServerECode::UnknownError, 400,
         12345, "about:blank", "t", "d"},
        {"no raid running", Which::RaidLobby, Reply::Problem(422, 42261, "t", "d"), false, ServerECode::MissingRaidState, 422, 42261,
         "about:blank", "t", "d"},
        {"token refused with an empty body", Which::RaidLobby, Reply::Empty(403), false, ServerECode::TokenExpired, 403, -1, empty,
         empty, empty},
        {"HTML page of a proxy", Which::RaidLobby, Reply::Unreadable(503), false, ServerECode::CommunicationError, 0, 0, none, none,
         none},
        {"server error", Which::RaidLobby, Reply::Problem(500, 50000, "t", "d"), false, ServerECode::UnknownError, 500, 50000,
         "about:blank", "t", "d"},
        {"dropped connection", Which::RaidLobby, Reply::Drop(), false, ServerECode::CommunicationError, 0, -1, empty, empty, empty},
        {"no answer before the time-out", Which::RaidLobby, Reply::NoAnswer(), false, ServerECode::CommunicationError, 0, -1, empty,
         empty, empty, 300ms},
        {"no state for this player", Which::GameState, Reply::Problem(404, 42251, "t", "d"), false, ServerECode::DataNotFound, 404,
         42251, "about:blank", "t", "d"},
        {"a state already exists", Which::CreateGameState, Reply::Problem(422, 42249, "t", "d"), false,
         ServerECode::DataAlreadyExist, 422, 42249, "about:blank", "t", "d"},
        {"the creation's code elsewhere", Which::PurchaseChest, Reply::Problem(422, 42249, "t", "d"), false,
         ServerECode::InternalError, 422, 42249, "about:blank", "t", "d"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called for every row, also with nullopt, so the 300 ms of the time-out row does not
        // carry over to the rows after it.
        DV::Utils::HttpClient::OverrideRequestTimeout(c.timeout);
        // Drops replies that an earlier row may have left unused, so they cannot answer this one.
        server.Scripted().Clear();
        auto script = [&](const char* method, const char* path) {
            server.ScriptReply(method, path, c.reply);
        };
        Outcome out;
        std::shared_ptr<ICommand> command;
        // Each branch pairs a command with the method and path it will use. If the two drift apart
        // the scripted reply is not matched, and the row no longer tests the answer it names.
        switch (c.which) {
            case Which::RaidLobby:
                script("GET", "/dunvarro/v1/raid/lobby");
                command = Make<RaidLobbyCommand>(out);
                break;
            case Which::NextMove:
                // The path is scripted without the query, although this command sends
                // currentTurn=3.
                script("GET", "/dunvarro/v1/player/next-move");
                command = Make<PlayerNextMoveCommand>(out, 3);
                break;
            case Which::GameState:
                script("GET", "/dunvarro/v1/player/game-state");
                command = Make<GameStateCommand>(out);
                break;
            case Which::CreateGameState:
                // Differs from the game-state load in the method alone, so the method has to be
                // part of the match.
                script("POST", "/dunvarro/v1/player/game-state");
                command = Make<CreateGameStateCommand>(out);
                break;
            case Which::PurchaseChest:
                script("POST", "/dunvarro/v1/player/purchase-chest");
                command = Make<PurchaseChestCommand>(out, "chest_gold");
                break;
        }
        // This loop does not clear the server's requests, so the count keeps growing and is
        // compared with its value just before the run.
        const size_t sentBefore = server.RequestCount();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Run(command, out));
        // Every outcome, a dead connection included, comes from exactly one request on the wire.
        EXPECT_EQ(sentBefore + 1, server.RequestCount());
        // Measured on the real clock, because the player's clock is manual and says nothing about
        // how long the test waited. Ten seconds is far above 300 ms yet below the usual 30 s, so
        // it shows that the override took effect.
        if (c.timeout) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        }
        EXPECT_EQ(1, out.calls);
        EXPECT_EQ(c.answer, out.hasAnswer);
        EXPECT_EQ(c.eCode, out.error.eCode);
        EXPECT_EQ(c.status, out.error.status);
        // -1 and 0 mean different things here: -1 is left when no error body was read, as with a
        // success or a dropped connection, while the unreadable HTML page gives 0.
        EXPECT_EQ(c.code, out.error.code);
        EXPECT_EQ(c.type, out.error.type);
        EXPECT_EQ(c.title, out.error.title);
        EXPECT_EQ(c.detail, out.error.detail);
    }
}

// Running one command twice sends two identical requests; the second carries the token valid at its
// own start (the first one has expired by then, so the server would refuse it).
TEST_F(CommandsLoopback, RunningTwiceSendsTheTokenValidAtEachStart) {
    // One reply for each of the first two runs. The third run at the end has none scripted and so
    // meets the server's own token check.
    server.ScriptReply("GET", "/dunvarro/v1/player/next-move", Reply::Json(200, R"({"turn":13})"));
    server.ScriptReply("GET", "/dunvarro/v1/player/next-move", Reply::Json(200, R"({"turn":13})"));
    Outcome out;
    auto command = Make<PlayerNextMoveCommand>(out, 12);
    ASSERT_TRUE(Run(command, out));
    EXPECT_EQ(ServerECode::Success, out.error.eCode);

    // A copy, needed because the member is overwritten next. It serves to expire the old token, to
    // check the first request and to go back to that token for the last run.
    const std::string first = token;
    token = server.MintToken();
    server.ExpireToken(first);
    ASSERT_TRUE(Run(command, out));
    // Counts both runs, since they share one Outcome; the other fields hold the latest result.
    EXPECT_EQ(2, out.calls);
    EXPECT_EQ(ServerECode::Success, out.error.eCode);
    EXPECT_TRUE(out.hasAnswer);

    const auto seen = server.Requests();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(first, seen[0].Header("x-tolmarine-game-user-id-token"));
    EXPECT_EQ(token, seen[1].Header("x-tolmarine-game-user-id-token"));
    for (const auto& r : seen) {
        EXPECT_EQ("GET", r.method);
        EXPECT_EQ("/dunvarro/v1/player/next-move", r.path);
        EXPECT_EQ("currentTurn=12", r.query);
        EXPECT_EQ("", r.body);
    }
    ASSERT_EQ(2u, keeping->sent.size());
    // Replaces each request's own token with the same word, so that all remaining bytes, header
    // order included, can be compared at once. If a token were missing, find would return npos and
    // replace would throw std::out_of_range, which also fails the test.
    std::string a = keeping->sent[0]->SentBytes(), b = keeping->sent[1]->SentBytes();
    a.replace(a.find(first), first.size(), "TOKEN");
    b.replace(b.find(token), token.size(), "TOKEN");
    EXPECT_EQ(a, b) << "the same request but for the token";

    // The expired token is what a run started before the renewal would have sent.
    token = first;
    // The third run of the same command object: nothing from its two successes is kept, and the
    // token is read again at the start.
    ASSERT_TRUE(Run(command, out));
    EXPECT_EQ(ServerECode::TokenExpired, out.error.eCode);
    // The server's own code for the refusal. The outcome does not depend on it: status 403 gives
    // TokenExpired with other codes as well, as the empty 403 in the failure table shows.
    EXPECT_EQ(40303, out.error.code);
}

}  // namespace
