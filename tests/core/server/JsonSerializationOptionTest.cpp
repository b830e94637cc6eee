// The JSON serialisation option: the texts it gives and the log lines it writes.

#include "src/core/server/JsonSerializationOption.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/json/JsonRules.h"

namespace OptionTest {

// Holds the amounts the tests write and read back. Both members start at zero, so a key missing
// from the JSON shows up as 0 rather than as an indeterminate value.
struct Wallet {
    int32_t SoftCurrency = 0;
    int32_t HardCurrency = 0;
};
// The rules below rename the members, so JSON text carries "sc" and "hc" and the C++ names do not
// appear in it.
DV_RECORD(Wallet, SoftCurrency, HardCurrency)
DV_JSON_RULES(Wallet, DV_MEMBER(SoftCurrency).Name("sc"), DV_MEMBER(HardCurrency).Name("hc"))

// A value record read in place, as the error body is: its default is the all-zero record.
struct Problem {
    std::string title;
    int64_t status = 0;
    int64_t code = 0;
};
// No name rules follow, so the JSON keys are the member names themselves: "title", "status" and
// "code".
DV_RECORD(Problem, title, status, code)

}  // namespace OptionTest

using namespace DV::Utils;
using OptionTest::Problem;
using OptionTest::Wallet;

namespace {

// Copies the messages of one level in the order the sink lists them. Being copies, they stay
// usable after the sink is cleared, and callers can index them to tell earlier entries from later
// ones.
std::vector<std::string> Messages(const Engine::CaptureSink& sink, Engine::LogLevel level) {
    std::vector<std::string> messages;
    for (const auto& entry : sink.Entries())
        if (entry.level == level) messages.push_back(entry.message);
    return messages;
}

}  // namespace

TEST(JsonSerializationOption, SerializeLogsTheTextAtVerboseLevel) {
    // The capture has to exist before the call under test, or its log lines would not reach this
    // sink.
    Engine::ScopedLogCapture log;
    const std::string text = JsonSerializationOption::Serialize(Wallet{10, 5});
    EXPECT_EQ(R"({"sc":10,"hc":5})", text);
    // Comparing the whole vector checks the count as well as the wording: a second Verbose line
    // would fail here.
    EXPECT_EQ(std::vector<std::string>{R"(Serialization succeed: {"sc":10,"hc":5})"}, Messages(log.Sink(), Engine::LogLevel::Verbose));
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error));

    // Lists go out as bare arrays; an absent record as null.
    EXPECT_EQ(R"([{"sc":1,"hc":2}])", JsonSerializationOption::Serialize(std::vector<Wallet>{{1, 2}}));
    EXPECT_EQ("null", JsonSerializationOption::Serialize(std::shared_ptr<Wallet>()));
}

TEST(JsonSerializationOption, DeserializeLogsSuccessAndFailure) {
    Engine::ScopedLogCapture log;
    const auto wallet = JsonSerializationOption::Deserialize<std::shared_ptr<Wallet>>(R"({"sc":7,"hc":1})");
    ASSERT_TRUE(wallet);
    EXPECT_EQ(7, wallet->SoftCurrency);
    EXPECT_TRUE(log.Sink().Contains(R"(Success: {"sc":7,"hc":1})"));

    // A mismatch makes the whole text unreadable: null for a record, logged with the text and the reason.
    log.Sink().Clear();
    // A key that is present but null does not fit an integer member, unlike a missing key, which
    // leaves the default.
    const std::string bad = R"({"sc":null,"hc":1})";
    EXPECT_EQ(nullptr, JsonSerializationOption::Deserialize<std::shared_ptr<Wallet>>(bad));
    const auto errors = Messages(log.Sink(), Engine::LogLevel::Error);
    ASSERT_EQ(1u, errors.size());
    // Only the prefix is compared, so the wording of the reason after "sc: " stays free. The
    // reason names the JSON key, not SoftCurrency.
    EXPECT_TRUE(errors[0].starts_with("JsonSerializationOption Could not parse reponse " + bad + ". sc: ")) << errors[0];
    // The sink was cleared before the failed read, so zero here means that a failure writes no
    // success line.
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Verbose));

    // "null" is a readable absent record.
    EXPECT_EQ(nullptr, JsonSerializationOption::Deserialize<std::shared_ptr<Wallet>>("null"));
    // The result is nullptr here just as for the mismatch above, so the log line is what tells a
    // read null from a failure.
    EXPECT_TRUE(log.Sink().Contains("Success: null"));
}

TEST(JsonSerializationOption, InterfaceReadNamesTheOption) {
    const JsonSerializationOption option;
    // Reads go through the interface reference. Their failure lines begin with the qualified
    // "DV::Utils::JsonSerializationOption", while the static calls log the bare class name.
    const ISerializationOption& seam = option;
    Engine::ScopedLogCapture log;

    // "sc" is left out on purpose: a partial body is still readable.
    const auto wallet = seam.INJDeserialize<std::shared_ptr<Wallet>>(R"({"hc":3})");
    ASSERT_TRUE(wallet);
    EXPECT_EQ(3, wallet->HardCurrency);
    EXPECT_TRUE(log.Sink().Contains(R"(Success: {"hc":3})"));

    log.Sink().Clear();
    EXPECT_EQ(nullptr, seam.INJDeserialize<std::shared_ptr<Wallet>>("<html>502 Bad Gateway</html>"));
    const auto errors = Messages(log.Sink(), Engine::LogLevel::Error);
    ASSERT_EQ(1u, errors.size());
    EXPECT_TRUE(errors[0].starts_with("DV::Utils::JsonSerializationOption Could not parse reponse <html>502 Bad Gateway</html>. "))
        << errors[0];

    // A value record gives its all-zero default when unreadable, and its read values otherwise.
    const Problem unreadable = seam.INJDeserialize<Problem>("not json");
    EXPECT_EQ("", unreadable.title);
    EXPECT_EQ(0, unreadable.status);
    EXPECT_EQ(0, unreadable.code);
    const Problem read = seam.INJDeserialize<Problem>(R"({"title":"Bank full","status":422,"code":42276})");
    EXPECT_EQ("Bank full", read.title);
    EXPECT_EQ(422, read.status);
    EXPECT_EQ(42276, read.code);
    // Members the body lacks keep the zero default.
    EXPECT_EQ(0, seam.INJDeserialize<Problem>(R"({"title":"t","code":42276})").status);

    // Top-level arrays read too.
    EXPECT_EQ(2u, seam.INJDeserialize<std::vector<Wallet>>(R"([{"sc":1},{"sc":2}])").size());
}

// Bodies of sensitive requests never reach the log, whatever the outcome.
TEST(JsonSerializationOption, SensitiveBodiesAreNeverLogged) {
    Engine::ScopedLogCapture log;
    // The digits 424242 mark every body in this test, good or bad, so one substring search at the
    // end covers all five calls.
    const std::string secret = R"({"sc":424242,"hc":1})";
    // Sensitivity affects the logging only; the caller still gets the full text.
    EXPECT_EQ(secret, JsonSerializationOption::Serialize(Wallet{424242, 1}, Sensitivity::Sensitive));
    EXPECT_EQ(424242, JsonSerializationOption::Deserialize<Wallet>(secret, Sensitivity::Sensitive).SoftCurrency);
    const JsonSerializationOption option(Sensitivity::Sensitive);
    EXPECT_EQ(Sensitivity::Sensitive, option.GetSensitivity());
    const ISerializationOption& seam = option;
    // INJDeserialize takes no sensitivity argument; it uses the one given to the option's
    // constructor.
    EXPECT_EQ(424242, seam.INJDeserialize<std::shared_ptr<Wallet>>(secret)->SoftCurrency);
    // A text where a number belongs makes the read fail. The marker sits inside the offending
    // value, so a reason that quoted that value would be caught too.
    EXPECT_EQ(nullptr, seam.INJDeserialize<std::shared_ptr<Wallet>>(R"({"sc":"424242-token"})"));
    EXPECT_EQ(0, JsonSerializationOption::Deserialize<Wallet>(R"({"sc":"424242-token"})", Sensitivity::Sensitive).SoftCurrency);

    EXPECT_FALSE(log.Sink().ContainsSubstring("424242"));
    // Successful sensitive calls write no Verbose line at all, not even one with the body
    // withheld.
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Verbose));
    const auto errors = Messages(log.Sink(), Engine::LogLevel::Error);
    ASSERT_EQ(2u, errors.size());  // failures are still reported, without the body
    // The order follows the calls: the read through the interface failed first, then the static
    // one, and each keeps its own prefix.
    EXPECT_TRUE(errors[0].starts_with("DV::Utils::JsonSerializationOption Could not parse reponse (sensitive body withheld).")) << errors[0];
    EXPECT_TRUE(errors[1].starts_with("JsonSerializationOption Could not parse reponse (sensitive body withheld).")) << errors[1];
}

TEST(JsonSerializationOption, BodiesStayOutOfTheLogAboveVerbose) {
    Engine::ScopedLogCapture log;
    // With the minimum at Info, the Verbose success lines of the next two calls are dropped before
    // they reach the sink.
    Engine::Debug::SetMinimumLevel(Engine::LogLevel::Info);
    JsonSerializationOption::Serialize(Wallet{1, 2});
    JsonSerializationOption::Deserialize<Wallet>(R"({"sc":1})");
    EXPECT_EQ(0u, log.Sink().Entries().size());
    // A boolean does not fit an integer member, and the resulting Error ranks above Info, so it
    // still gets through.
    JsonSerializationOption::Deserialize<Wallet>(R"({"sc":true})");
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
}
