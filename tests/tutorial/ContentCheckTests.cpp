// The shipped tutorial content: the step file reads whole; from the first step the chain of successors
// ends without a loop and every successor and variation names a step; every scripted answer reads as
// its declared answer record with the strict reader (and every step that offers a mocked action has
// one); the hand carries from answer to answer; every highlight target is registered in the
// screen-element registry; every dialog key has a text in each language; every authored configuration
// record's id is a tutorial id.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <boost/json/parse.hpp>

#include "platform/json/Json.h"
#include "src/core/model/Answers.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/services/IFTUEConfigSource.h"
#include "src/tutorial/steps/StepFile.h"

using namespace DV::Steps;

namespace {

// Reads the shipped tutorial files from the source tree and checks that they agree with each other
// and with the code's records. Some tests use the step file as the game's reader builds it, others
// parse the raw JSON where the presence of a member matters. Two tests walk the chain from the
// initial step and carry the hand, tile, turn or diamonds from one scripted answer to the next.
// The translation table is shared by the dialogs, guides and tips. ReadText takes paths relative
// to the source directory, and a file that can't be opened comes back as empty text.
std::string ReadText(const std::string& relative) {
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses EXPECT because a fatal assertion can't be used in a function that returns a value. After a
// failed read the test goes on with whatever was filled in, already marked as failed.
StepFile Shipped() {
    StepFile file;
    std::string error;
    EXPECT_TRUE(ReadStepFileText(ReadText("content/tutorial/steps.json"), file, &error)) << error;
    return file;
}

// The record itself is thrown away; only whether the text fits it, and the error, matter here.
template <class R>
bool ReadsAs(const std::string& text, std::string* error) {
    R record;
    return Engine::Json::Read(text, record, error);
}

// Maps the type name written in the step file to its record. A step with a new answer type needs a
// line here, or it fails with the error below.
bool AnswerReads(const std::string& type, const std::string& text, std::string* error) {
    using namespace DV::Model;
    if (type == "PlayerNextMoveResponse") return ReadsAs<PlayerNextMoveResponse>(text, error);
    if (type == "UpgradeHousingResponse") return ReadsAs<UpgradeHousingResponse>(text, error);
    if (type == "TaskRewardResponse") return ReadsAs<TaskRewardResponse>(text, error);
    if (type == "UpgradeCapoResponse") return ReadsAs<UpgradeCapoResponse>(text, error);
    if (type == "UseCardResponse") return ReadsAs<UseCardResponse>(text, error);
    if (type == "CombatResponse") return ReadsAs<CombatResponse>(text, error);
    if (type == "PurchaseChestResponse") return ReadsAs<PurchaseChestResponse>(text, error);
    *error = "no answer record is named \"" + type + "\"";
    return false;
}

// Gathers element names at any depth of a template, from lists and from elements that register
// themselves. Entries without a text element are passed over, and plain values end the recursion.
void CollectElements(const boost::json::value& json, std::set<std::string>& out) {
    if (const auto* object = json.if_object()) {
        if (const auto* list = object->if_contains("uiElementsArray"); list && list->is_array())
            for (const auto& entry : list->as_array())
                if (const auto* element = entry.is_object() ? entry.as_object().if_contains("element") : nullptr; element && element->is_string())
                    out.insert(std::string(element->as_string()));
        // An element that registers itself.
        if (const auto* type = object->if_contains("type"); type && type->is_string() && type->as_string() == "UIReferenceElement")
            if (const auto* element = object->if_contains("element"); element && element->is_string())
                out.insert(std::string(element->as_string()));
        // This visits the list entries a second time; the set absorbs the repeats.
        for (const auto& [key, value] : *object) CollectElements(value, out);
    } else if (const auto* array = json.if_array()) {
        for (const auto& value : *array) CollectElements(value, out);
    }
}

TEST(TutorialContent, TheChainResolvesAndEnds) {
    const StepFile file = Shipped();
    // Fatal, because without a first step there is no chain to follow.
    ASSERT_TRUE(file.container.GetStep(file.initialStepId)) << file.initialStepId;
    DV::Model::GameStateResponse state;
    std::string error;
    EXPECT_TRUE(Engine::Json::Read(file.container.m_Serialized_GameState, state, &error)) << error;
    EXPECT_TRUE(DV::ServerMediation::IFTUEConfigSource::IsFTUEID(state.boardId.value_or("")));
    // Goes through every step in the file and not only the chain, so variations and steps nobody
    // leads to are checked too.
    for (const auto& step : file.container.steps) {
        if (!step->nextStepId.empty()) {
            EXPECT_TRUE(file.container.GetStep(step->nextStepId)) << step->stepId << " -> " << step->nextStepId;
        }
        if (step->hasVariation) {
            EXPECT_TRUE(file.container.GetStep(step->stepId_Variation)) << step->stepId << " ~ " << step->stepId_Variation;
        }
        // The lookup gives one position per id. If two steps shared an id, at least one of them
        // would find the other in its place and fail.
        int index = -1;
        file.container.GetStep(step->stepId, index);
        EXPECT_EQ(step.get(), file.container.steps[static_cast<size_t>(index)].get()) << "the id " << step->stepId << " is unique";
    }
    std::set<std::string> seen;
    std::string id = file.initialStepId;
    while (!id.empty()) {
        // A chain such as a, b, a fails at the second a. This is also what makes the loop end.
        ASSERT_TRUE(seen.insert(id).second) << "the chain loops at " << id;
        const FTUE_Step* step = file.container.GetStep(id);
        ASSERT_TRUE(step) << id;
        id = step->nextStepId;
    }
}

TEST(TutorialContent, EveryScriptedAnswerReadsAsItsRecord) {
    const StepFile file = Shipped();
    for (const auto& step : file.container.steps) {
        // A step offers a move when one of its sub-steps lets the player touch nothing but the
        // dice; it then needs a scripted move to answer with.
        const bool offersAMove = std::any_of(step->subSteps.begin(), step->subSteps.end(), [](const auto& s) {
            const auto* interaction = dynamic_cast<const SubStepInteractionUI*>(s.get());
            return interaction && interaction->interactionMode == InteractionMode::InteractOnlyWith && interaction->ui == InteractionUI::Dice;
        });
        // A variation's answers come from the step it replaces.
        const bool isVariation = std::any_of(file.container.steps.begin(), file.container.steps.end(),
                                             [&](const auto& other) { return other->hasVariation && other->stepId_Variation == step->stepId; });
        if (offersAMove && !isVariation) {
            EXPECT_EQ("PlayerNextMoveResponse", step->responseType) << step->stepId;
        }
        // A step without an answer must not name a type either, and there is nothing to read.
        if (step->strResponse.empty()) {
            EXPECT_TRUE(step->responseType.empty()) << step->stepId;
            continue;
        }
        std::string error;
        EXPECT_TRUE(AnswerReads(step->responseType, step->strResponse, &error)) << step->stepId << ": " << error;
    }
}

// The hand along the chain: an answer that carries the deck keeps the hand the state had before it (the
// drawn card added), so no answer wipes it; a card use answers a step whose hand holds a card, takes one
// card of it out and adds the drawn one, and moves the token by its move from where the last answer left
// it. A step that points at the carousel's card is answered by a card use.
TEST(TutorialContent, TheHandCarriesFromAnswerToAnswer) {
    const StepFile file = Shipped();
    // Parsed as plain JSON, because the checks below ask whether an answer contains a member at
    // all.
    const boost::json::object initial = boost::json::parse(file.container.m_Serialized_GameState).as_object();
    // Keeps the order of the cards, so the comparisons below also check where a drawn card is
    // placed.
    const auto Cards = [](const boost::json::object& deck) {
        std::vector<std::string> cards;
        for (const auto& card : deck.at("cards").as_array()) cards.emplace_back(card.as_string());
        return cards;
    };
    std::vector<std::string> hand = Cards(initial.at("deck").as_object());
    int64_t tile = initial.at("playerAtTile").to_number<int64_t>();
    size_t used = 0;
    // Follows the chain without noting visited steps, so it counts on the chain ending, which
    // TheChainResolvesAndEnds checks. A successor that isn't found ends the walk.
    for (const FTUE_Step* step = file.container.GetStep(file.initialStepId); step;
         step = step->nextStepId.empty() ? nullptr : file.container.GetStep(step->nextStepId)) {
        const bool pointsAtTheCarousel = std::any_of(step->subSteps.begin(), step->subSteps.end(), [](const auto& s) {
            const auto* routine = dynamic_cast<const SubStepSpecificRoutines*>(s.get());
            return routine && routine->routine == SpecificRoutine::FocusCardCarousell;
        });
        // Checked before steps without an answer are skipped, so pointing at the card with no
        // scripted card use fails too.
        if (pointsAtTheCarousel) {
            EXPECT_EQ("UseCardResponse", step->responseType) << step->stepId;
        }
        if (step->strResponse.empty()) continue;
        const boost::json::object answer = boost::json::parse(step->strResponse).as_object();
        // Empty when the answer draws nothing.
        const std::string drawn = answer.contains("clubCard") ? std::string(answer.at("clubCard").as_string()) : std::string();
        // Starts as the hand before this answer, then loses the played card and gains the drawn
        // one. From A, B, C, playing B and drawing D must give A, C, D.
        std::vector<std::string> expected = hand;
        if (step->responseType == "UseCardResponse") {
            ++used;
            ASSERT_FALSE(hand.empty()) << step->stepId << " plays a card from an empty hand";
            ASSERT_TRUE(answer.contains("deck")) << step->stepId;
            // The hand as the answer shows it, needed to tell which card was played.
            const std::vector<std::string> after = Cards(answer.at("deck").as_object());
            // The card played: the first of the hand that the answer no longer holds.
            const auto played = std::find_if(expected.begin(), expected.end(),
                                              [&](const std::string& c) { return std::find(after.begin(), after.end(), c) == after.end(); });
            // Fatal, because erasing the end position would be undefined.
            ASSERT_NE(expected.end(), played) << step->stepId << ": no card of the hand was played";
            expected.erase(played);
            // The sum isn't wrapped round the board, so a scripted card move has to stay short of
            // its end.
            EXPECT_EQ(tile + answer.at("moveAmount").to_number<int64_t>(), answer.at("playerAtTile").to_number<int64_t>()) << step->stepId;
        }
        // A drawn card goes to the end of the hand, whichever kind of answer draws it.
        if (!drawn.empty()) expected.push_back(drawn);
        // An answer without a deck leaves the hand as it was, and so it may not draw a card.
        if (answer.contains("deck")) {
            EXPECT_EQ(expected, Cards(answer.at("deck").as_object())) << step->stepId << " changes the hand";
            // Continues from the answer's hand even after a mismatch, so one wrong step isn't
            // reported again at each later one.
            hand = Cards(answer.at("deck").as_object());
        } else {
            EXPECT_TRUE(drawn.empty()) << step->stepId << " draws a card without the hand";
        }
        // Rolls move the token as well, so every answer that places it sets the start for the next
        // card.
        if (answer.contains("playerAtTile")) tile = answer.at("playerAtTile").to_number<int64_t>();
    }
    // Without this the test would pass on a chain that plays no card at all.
    EXPECT_GT(used, 0u) << "the tutorial plays a card";
}

// Throws when the member is absent or isn't a whole number, which fails the test that asked for
// it.
int64_t Int(const boost::json::value& value, const char* key) { return value.at(key).to_number<int64_t>(); }

// Along the chain the scripted answers continue from each other: each roll moves the token by its dice
// from where the previous answer left it, one turn later, onto a tile it unlocks (a card's move takes a
// turn too); the briefcase costs
// the tutorial chest's diamonds and draws as many shards as the chest holds, for capos the player owns.
TEST(TutorialContent, TheScriptedAnswersContinueFromEachOther) {
    // In the file itself an answer is a JSON object, while the step reader holds it as text, so
    // the raw file is read here.
    const boost::json::object file = boost::json::parse(ReadText("content/tutorial/steps.json")).as_object();
    const boost::json::value catalogue = boost::json::parse(ReadText("content/tutorial/catalogue.json"));
    const auto& data = catalogue.at("data");
    // The tutorial board's length, at which a roll wraps.
    const int64_t tiles = static_cast<int64_t>(data.at("tutorial/BoardConfig").at("value").at("boardTiles").as_array().size());
    const auto& chest = data.at("tutorial/ChestConfig").at("value");
    // Holds pointers into the parsed file, which stays unchanged and outlives the map.
    std::map<std::string, const boost::json::object*> steps;
    for (const auto& step : file.at("steps").as_array()) steps[std::string(step.at("stepId").as_string())] = &step.as_object();
    const auto& initial = file.at("initialGameState");
    // The running values that each answer has to continue from, starting with the initial game
    // state.
    int64_t tile = Int(initial, "playerAtTile"), turn = Int(initial, "turn"), hc = Int(initial.at("currencies"), "hc");
    // Only the capos of the initial state count as owned; the set isn't extended along the chain.
    std::set<std::string> owned;
    for (const auto& capo : initial.at("capos").as_array()) owned.insert(std::string(capo.at("id").as_string()));
    int rolls = 0, chests = 0;
    for (std::string id(file.at("initialStepId").as_string()); !id.empty();) {
        ASSERT_TRUE(steps.count(id)) << id;
        const boost::json::object& step = *steps[id];
        const auto* next = step.if_contains("nextStepId");
        // Moves on to the successor before looking at the answer, so that skipping a step without
        // one still advances the loop.
        id = next && next->is_string() ? std::string(next->as_string()) : std::string();
        const auto* answer = step.if_contains("strResponse");
        if (!answer || !answer->is_object()) continue;
        const std::string type(step.at("responseType").as_string());
        const std::string stepId(step.at("stepId").as_string());
        if (type == "PlayerNextMoveResponse") {
            ++rolls;
            int64_t dice = 0;
            for (const auto& roll : answer->at("rolls").as_array()) dice += roll.to_number<int64_t>();
            // On a board of 20 tiles, tile 17 with rolls of 2 and 4 gives 23, which wraps to tile
            // 3.
            tile = (tile + dice) % tiles;
            EXPECT_EQ(tile, Int(*answer, "playerAtTile")) << stepId;
            // Raised before the comparison, so each move must carry exactly one turn more than the
            // last.
            EXPECT_EQ(++turn, Int(*answer, "turn")) << stepId;
            const auto& unlocked = answer->at("unlockedTiles").as_array();
            // The landing tile must be in the answer's own list of unlocked tiles.
            EXPECT_TRUE(std::any_of(unlocked.begin(), unlocked.end(), [&](const auto& t) { return t.template to_number<int64_t>() == tile; }))
                << stepId;
        } else if (const auto* at = answer->as_object().if_contains("playerAtTile")) {
            tile = at->to_number<int64_t>();  // a card's move, a turn of its own
            EXPECT_EQ(++turn, Int(*answer, "turn")) << stepId;
        }
        if (type == "PurchaseChestResponse") {
            ++chests;
            int64_t drawn = 0;
            for (const auto& shard : answer->at("shards").as_array()) {
                // Shards may be split over several entries, so the amounts are summed before they
                // are compared with the chest's number.
                drawn += Int(shard, "amount");
                EXPECT_TRUE(owned.count(std::string(shard.at("capoId").as_string()))) << stepId << ": " << shard.at("capoId").as_string();
            }
            EXPECT_EQ(Int(chest, "shards"), drawn) << stepId;
            // The diamonds are still those from before the purchase, since the wallet is taken
            // over only further down. With 100 diamonds and a cost of 30 the answer must show 70.
            EXPECT_EQ(hc - Int(chest, "cost"), Int(answer->at("currencies"), "hc")) << stepId;
        }
        // Any answer may change the wallet, so the last one seen is the starting point for the
        // next purchase.
        if (const auto* wallet = answer->as_object().if_contains("currencies")) hc = Int(*wallet, "hc");
    }
    EXPECT_GT(rolls, 0);
    // Exactly one, because a second purchase would be a second briefcase and none would leave the
    // checks above unused.
    EXPECT_EQ(1, chests) << "the tutorial buys its briefcase once";
}

// The language table: each key's texts, one per language.
std::map<std::string, std::vector<std::string>> TranslationTable() {
    std::map<std::string, std::vector<std::string>> texts;
    std::istringstream table(ReadText("content/ui/localization/Translations.tsv"));
    for (std::string line; std::getline(table, line);) {
        std::vector<std::string> columns;
        std::istringstream cells(line);
        // An empty cell between two tabs is kept as an empty text, but an empty last cell isn't
        // produced at all. The first is caught by the tests' check for empty texts, the second by
        // their count of three.
        for (std::string cell; std::getline(cells, cell, '\t');) columns.push_back(cell);
        // The first column is the key and the rest its texts. Empty lines are skipped, and a key
        // that occurs twice keeps its later line.
        if (!columns.empty()) texts[columns[0]] = std::vector<std::string>(columns.begin() + 1, columns.end());
    }
    return texts;
}

TEST(TutorialContent, HighlightTargetsAreRegisteredAndDialogKeysTranslated) {
    const StepFile file = Shipped();
    std::set<std::string> registered;
    // Searches all folders below content, so a new template is picked up without being listed
    // here.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(DV_SOURCE_DIR) + "/content")) {
        const std::string path = entry.path().string();
        if (!path.ends_with(".template.json")) continue;
        // ReadText adds the source directory again, so that prefix and the slash after it are cut
        // off first.
        CollectElements(boost::json::parse(ReadText(path.substr(std::string(DV_SOURCE_DIR).size() + 1))), registered);
    }
    const std::map<std::string, std::vector<std::string>> texts = TranslationTable();
    for (const auto& step : file.container.steps) {
        for (const auto& subStep : step->subSteps) {
            // Sub-steps with the highlight flag off are passed over, as only those that switch a
            // highlight on need a target.
            if (const auto* highlight = dynamic_cast<const SubStepHighlightUI*>(subStep.get()); highlight && highlight->highlight) {
                EXPECT_TRUE(registered.count(std::string(Engine::Json::EnumToName(highlight->uiToHighlight))))
                    << step->stepId << ": " << Engine::Json::EnumToName(highlight->uiToHighlight);
            }
            if (const auto* dialog = dynamic_cast<const SubStepDialog*>(subStep.get())) {
                EXPECT_FALSE(dialog->messageKeys.empty()) << step->stepId;
                for (const std::string& key : dialog->messageKeys) {
                    const auto found = texts.find(key);
                    // Fatal, since the found entry is read right after.
                    ASSERT_NE(texts.end(), found) << key;
                    ASSERT_EQ(3u, found->second.size()) << key << ": English, Spanish and German";
                    for (const std::string& text : found->second) {
                        EXPECT_FALSE(text.empty()) << key;
                    }
                }
            }
        }
    }
}

TEST(TutorialContent, ConfigurationRecordsAreTutorialRecords) {
    const boost::json::value catalogue = boost::json::parse(ReadText("content/tutorial/catalogue.json"));
    for (const auto& [name, entry] : catalogue.at("data").as_object()) {
        const auto* value = entry.as_object().if_contains("value");
        // The game configuration is exempt from the id rule, and entries without an object as
        // value have no id to check.
        if (!value || !value->is_object() || std::string_view(name) == "tutorial/GameConfig") continue;
        const auto& record = value->as_object();
        // A record's own id is optional, but each entry of a records list must have one, or the
        // lookup throws.
        if (const auto* id = record.if_contains("id")) {
            EXPECT_TRUE(DV::ServerMediation::IFTUEConfigSource::IsFTUEID(id->as_string())) << name << ": " << id->as_string();
        }
        if (const auto* records = record.if_contains("records")) {
            for (const auto& r : records->as_array()) {
                EXPECT_TRUE(DV::ServerMediation::IFTUEConfigSource::IsFTUEID(r.at("id").as_string())) << name;
            }
        }
    }
    const auto& board = catalogue.at("data").at("tutorial/BoardConfig").at("value").as_object();
    // The board's references must also lead to tutorial records, so that the tutorial doesn't pull
    // in a deck or building of the normal game.
    for (const char* reference : {"deckId", "houseId", "businessId", "boardTaskId"})
        EXPECT_TRUE(DV::ServerMediation::IFTUEConfigSource::IsFTUEID(board.at(reference).as_string())) << reference;
}

}  // namespace

namespace {

// Fills the caller's container instead of returning one, because fatal assertions need a function
// that returns nothing.
void ReadShippedGuides(Guide_StepContainer& guides) {
    std::string error;
    ASSERT_TRUE(ReadGuideFile(boost::json::parse(ReadText("content/tutorial/guides.json")), guides, &error)) << error;
}

// The shipped guides read whole: the four guides the game raises, each on at least one board with a
// version, and a checkpoint so that it runs once.
TEST(TutorialContent, GuidesReadWithTheFourRaisedIds) {
    Guide_StepContainer guides;
    // A fatal failure leaves only the helper it happens in, so the macro is needed to stop this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(ReadShippedGuides(guides));
    // Only these four are looked up; further guides in the file aren't checked here.
    for (const char* id : {"G_CapoIntroduction", "G_FirstCombat", "G_FirstTimeRaided", "G_FirstRaid"}) {
        const Guide_Step* step = guides.GetStep(id);
        // Fatal, because the step is used directly below.
        ASSERT_TRUE(step) << id;
        EXPECT_FALSE(step->version.empty()) << id;
        EXPECT_FALSE(step->boardsAvailable.empty()) << id;
        EXPECT_TRUE(step->checkpoint) << id;
        EXPECT_FALSE(step->subSteps.empty()) << id;
    }
}

// Each of the four guides speaks, and every line it says has its text in each language.
TEST(TutorialContent, GuideLinesTranslated) {
    const std::map<std::string, std::vector<std::string>> texts = TranslationTable();
    Guide_StepContainer guides;
    ASSERT_NO_FATAL_FAILURE(ReadShippedGuides(guides));
    for (const char* id : {"G_CapoIntroduction", "G_FirstCombat", "G_FirstTimeRaided", "G_FirstRaid"}) {
        const Guide_Step* step = guides.GetStep(id);
        ASSERT_TRUE(step) << id;
        // Counts the lines over all dialogs of this guide, so that a guide without a single one
        // fails at the end.
        size_t lines = 0;
        for (const auto& subStep : step->subSteps) {
            const auto* dialog = dynamic_cast<const SubStepDialog*>(subStep.get());
            // Guides also hold sub-steps that aren't dialogs, which have no text to check.
            if (!dialog) continue;
            for (const std::string& key : dialog->messageKeys) {
                ++lines;
                const auto found = texts.find(key);
                ASSERT_NE(texts.end(), found) << id << ": " << key;
                ASSERT_EQ(3u, found->second.size()) << key << ": English, Spanish and German";
                for (const std::string& text : found->second) EXPECT_FALSE(text.empty()) << key;
            }
        }
        EXPECT_GT(lines, 0u) << id << " says nothing";
    }
}

}  // namespace

namespace {

// Every page of the shipped tips has its text in each language.
TEST(TutorialContent, TipPagesTranslated) {
    const std::map<std::string, std::vector<std::string>> texts = TranslationTable();
    const boost::json::value tips = boost::json::parse(ReadText("content/tutorial/tips.json"));
    size_t pages = 0;
    for (const auto& package : tips.at("packages").as_array()) {
        // Each message key is one page of a tip, so a package with three keys counts as three
        // pages.
        for (const auto& key : package.at("dialogPkg").at("messageKeys").as_array()) {
            ++pages;
            const auto found = texts.find(std::string(key.as_string()));
            ASSERT_NE(texts.end(), found) << key;
            ASSERT_EQ(3u, found->second.size()) << key;
            for (const std::string& text : found->second) EXPECT_FALSE(text.empty()) << key;
        }
    }
    // A lower bound, so adding tips needs no change here, while a file with no packages fails
    // instead of passing with nothing checked.
    EXPECT_GE(pages, 7u);
}

}  // namespace
