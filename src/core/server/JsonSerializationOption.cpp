/*
 * Reads JSON text into a target and writes the log lines for both directions. ReadInto hands the
 * option's own sensitivity and full type name to ReadLogged, which mends the text, parses it and
 * reports the outcome. Sensitivity decides how much of the body and of the failure reason a log
 * line may carry.
 */
#include "src/core/server/JsonSerializationOption.h"

#include "platform/core/Debug.h"
#include "src/core/server/TextRepair.h"

namespace DV::Utils {

namespace {

// What a sensitive body shows in its place.
constexpr std::string_view kWithheld = "(sensitive body withheld)";

// Asked before a message is built, so a large body is not copied for a line below the minimum
// level.
bool VerboseLogged() { return Engine::Debug::MinimumLevel() <= Engine::LogLevel::Verbose; }

}  // namespace

bool JsonSerializationOption::ReadInto(std::string_view text, ReadTarget& target) const {
    return ReadLogged(text, target, FullTypeName, m_Sensitivity);
}

bool JsonSerializationOption::ReadLogged(std::string_view answer, ReadTarget& target, std::string_view failurePrefix, Sensitivity sensitivity) {
    // A damaged character inside a text (another player's name, say) is mended rather than making the
    // whole answer unreadable; one warning tells how many were.
    std::string mendedText;
    const size_t mended = MendTexts(answer, mendedText);
    // The view points into either mendedText or the caller's text, so mendedText has to stay alive
    // until the last log line below.
    const std::string_view text = mended > 0 ? std::string_view(mendedText) : answer;
    // This warning carries a count and no body text, so it is logged for sensitive answers too.
    if (mended > 0) {
        Engine::Debug::LogWarning(std::string(failurePrefix) + " replaced " + std::to_string(mended) +
                                  (mended == 1 ? " malformed character" : " malformed characters") +
                                  " in the answer's texts by U+FFFD");
    }

    std::string error;
    bool ok = false;
    // A target can fail by returning false with error filled or by throwing; both ways end in the
    // single failure log below.
    try {
        ok = target.Read(text, error);
    } catch (const std::exception& e) {
        error = e.what();
    }

    const bool sensitive = sensitivity == Sensitivity::Sensitive;
    if (ok) {
        if (!sensitive && VerboseLogged()) {
            std::string message = "Success: ";
            message += text;
            Engine::Debug::LogVerbose(message);
        }
        return true;
    }

    std::string message(failurePrefix);
    message += " Could not parse reponse ";
    message += sensitive ? kWithheld : text;
    message += ". ";
    // A parser's reason may quote the text it stumbled on, so it is withheld together with the
    // body.
    message += sensitive ? std::string_view("the reason is withheld with the body") : std::string_view(error);
    Engine::Debug::LogError(message);
    return false;
}

void JsonSerializationOption::LogSerialized(std::string_view text, Sensitivity sensitivity) {
    if (sensitivity == Sensitivity::Sensitive || !VerboseLogged()) return;
    std::string message = "Serialization succeed: ";
    message += text;
    Engine::Debug::LogVerbose(message);
}

void JsonSerializationOption::LogSerializeFailure(std::string_view reason) {
    std::string message = "JsonSerializationOption Could not serialize the object. ";
    message += reason;
    Engine::Debug::LogError(message);
}

}  // namespace DV::Utils
