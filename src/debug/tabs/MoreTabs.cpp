/*
 * Draws three editors that work on a copy of the game state: the deck, the capos, and board
 * progress. Each draw pass tests the buttons and changes the copy at once, and an upload then
 * sends it to the server. The deck editor reloads the state after an upload and tells the dice
 * panel. The progress editor has two follow-ups, a plain reload or a move to the next board, so it
 * must record which one it wants before it uploads. Services are checked for being alive before
 * use in most helpers, as the overlay can be drawn without them.
 */
#include "src/debug/tabs/MoreTabs.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/reset/BoardReset.h"
#include "src/core/foundation/tools/QRVDebug.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/service/StoreMediationService.h"
#include "src/startup/reset/ResetManager.h"

namespace DV::DevDebug {

using QRV::Debug;
using ServerMediation::ClientAPIService;
using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;
using U = DebugViewUtils;

namespace {

const ConfigMediationService* Configs() { return ConfigMediationService::IsAlive() ? ConfigMediationService::Instance() : nullptr; }
Model::GameState* Live() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }

// A missing or unknown type is treated as freemove. That type is split by its first parameter: "3"
// parses to 3 and gives turquoise, while "-2" gives copper. Text that is no number leaves `first`
// at 0, since from_chars does not touch the value on failure, so it also gives copper.
Engine::Color CardTint(const Model::CardConfig& card) {
    const auto type = card.Type ? Engine::Json::EnumFromName<Model::CardType>(*card.Type) : std::nullopt;
    switch (type.value_or(Model::CardType::freemove)) {
        case Model::CardType::trickster: return Debug::COLOR_OLIVE;
        case Model::CardType::tilemove: return Debug::COLOR_VIOLET;
        case Model::CardType::freemove: {
            int first = 0;
            if (card.Params && !card.Params->empty()) {
                const std::string& text = card.Params->front();
                std::from_chars(text.data(), text.data() + text.size(), first);
            }
            return first > 0 ? Debug::COLOR_TURQUOISE : Debug::COLOR_COPPER;
        }
    }
    return Debug::COLOR_WHITE;
}

Model::Ref<Model::CardConfig> CardById(std::string_view id) {
    const auto* configs = Configs();
    return configs ? configs->GetCardConfig(id) : nullptr;
}

}  // namespace

// ---- CARD

void DebugView_CheatsGS2::Show() {
    const Model::GameState* live = Live();
    // The capacity is read from the live state once per Show, not from the copy. Without a live
    // deck it is 0, so Draw shows the capacity message in place of the cards to add.
    maxFreeCards = live && live->DeckState ? live->DeckState->GetMaxCardsInDeck() : 0;
    DebugView_Cheats::Show();
}

void DebugView_CheatsGS2::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    if (!DrawFrame(align, "CARDS EDITOR")) return;
    const GuiStyle label = U::GetStyle_Label(data.LabelFontSize, TextAnchor::MiddleCenter);
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    // A state without a deck or card list gets empty ones, so the reference below always has a
    // list to bind to.
    if (!m_GameStateBody.deck) m_GameStateBody.deck = std::make_shared<Model::DeckState>();
    if (!m_GameStateBody.deck->Cards) m_GameStateBody.deck->Cards = std::vector<std::string>{};
    std::vector<std::string>& cards = *m_GameStateBody.deck->Cards;

    align.HalfHeader();
    U::NextLine(align, true);
    U::DrawLabel(align, "Current Cards:", label);
    align.HalfButton();
    bool removed = false;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i % 5 == 0) U::NextLine(align, true);
        const auto config = CardById(cards[i]);
        U::SetColor(config ? CardTint(*config) : Debug::COLOR_WHITE);
        if (U::DrawButton(align, cards[i], button)) {
            // Erasing by position removes just the pressed card when the deck holds duplicates.
            // The loop must stop here because the later cards have shifted, and the add section is
            // left out for the rest of this pass.
            cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            break;
        }
        U::NextTab(align, 1);
    }
    U::SetColor(Debug::COLOR_WHITE);
    if (!removed) {
        align.HalfHeader();
        U::NextLine(align, true);
        U::DrawLabel(align, "Add Cards", label);
        if (static_cast<int>(cards.size()) >= maxFreeCards) {
            align.HeaderSize();
            U::NextLine(align, true);
            U::DrawErrorLabel(align, "MAX CARD CAPACITY REACHED!", label);
        } else if (const auto* configs = Configs(); configs && configs->CardConfig()) {
            const Model::GameState* live = Live();
            // Without a live state the stage counts as 0, so cards that unlock at a higher board
            // level are shown as locked.
            const int stage = live ? live->CurrentStageID : 0;
            align.SetSize(1.5f * data.BtnWidth, data.BtnHeight);
            int column = 0;
            for (const auto& card : *configs->CardConfig()) {
                if (!card || !card->ID) continue;
                // The column advances only for usable cards, so skipped entries leave no gaps:
                // rows begin at columns 0, 3, 6 and so on.
                if (column++ % 3 == 0) U::NextLine(align, true);
                U::SetColor(CardTint(*card));
                const bool locked = card->UnlockedAtBoardLevel > stage;
                auto* gui = U::Gui();
                // The text colour is shared by the whole GUI, so it is kept here and put back
                // after the button. Otherwise the red of a locked card would spread to whatever is
                // drawn next.
                const Engine::Color content = gui ? gui->contentColor : Engine::Color(1, 1, 1, 1);
                if (gui && locked) gui->contentColor = Engine::Color(1, 0, 0, 1);
                const bool pressed = U::DrawButton(align, "[" + *card->ID + "]", button);
                if (gui) gui->contentColor = content;
                if (pressed && !locked) {
                    cards.push_back(*card->ID);
                    // One card per pass: the next pass checks the capacity again before it offers
                    // another.
                    break;
                }
                U::NextTab(align, 1);
            }
        }
    }
    DrawSaveGameStateButton(align, button);
}

// The dice panel is told only after the reload has finished, so that it does not refresh from the
// state held before the upload.
void DebugView_CheatsGS2::OnGameStateUploaded(ServerCom::ServerError response) {
    m_UpdatingServer = false;
    if (!Settle(response)) return;
    ClientAPIService::Instance()->LoadGameState(
        [] {
            if (ViewController::DiceController::IsAlive()) ViewController::DiceController::Instance()->Handle_OnGameStateChanged();
        },
        [] {});
}

// ---- CAPO

void DebugView_CheatsGS4::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    if (!DrawFrame(align, "CAPO EDITOR")) return;
    const GuiStyle row = U::GetStyle_Label(data.BtnFontSize, TextAnchor::MiddleLeft);
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    align.HeaderSize();
    U::NextLine(align, true);
    U::DrawLabel(align, "[Lv]: Level    [E]: Energy     [Sh]: Shards", row);
    align.HalfButton();
    const auto* configs = Configs();
    const auto game = configs ? configs->GameConfig() : nullptr;
    // The upper level limit is at least 1, which keeps the range {1, maxLevel} in order even when
    // the config is missing or holds a lower number.
    const int maxLevel = game ? std::max(1, game->CapoMaxLevel()) : 1;
    Model::Text firstInitial;
    // The first capo of the initial set is remembered so that its row gets no "X" button. If the
    // config names none, the rows of all capos can be removed.
    if (game && game->InitialCapos && !game->InitialCapos->empty() && game->InitialCapos->front())
        firstInitial = game->InitialCapos->front()->CapoID;
    const Engine::Color levelTint(1, 0.92156863f, 0.015686275f, 1);
    auto& capos = m_GameStateBody.capos;
    if (capos) {
        for (auto it = capos->begin(); it != capos->end(); ++it) {
            const auto& capo = *it;
            if (!capo) continue;
            U::SetColor(Debug::COLOR_WHITE);
            U::NextLine(align, true);
            U::DrawLabel(align, "[" + std::string(Model::TextOrEmpty(capo->CapoID)) + "]", row);
            U::NextLine(align, true);
            U::SetColor(levelTint);
            U::DrawLabelTab(align, "[Lv]:", row, 0.35f);
            capo->Level = U::DrawLevelControl(align, capo->Level, {1, maxLevel}, button, 1);
            // Worked out after the level control, so a level changed in this pass already sets the
            // energy limit used just below.
            const int maxEnergy = ServerMediation::FormulaService::GetCapoMaxEnergyAtLevel(capo->Level);
            U::SetColor(Engine::Color(0, 1, 0, 1));
            U::DrawLabelTab(align, "[E]:", row, 0.4f);
            capo->Energy = U::DrawLevelControl(align, capo->Energy, maxEnergy, {0, maxEnergy}, button, 1);
            U::SetColor(Engine::Color(0, 1, 1, 1));
            U::DrawLabelTab(align, "[Sh]:", row, 0.4f);
            capo->Shards = U::DrawLevelControl(align, capo->Shards, {0, INT_MAX}, button, 1);
            if (firstInitial && capo->CapoID == firstInitial) continue;
            U::SetColor(Engine::Color(1, 0, 0, 1));
            if (U::DrawButton(align, "X", button, 0.5f)) {
                const Model::Text id = capo->CapoID;
                // The search cannot come up empty, because the pressed capo itself matches, so
                // erase gets a valid position. The id is copied first since the erase destroys the
                // entry it came from. The loop then has to end, as its iterator is no longer
                // valid.
                capos->erase(std::find_if(capos->begin(), capos->end(), [&id](const auto& c) { return c && c->CapoID == id; }));
                break;
            }
        }
    }
    // Applies one change to the whole collection, skipping null entries; without a collection the
    // bulk buttons do nothing.
    auto each = [&capos](auto change) {
        if (capos)
            for (auto& capo : *capos)
                if (capo) change(*capo);
    };
    U::NextLine(align, true);
    U::SetColor(levelTint);
    if (U::DrawButton(align, "MIN [Lv]", button)) each([](Model::CapoState& c) { c.Level = 1; });
    U::NextTab(align, 1);
    if (U::DrawButton(align, "MAX [Lv]", button)) each([maxLevel](Model::CapoState& c) { c.Level = maxLevel; });
    U::NextLine(align, true);
    U::SetColor(Engine::Color(0, 1, 0, 1));
    if (U::DrawButton(align, "NO [E]", button)) each([](Model::CapoState& c) { c.Energy = 0; });
    U::NextTab(align, 1);
    // Full energy depends on each capo's own level at the time of the press, so after a bulk level
    // change this has to be pressed again.
    if (U::DrawButton(align, "FULL [E]", button))
        each([](Model::CapoState& c) { c.Energy = ServerMediation::FormulaService::GetCapoMaxEnergyAtLevel(c.Level); });
    U::NextLine(align, true);
    U::SetColor(Engine::Color(0, 1, 1, 1));
    if (U::DrawButton(align, "NO [Sh]", button)) each([](Model::CapoState& c) { c.Shards = 0; });
    U::NextTab(align, 1);
    // Saturating, so that a large count never wraps negative.
    if (U::DrawButton(align, "+100 [Sh]", button))
        each([](Model::CapoState& c) { c.Shards = static_cast<int32_t>(std::min<int64_t>(int64_t{c.Shards} + 100, INT_MAX)); });
    U::SetColor(Engine::Color(1, 0, 0, 1));
    DrawSaveGameStateButton(align, button);
}

// ---- PROG

void DebugView_CheatsGS5::CompleteTasks(const Model::BoardConfig& board) {
    // A new task state replaces the old one, with full progress and an empty layer list rather
    // than a null one. Board id and level come from the given board, so the copy moves to that
    // board even if it was on another. TravelToBoard relies on this to pose as being on the board
    // before its target.
    auto tasks = std::make_shared<Model::BoardTasksState>();
    tasks->OverallProgress = 100;
    tasks->TaskLayersState = std::vector<std::shared_ptr<Model::TaskLayerState>>{};
    m_GameStateBody.boardTasks = tasks;
    m_GameStateBody.boardId = board.BoardID;
    m_GameStateBody.level = board.StageID;
    m_GameStateBody.bossStatus = "ready";
}

void DebugView_CheatsGS5::Draw(const DebugViewData& data) {
    AlignmentData align(data);
    if (!DrawFrame(align, "BOARD PROGRESSION EDITOR")) return;
    const GuiStyle label = U::GetStyle_Label(data.LabelFontSize, TextAnchor::MiddleCenter);
    const GuiStyle button = U::GetStyle_Button(data.BtnFontSize);
    const auto* configs = Configs();
    U::SetColor(Debug::COLOR_GOLD);
    U::NextLine(align, true);
    U::DrawLabel(align, "FAST TRAVEL:", label);
    align.ButtonSize();
    U::NextLine(align, true);
    if (configs && configs->BoardConfig()) {
        const auto& boards = *configs->BoardConfig();
        for (size_t i = 0; i < boards.size(); ++i) {
            if (!boards[i]) continue;
            if (U::DrawButton(align, Model::TextOrEmpty(boards[i]->BoardID), button)) {
                // The first board has no predecessor to complete, so it is reached by deleting the
                // state instead. Either way the pass ends here, before the rest of the tab is
                // drawn.
                if (i == 0) TravelToFirstBoard();
                else TravelToBoard(i);
                return;
            }
            // The first row holds five buttons and later rows four: with no null entries, boards 0
            // to 4 come first, then 5 to 8.
            if (i > 0 && i % 4 == 0) U::NextLine(align, true);
            else U::NextTab(align, 1);
        }
    }
    U::SetColor(Debug::COLOR_PINK);
    align.HeaderSize();
    U::NextLine(align, true);
    // The button call stands first in the condition so that it is drawn even when the configs or
    // the board id are missing; a press then does nothing.
    if (U::DrawButton(align, "COMPLETE TASKS", button) && configs && m_GameStateBody.boardId) {
        if (const auto board = configs->GetBoardConfig(*m_GameStateBody.boardId)) {
            CompleteTasks(*board);
            // Must be set before the upload, because the upload handler reads it to choose its
            // follow-up.
            m_After = After::Reload;
            UploadGameState();
        }
    }
    align.HeaderSize();
    U::NextLine(align, true);
    DrawEventZone(align, button);
    align.HeaderSize();
    U::NextLine(align, true);
    if (U::DrawButton(align, "DELETE BUNDLE PREFS", button) && ServerMediation::BundleService::IsAlive())
        ServerMediation::BundleService::Instance()->DeleteBundleData();
}

void DebugView_CheatsGS5::DrawEventZone(AlignmentData& align, const GuiStyle& button) {
    using ServerMediation::EventService;
    const EventService* events = EventService::IsAlive() ? EventService::Instance() : nullptr;
    const bool none = !events || !events->EventStateList || events->EventStateList->empty();
    if (none) {
        U::DrawButton(align, "NO EVENTS ATM", button);
        return;
    }
    // Only the first event counts, here as in the purchase. A null first entry is not taken as
    // premium, so the purchase button is still offered.
    const auto& first = events->EventStateList->front();
    if (first && first->premium) {
        U::DrawButton(align, "EVENT IS PREMIUM!", button);
        return;
    }
    if (U::DrawButton(align, "PURCHASE PREMIUM", button)) PurchaseEventPremium();
}

void DebugView_CheatsGS5::PurchaseEventPremium() {
    const auto* configs = Configs();
    if (!configs || !Store::StoreMediationService::IsAlive()) return;
    Model::Ref<Model::StoreItemConfig> item;
    const auto& items = configs->StoreItemConfig();
    // The conditional yields a temporary list, empty when there is no store config, which lives
    // only as long as the loop. `item` therefore takes its own reference to the match instead of
    // pointing into the list. Items without rewards are passed over, and a later reward of the
    // pass type does not count.
    for (const auto& candidate : items ? *items : std::vector<Model::Ref<Model::StoreItemConfig>>{}) {
        if (!candidate || !candidate->rewards || candidate->rewards->empty()) continue;
        const auto& reward = candidate->rewards->front();
        if (reward && reward->TypeId() == Model::RewardTypeIds::eventPremium) {
            item = candidate;
            break;
        }
    }
    if (!item) return;
    const std::string itemId(Model::TextOrEmpty(item->id));
    Engine::Debug::Log("CHEATS: Trying to purchase the item " + itemId);
    auto* store = Store::StoreMediationService::Instance();
    // Any price type other than "iap", a missing one included, takes the internal purchase.
    if (Model::TextOrEmpty(item->priceType) == "iap")
        store->PurchaseIAP(itemId, [](auto) { Engine::Debug::Log("EVENT: Premium Purchase Complete! IAP"); });
    else
        store->PurchaseInternal(itemId, [](auto) { Engine::Debug::Log("EVENT: Premium Purchase Complete! INTERNAL"); });
}

// The steps are chained through callbacks because each needs the one before: delete the state, set
// the tutorial flag, ask for the next board, then load it on screen. The copy is taken last, so
// later edits start from the new state and not from the deleted one.
void DebugView_CheatsGS5::TravelToFirstBoard() {
    m_UpdatingServer = true;
    U::DeleteGameState(WhileAlive([this](ServerCom::ServerError outcome) {
        if (!Settle(outcome)) return;
        if (Model::GameState* live = Live()) live->InFTUE = true;
        // With the tutorial flag set the next-board request creates a fresh state.
        ClientAPIService::Instance()->LoadNextBoard(WhileAlive([this] {
            if (Pipeline::BoardReset::IsAlive()) Pipeline::BoardReset::Instance()->LoadBoard(false);
            m_UpdatingServer = false;
            m_GameStateBody = U::CopyGameState();
        }));
    }));
}

// Needs an index of at least 1 and a loaded board list, both of which Draw ensures; with 0 the
// subtraction would wrap around. The copy is rewritten as a finished run of the board before the
// target, and the server is then asked for the next board. For index 3, boards[2] is completed. If
// that entry is null, nothing is sent.
void DebugView_CheatsGS5::TravelToBoard(size_t index) {
    const auto* configs = Configs();
    const auto& boards = *configs->BoardConfig();
    const auto& leaving = boards[index - 1];
    if (!leaving) return;
    CompleteTasks(*leaving);
    const int32_t businessCount = ServerMediation::FormulaService::CountTilesWithType(leaving->TileIDs, Model::TileType::Business);
    Engine::Debug::Log("Leaving Board id:" + std::string(Model::TextOrEmpty(leaving->BoardID)) + " with BusinessCount: " +
                       std::to_string(businessCount) + " ");
    std::vector<std::shared_ptr<Model::BusinessState>> businesses;
    // One business state per business tile, indexed from 0: three such tiles give 0, 1 and 2. The
    // other fields keep their defaults.
    for (int32_t i = 0; i < businessCount; ++i) {
        auto business = std::make_shared<Model::BusinessState>();
        business->Index = i;
        businesses.push_back(std::move(business));
    }
    m_GameStateBody.businesses = std::move(businesses);
    // Has to follow CompleteTasks, which sets the boss to "ready"; leaving a board needs it
    // beaten.
    m_GameStateBody.bossStatus = "killed";
    m_After = After::NextBoard;
    UploadGameState();
}

// The updating flag is left set on success until the follow-up request answers, unlike in the card
// tab, which clears it on entry. `m_After` is not reset here, so whatever starts an upload has to
// set it. After a board change the copy is taken again, since it still describes the board just
// left.
void DebugView_CheatsGS5::OnGameStateUploaded(ServerCom::ServerError response) {
    if (!Settle(response)) return;
    if (m_After == After::NextBoard) {
        ClientAPIService::Instance()->LoadNextBoard(WhileAlive([this] {
            if (Startup::ResetManager::IsAlive()) Startup::ResetManager::Instance()->ResetGame();
            m_UpdatingServer = false;
            m_GameStateBody = U::CopyGameState();
        }));
        return;
    }
    ClientAPIService::Instance()->LoadGameState(WhileAlive([this] {
        m_UpdatingServer = false;
        if (GameStateService::IsAlive()) GameStateService::Instance()->SetDirty();
    }), [] {});
}

}  // namespace DV::DevDebug
