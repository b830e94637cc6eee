// The notification bus: subscription order, duplicates, last-occurrence removal, handler identity,
// the notifier's one-handler-per-name rule and its removal of its owner's handlers.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "src/core/foundation/NotificationCenter.h"
#include "src/core/foundation/Notifier.h"

namespace {

// A handler owner that records which of its methods ran, and with what.
struct Listener {
    std::string name;
    // Not owned. Both listeners point at the fixture's one vector, so a single journal shows the
    // order of calls across them.
    std::vector<std::string>* journal;

    // Without arguments the line is the bare name, such as "a"; with one it is
    // "b:G_FirstTimeRaided". The any_cast needs an exact std::string and throws std::bad_any_cast
    // otherwise, which is why the posts below wrap their literals in std::string.
    void OnPressed(const NotificationArgs& args) {
        std::string line = name;
        if (!args.empty()) line += ":" + std::any_cast<std::string>(args.front());
        journal->push_back(line);
    }
    // The suffix lets a journal line tell which of the two methods ran.
    void OnOther(const NotificationArgs&) { journal->push_back(name + ".other"); }
};

// The bus is one shared instance, so each test starts and ends by emptying it.
class NotificationBusTest : public ::testing::Test {
protected:
    // The exact handler counts below hold only if no entry is left over from an earlier test.
    void SetUp() override { bus.ClearAllSubscriptions(); }
    // Subscribed handlers point at a, b and journal, which die with the fixture, so they must be
    // off the bus before that.
    void TearDown() override { bus.ClearAllSubscriptions(); }

    NotificationCenter& bus = NotificationCenter::Instance();
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Listener b{"b", &journal};
};

TEST_F(NotificationBusTest, PostingAnUnknownNameDoesNothingAndAnEmptiedNameKeepsOnlyTheDefault) {
    bus.Notify("OnNewBoard", {std::string("G_CapoIntroduction")});
    EXPECT_EQ(bus.HandlerCount("OnNewBoard"), 0u);  // posting makes no entry

    const NotifyDelegate handler(&a, &Listener::OnPressed);
    bus.Subscribe("OnGoToRaid", handler);
    // The first subscription to a name also puts in a default handler, so a count is one higher
    // than the number of handlers subscribed.
    EXPECT_EQ(bus.HandlerCount("OnGoToRaid"), 2u);  // the do-nothing handler and ours
    bus.Unsubscribe("OnGoToRaid", handler);
    bus.Notify("OnGoToRaid", {std::string("G_FirstRaid")});
    EXPECT_TRUE(journal.empty());
    // Removing the last subscribed handler keeps the entry: the count is 1 here, against 0 for a
    // name that was never subscribed.
    EXPECT_EQ(bus.HandlerCount("OnGoToRaid"), 1u);

    bus.Unsubscribe("NeverSubscribed", handler);  // no entry: nothing
    EXPECT_EQ(bus.HandlerCount("NeverSubscribed"), 0u);
}

TEST_F(NotificationBusTest, HandlersRunInSubscriptionOrderWithTheArguments) {
    // b goes first on purpose, so the expected order can't come from sorting by name or from the
    // order in which the listeners were declared.
    bus.Subscribe("OnRaided", NotifyDelegate(&b, &Listener::OnPressed));
    bus.Subscribe("OnRaided", NotifyDelegate(&a, &Listener::OnPressed));
    bus.Notify("OnRaided", {std::string("G_FirstTimeRaided")});
    EXPECT_EQ(journal, (std::vector<std::string>{"b:G_FirstTimeRaided", "a:G_FirstTimeRaided"}));
}

TEST_F(NotificationBusTest, DuplicatesRunTwiceAndRemovalTakesTheLastOccurrence) {
    // Handlers made again from the same object and method are equal to the subscribed ones.
    bus.Subscribe("DicePressed", NotifyDelegate(&a, &Listener::OnPressed));
    // b sits between the two a's so that the results differ: removing the last a leaves a, b,
    // while removing the first would leave b, a.
    bus.Subscribe("DicePressed", NotifyDelegate(&b, &Listener::OnPressed));
    bus.Subscribe("DicePressed", NotifyDelegate(&a, &Listener::OnPressed));
    bus.Notify("DicePressed");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));

    journal.clear();
    bus.Unsubscribe("DicePressed", NotifyDelegate(&a, &Listener::OnPressed));
    bus.Notify("DicePressed");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));  // the last a went, not the first
}

TEST_F(NotificationBusTest, IdentityIsTargetAndMethodTogether) {
    bus.Subscribe("MenuPressed", NotifyDelegate(&a, &Listener::OnPressed));
    bus.Subscribe("MenuPressed", NotifyDelegate(&a, &Listener::OnOther));
    bus.Subscribe("MenuPressed", NotifyDelegate(&b, &Listener::OnPressed));

    // If the target alone decided a match, this call would drop b's OnPressed and "b" would be
    // missing from the journal below.
    bus.Unsubscribe("MenuPressed", NotifyDelegate(&b, &Listener::OnOther));  // no such pair: nothing
    // Takes out the middle handler only. Had it stayed, the journal would also hold "a.other".
    bus.Unsubscribe("MenuPressed", NotifyDelegate(&a, &Listener::OnOther));
    bus.Notify("MenuPressed");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

    EXPECT_EQ(NotifyDelegate(&a, &Listener::OnPressed), NotifyDelegate(&a, &Listener::OnPressed));
    EXPECT_FALSE(NotifyDelegate(&a, &Listener::OnPressed) == NotifyDelegate(&b, &Listener::OnPressed));
    EXPECT_FALSE(NotifyDelegate(&a, &Listener::OnPressed) == NotifyDelegate(&a, &Listener::OnOther));

    // A plain callable is its own identity: its copies match it, an equal-looking one does not.
    auto callable = NotifyDelegate::FromCallable([this](const NotificationArgs&) { journal.push_back("c"); });
    // Same body and same capture, but made by a separate FromCallable call. To unsubscribe a
    // callable, keep the delegate or a copy of it, since it can't be made again the way an object
    // and method pair can.
    auto lookalike = NotifyDelegate::FromCallable([this](const NotificationArgs&) { journal.push_back("c"); });
    NotifyDelegate copy = callable;
    EXPECT_EQ(copy, callable);
    EXPECT_FALSE(lookalike == callable);
}

TEST_F(NotificationBusTest, APostUsesTheListAsItWasWhenItBegan) {
    const NotifyDelegate later(&b, &Listener::OnPressed);
    // Changes the list for the very name being posted. It captures later by reference, so it must
    // not run after this test body ends.
    auto remover = NotifyDelegate::FromCallable([&](const NotificationArgs&) {
        journal.push_back("remover");
        // b is removed before its turn but still runs in this post; the removal shows from the
        // next one.
        bus.Unsubscribe("SettingsPressed", later);
        // Likewise a, added during the post, first runs in the next one.
        bus.Subscribe("SettingsPressed", NotifyDelegate(&a, &Listener::OnPressed));
    });
    bus.Subscribe("SettingsPressed", remover);
    bus.Subscribe("SettingsPressed", later);

    bus.Notify("SettingsPressed");
    EXPECT_EQ(journal, (std::vector<std::string>{"remover", "b"}));
    journal.clear();
    // Without this the second post would run remover again, which would journal its own line and
    // subscribe a second a.
    bus.Unsubscribe("SettingsPressed", remover);
    bus.Notify("SettingsPressed");
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(NotificationBusTest, TwoOwnersAreIndependent) {
    {
        // The inner scope destroys both notifiers before the final checks, so their destructors
        // are tested as well as UnsubcribeAll.
        Notifier first;
        Notifier second;
        first.Subscribe("OnChangedLanguage", NotifyDelegate(&a, &Listener::OnPressed));
        second.Subscribe("OnChangedLanguage", NotifyDelegate(&b, &Listener::OnPressed));
        // A notifier posts to the shared bus, so the handler of second runs too.
        first.Notify("OnChangedLanguage");
        EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

        journal.clear();
        // Takes off only what first subscribed; b, subscribed through second, must still answer
        // the next post.
        first.UnsubcribeAll();
        second.Notify("OnChangedLanguage");
        EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
        EXPECT_EQ(first.SubscriptionCount(), 0u);

        // After UnsubcribeAll the owner may subscribe the name again.
        EXPECT_TRUE(first.Subscribe("OnChangedLanguage", NotifyDelegate(&a, &Listener::OnOther)));
    }
    // Both notifiers are gone: so are their handlers.
    journal.clear();
    // Two handlers were still subscribed when the scope closed, a's OnOther and b's OnPressed.
    // Either one surviving would write to the journal.
    bus.Notify("OnChangedLanguage");
    EXPECT_TRUE(journal.empty());
    // Only the default handler is left in the entry.
    EXPECT_EQ(bus.HandlerCount("OnChangedLanguage"), 1u);
}

TEST_F(NotificationBusTest, ANotifierRefusesANameItAlreadyHoldsAndLeavesTheBusAlone) {
    // Collects the log so that the error from the refused subscription can be counted.
    Engine::ScopedLogCapture logs;
    Notifier owner;
    EXPECT_TRUE(owner.Subscribe("CardsPressed", NotifyDelegate(&a, &Listener::OnPressed)));
    // Taken after the first subscription, so the comparison shows that the refused call added
    // nothing.
    const size_t before = bus.HandlerCount("CardsPressed");

    // A different method is used, so the refusal rests on the name already being held and not on
    // the handlers being equal. The bus itself accepts several handlers for one name, as the tests
    // above show.
    EXPECT_FALSE(owner.Subscribe("CardsPressed", NotifyDelegate(&a, &Listener::OnOther)));
    EXPECT_EQ(bus.HandlerCount("CardsPressed"), before);
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 1u);

    owner.Notify("CardsPressed");
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));  // the first handler is the one kept
}

TEST_F(NotificationBusTest, ClearAllSubscriptionsRemovesEveryEntry) {
    // Two names are filled so that clearing has to reach beyond one entry.
    bus.Subscribe("OnPub", NotifyDelegate(&a, &Listener::OnPressed));
    bus.Subscribe("OnDefeatBattle", NotifyDelegate(&b, &Listener::OnPressed));
    bus.ClearAllSubscriptions();
    bus.Notify("OnPub");
    bus.Notify("OnDefeatBattle");
    EXPECT_TRUE(journal.empty());
    // Zero and not 1: clearing drops the entry with its default handler, whereas Unsubscribe
    // leaves that handler in place.
    EXPECT_EQ(bus.HandlerCount("OnPub"), 0u);
}

TEST(ButtonNotificationTypeTest, NamesAreTheBusNames) {
    struct Case { ButtonNotificationType type; const char* name; };
    // The two casts go in by number: 8 must give the same name as CardsPressed, and 42 must fall
    // back to "None".
    const Case cases[] = {
        {ButtonNotificationType::None, "None"},
        {ButtonNotificationType::CurrencyPressed, "CurrencyPressed"},
        {ButtonNotificationType::TaskClaimPressed, "TaskClaimPressed"},
        {ButtonNotificationType::CardsPressed, "CardsPressed"},
        {static_cast<ButtonNotificationType>(8), "CardsPressed"},
        {static_cast<ButtonNotificationType>(42), "None"},
    };
    // STREQ compares the characters, not the pointers. The number is streamed so that a failure
    // tells which case broke.
    for (const auto& c : cases) EXPECT_STREQ(ButtonNotificationName(c.type), c.name) << static_cast<int>(c.type);
}

}  // namespace
