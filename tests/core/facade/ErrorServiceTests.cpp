// The error service on its own: the outcome table, the dialogs and their buttons, token renewal, the
// kept retries of the communication dialog, the about-to-reset hook, the inactivity clock and the
// resynchronisation with one reload at a time.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/core/server/IndexedFormat.h"
#include "src/core/server/ServerComErrorService.h"
#include "tests/core/facade/FacadeFakes.h"

using namespace DV::ServerCom;
using namespace FacadeTest;

namespace {

ServerError Failure(ServerECode eCode, int64_t status = 422, int64_t code = 42200) {
    ServerError error;
    error.eCode = eCode;
    error.status = status;
    error.code = code;
    return error;
}

// A stand-in for a command: counts its sends.
struct CountingCommand {
    int sends = 0;
    void Execute() { ++sends; }
};

class ErrorServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetState();
        errors.SetDialogs(&dialogs);
        errors.SetLocalisation(&texts);
        errors.SetTokenRenewal(&renewal);
        errors.SetGameReset(&reset);
        errors.SetGameStateReload(&reload);
        errors.SetRaidStateReload(&raidReload);
    }
    void TearDown() override { Engine::Application::ResetState(); }

    ErrorDialogContent Dialog(const char* header, const char* body, const char* button) const {
        return {texts.GetMessageByKey(header), texts.GetMessageByKey(body), texts.GetMessageByKey(button)};
    }

    FakeDialogs dialogs;
    FakeLocalisation texts;
    FakeRenewal renewal;
    FakeReset reset;
    FakeReload reload;
    FakeRaidReload raidReload;
    ServerComErrorService errors{"https://store.example/game", 600.0};
};

// Every outcome: which dialog opens (by its keys) and what its button does.
TEST_F(ErrorServiceTest, SettlesEveryOutcomeWithItsDialog) {
    enum class Button { Quits, OpensStoreAndQuits, Resets, Retries };
    struct Case {
        ServerECode eCode;
        const char* header;
        const char* body;
        const char* button;
        Button does;
    };
    const Case cases[] = {
        {ServerECode::Maintenance, "ERR_Main_Header", "ERR_Main_Details", "Btn_Close", Button::Quits},
        {ServerECode::UpdateClient, "ERR_Client_Header", "ERR_Client_Details", "Btn_GoToStore", Button::OpensStoreAndQuits},
        {ServerECode::InternalError, "ERR_Fatal_Header", "ERR_Fatal_Details", "Btn_Retry", Button::Resets},
        {ServerECode::DataNotFound, "ERR_Fatal_Header", "ERR_Fatal_Details", "Btn_Retry", Button::Resets},
        {ServerECode::DataAlreadyExist, "ERR_Fatal_Header", "ERR_Fatal_Details", "Btn_Retry", Button::Resets},
        {ServerECode::UnknownError, "ERR_Fatal_Header", "ERR_Fatal_Details", "Btn_Retry", Button::Resets},
        // Outcomes an action expects, reaching the service from one that does not: like an internal error.
        {ServerECode::MissingRaidState, "ERR_Fatal_Header", "ERR_Fatal_Details", "Btn_Retry", Button::Resets},
        {ServerECode::BankIsAlreadyFull, "ERR_Fatal_Header", "ERR_Fatal_Details", "Btn_Retry", Button::Resets},
        {ServerECode::ReceiptAlreadyUsed, "ERR_Fatal_Header", "ERR_Fatal_Details", "Btn_Retry", Button::Resets},
        {ServerECode::CommunicationError, "ERR_Comm_Header", "ERR_Comm_Details", "Btn_Retry", Button::Retries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Engine::Json::EnumToName(c.eCode)));
        FakeDialogs caseDialogs;
        FakeReset caseReset;
        Engine::Application::ResetState();
        ServerComErrorService service("https://store.example/game", 600.0);
        service.SetDialogs(&caseDialogs);
        service.SetLocalisation(&texts);
        service.SetGameReset(&caseReset);
        int retries = 0;

        service.HandleError(Failure(c.eCode), [&] { ++retries; });

        ASSERT_EQ(1u, caseDialogs.shown.size());
        EXPECT_EQ(texts.GetMessageByKey(c.header), caseDialogs.Last().header);
        EXPECT_EQ(texts.GetMessageByKey(c.body), caseDialogs.Last().context);
        EXPECT_EQ(texts.GetMessageByKey(c.button), caseDialogs.Last().buttonLabel);
        EXPECT_EQ(0, retries) << "nothing is retried before the button";

        caseDialogs.Press();
        switch (c.does) {
            case Button::Quits:
                EXPECT_TRUE(Engine::Application::QuitRequested());
                EXPECT_TRUE(Engine::Application::OpenedURLs().empty());
                EXPECT_TRUE(caseDialogs.open) << "the maintenance dialog is not closed by its button";
                break;
            case Button::OpensStoreAndQuits:
                ASSERT_EQ(1u, Engine::Application::OpenedURLs().size());
                EXPECT_EQ("https://store.example/game", Engine::Application::OpenedURLs()[0]);
                EXPECT_TRUE(Engine::Application::QuitRequested());
                break;
            case Button::Resets:
                EXPECT_EQ(1, caseReset.resets);
                EXPECT_FALSE(Engine::Application::QuitRequested());
                EXPECT_TRUE(caseDialogs.open) << "the reset closes the dialog, not the button";
                break;
            case Button::Retries:
                EXPECT_EQ(1, retries);
                EXPECT_FALSE(caseDialogs.open) << "the dialog closes, then the retry runs";
                EXPECT_EQ(0, caseReset.resets);
                break;
        }
    }
}

// The fatal body is a format taken from the translations: only {0} (code) and {1} (status) are
// replaced; anything else in it stays as written.
TEST_F(ErrorServiceTest, FatalBodyCarriesCodeAndStatusThroughABoundedFormat) {
    texts.table = {{"ERR_Fatal_Details", "Error {0} ({1}) {2} {x} {01} {-1} {0:N} %s %n {"}};
    errors.HandleError(Failure(ServerECode::InternalError, 422, 42277), {});
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ("Error 42277 (422) {2} {x} 422 {-1} {0:N} %s %n {", dialogs.Last().context);
}

TEST(IndexedFormat, ReplacesOnlyIndexesOfTheValues) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"{0}-{1}", "a-b"},
        {"{1}{0}{1}", "bab"},
        {"{2}", "{2}"},
        {"{}", "{}"},
        {"{{0}}", "{0}"},    // escaped braces
        {"{{{0}}}", "{a}"},
        {"}{0}{", "}a{"},
        {"{0{1}}", "{0b}"},  // a brace opened inside a placeholder: the outer one is text
        {"{{}}", "{}"},
        {"{0", "{0"},
        {"{0000000000}", "{0000000000}"},  // ten digits: left as written
        {"{000000000}", "a"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, DV::Utils::FormatIndexed(c.format, {"a", "b"})) << c.format;
}

// What a format leaves as written is reported once per text, with the text; a clean one logs nothing.
TEST(IndexedFormat, ReportsWhatItLeavesAsWrittenOnce) {
    struct Case {
        const char* format;
        size_t errors;
    };
    const Case cases[] = {{"{0} {{1}} {1}", 0}, {"{5} {6}", 1}, {"{x", 1}, {"}", 1}, {"{0:N}", 1}, {"plain", 0}};
    for (const Case& c : cases) {
        Engine::ScopedLogCapture logs;
        DV::Utils::FormatIndexed(c.format, {"a", "b"});
        EXPECT_EQ(c.errors, logs.Sink().Count(Engine::LogLevel::Error)) << c.format;
    }
    Engine::ScopedLogCapture logs;
    DV::Utils::FormatIndexed("Lvl {3}", {"a"});
    EXPECT_TRUE(logs.Sink().Contains("Text format \"Lvl {3}\": {3} with 1 value(s) is left as written"));
}

// A refused token is renewed and the request sent again without a dialog; a failed renewal opens the
// communication dialog, whose Retry sends it again.
TEST_F(ErrorServiceTest, ExpiredTokenIsRenewedThenRetried) {
    int retries = 0;
    errors.HandleError(Failure(ServerECode::TokenExpired, 403, -1), [&] { ++retries; });
    EXPECT_EQ(1, renewal.calls);
    EXPECT_EQ(1, retries);
    EXPECT_TRUE(dialogs.shown.empty());

    renewal.outcome = false;
    errors.HandleError(Failure(ServerECode::TokenExpired, 403, -1), [&] { ++retries; });
    EXPECT_EQ(2, renewal.calls);
    EXPECT_EQ(1, retries);
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ(Dialog("ERR_Comm_Header", "ERR_Comm_Details", "Btn_Retry"), dialogs.Last());
    dialogs.Press();
    EXPECT_EQ(2, retries);
}

// Requests refused while a renewal is under way wait for it: one renewal, every request sent again.
TEST_F(ErrorServiceTest, OneRenewalServesEveryRefusedRequest) {
    renewal.autoAnswer = false;
    std::vector<int> sent;
    errors.HandleError(Failure(ServerECode::TokenExpired, 403, -1), [&] { sent.push_back(1); });
    errors.HandleError(Failure(ServerECode::TokenExpired, 403, -1), [&] { sent.push_back(2); });
    EXPECT_EQ(1, renewal.calls);
    renewal.Answer(true);
    EXPECT_EQ((std::vector<int>{1, 2}), sent);
    EXPECT_TRUE(dialogs.shown.empty());
}

// While the communication dialog is open every failed request is kept; Retry sends each once.
TEST_F(ErrorServiceTest, CommunicationDialogKeepsEveryPendingRetry) {
    std::vector<int> sent;
    errors.HandleError(Failure(ServerECode::CommunicationError, 0, 0), [&] { sent.push_back(1); });
    errors.HandleError(Failure(ServerECode::CommunicationError, 0, 0), [&] { sent.push_back(2); });
    EXPECT_EQ(1u, dialogs.shown.size()) << "the open dialog serves the second failure too";
    EXPECT_EQ(2u, errors.PendingRetries());

    dialogs.Press();
    EXPECT_EQ((std::vector<int>{1, 2}), sent);
    EXPECT_FALSE(dialogs.open);
    EXPECT_EQ(0u, errors.PendingRetries());

    // A second press does nothing more (the dialog is gone).
    dialogs.open = true;
    dialogs.button();
    EXPECT_EQ((std::vector<int>{1, 2}), sent);
}

// A fatal outcome replaces the communication dialog and drops its retries; once a dialog that ends the
// run is on screen, a later failure does not replace it.
TEST_F(ErrorServiceTest, TerminalDialogsSupersedeTheCommunicationDialog) {
    int retries = 0;
    errors.HandleError(Failure(ServerECode::CommunicationError, 0, 0), [&] { ++retries; });
    errors.HandleError(Failure(ServerECode::InternalError, 422, 1), {});
    ASSERT_EQ(2u, dialogs.shown.size());
    EXPECT_EQ("<ERR_Fatal_Header>", dialogs.Last().header);
    EXPECT_EQ(0u, errors.PendingRetries());

    errors.HandleError(Failure(ServerECode::CommunicationError, 0, 0), [&] { ++retries; });
    errors.HandleError(Failure(ServerECode::Maintenance, 400, 40099), {});
    EXPECT_EQ(2u, dialogs.shown.size()) << "the fatal dialog stays";
    dialogs.Press();
    EXPECT_EQ(1, reset.resets);
    EXPECT_EQ(0, retries);

    // Once the reset closed the dialog, failures open dialogs again.
    dialogs.CloseError();
    errors.HandleError(Failure(ServerECode::CommunicationError, 0, 0), [&] { ++retries; });
    EXPECT_EQ(3u, dialogs.shown.size());
    dialogs.Press();
    EXPECT_EQ(1, retries);
}

// Fatal and resynchronisation dialogs run the about-to-reset hook first.
TEST_F(ErrorServiceTest, AboutToResetHookRunsBeforeTheFatalDialog) {
    std::vector<std::string> order;
    errors.OnGameAboutToReset = [&] { order.push_back(dialogs.open ? "hook after dialog" : "hook"); };
    errors.HandleError(Failure(ServerECode::UnknownError, 500, 0), {});
    ASSERT_EQ((std::vector<std::string>{"hook"}), order);
    EXPECT_TRUE(dialogs.open);

    // The communication dialog does not run it.
    order.clear();
    dialogs.CloseError();
    errors.HandleError(Failure(ServerECode::CommunicationError, 0, 0), {});
    EXPECT_TRUE(order.empty());
}

TEST_F(ErrorServiceTest, InactivityClockBecomesDueAtTheTolerance) {
    errors.RestartInactivityTime(10.0);
    errors.Update(609.9);
    EXPECT_FALSE(errors.ServerSyncPending());
    errors.Update(610.0);
    EXPECT_TRUE(errors.ServerSyncPending());
    EXPECT_DOUBLE_EQ(600.0, errors.InactivityTime());
    errors.RestartInactivityTime(611.0);
    EXPECT_FALSE(errors.ServerSyncPending());
}

// Without a due resynchronisation the command goes out at once; with one the state is reloaded first,
// the command is not sent by the service, and the after-a-resync step decides once the reload is in.
TEST_F(ErrorServiceTest, ResynchronisationReloadsFirstThenRunsTheStep) {
    auto command = std::make_shared<CountingCommand>();
    int steps = 0;
    errors.TryExecute_SyncGameState(command, [&] { ++steps; });
    EXPECT_EQ(1, command->sends);
    EXPECT_EQ(0, reload.calls);

    errors.Update(600.0);
    errors.TryExecute_SyncGameState(command, [&] { ++steps; });
    EXPECT_EQ(1, command->sends);
    EXPECT_EQ(1, reload.calls);
    EXPECT_EQ(0, steps);
    reload.Complete();
    EXPECT_EQ(1, steps);
    EXPECT_EQ(1, command->sends) << "the step decides whether the command is sent";
}

// One reload at a time: actions arriving while it is in flight wait and run in order after it.
TEST_F(ErrorServiceTest, ActionsDuringAReloadWaitForIt) {
    auto command = std::make_shared<CountingCommand>();
    std::vector<int> steps;
    errors.Update(700.0);
    errors.TryExecute_SyncGameState(command, [&] { steps.push_back(1); });
    errors.TryExecute_SyncGameState(command, [&] { steps.push_back(2); });
    EXPECT_EQ(1, reload.calls);
    EXPECT_TRUE(errors.ReloadInFlight());
    reload.Complete();
    EXPECT_EQ((std::vector<int>{1, 2}), steps);
    EXPECT_FALSE(errors.ReloadInFlight());
}

// A reload answered "not found": the hook runs, the resynchronisation dialog opens, its button resets.
TEST_F(ErrorServiceTest, ReloadNotFoundShowsTheResynchronisationDialog) {
    auto command = std::make_shared<CountingCommand>();
    int hooks = 0, steps = 0;
    errors.OnGameAboutToReset = [&] { ++hooks; };
    errors.Update(600.0);
    errors.TryExecute_SyncGameState(command, [&] { ++steps; });
    reload.NotFound();
    EXPECT_EQ(1, hooks);
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ(Dialog("ERR_Sync_Header", "ERR_Sync_Details", "Btn_Retry"), dialogs.Last());
    dialogs.Press();
    EXPECT_EQ(1, reset.resets);
    EXPECT_EQ(0, steps);
    EXPECT_EQ(0, command->sends);
}

// A fatal outcome while a reload is in flight drops what waits on it: after the reset a later
// resynchronisation starts a reload of its own instead of waiting forever.
TEST_F(ErrorServiceTest, FatalOutcomeDropsWhatWaitsOnAReload) {
    auto command = std::make_shared<CountingCommand>();
    int steps = 0;
    errors.Update(600.0);
    errors.TryExecute_SyncGameState(command, [&] { ++steps; });
    errors.HandleError(Failure(ServerECode::InternalError), {});
    EXPECT_FALSE(errors.ReloadInFlight());
    reload.Complete();  // the old reload's late answer changes nothing
    EXPECT_EQ(0, steps);

    dialogs.CloseError();
    errors.TryExecute_SyncGameState(command, [&] { ++steps; });
    EXPECT_EQ(2, reload.calls);
    reload.Complete();
    EXPECT_EQ(1, steps);
}

TEST_F(ErrorServiceTest, RaidStateVariantReloadsTheRaidStateFirst) {
    auto command = std::make_shared<CountingCommand>();
    errors.TryExecute_SyncRaidState(command);
    EXPECT_EQ(1, command->sends);
    errors.Update(600.0);
    errors.TryExecute_SyncRaidState(command);
    errors.TryExecute_SyncRaidState(command);
    EXPECT_EQ(1, raidReload.calls);
    EXPECT_EQ(1, command->sends);
    raidReload.pending.front()();
    EXPECT_EQ(3, command->sends);
}

// A success without a readable answer is no success: fatal dialog with its code and status.
TEST_F(ErrorServiceTest, SuccessWithoutAnswerIsSettledAsFatal) {
    texts.table = {{"ERR_Fatal_Details", "{0}/{1}"}};
    ServerError error;
    error.status = 200;
    error.code = -1;
    errors.HandleMissingAnswer(error);
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ("<ERR_Fatal_Header>", dialogs.Last().header);
    EXPECT_EQ("-1/200", dialogs.Last().context);
}

}  // namespace
