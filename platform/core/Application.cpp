/*
 * Holds the application's process-wide settings in one AppState object, which the static
 * Application methods read and change through State(). Requests are mostly recorded: quitting sets
 * a flag and an exit code for others to poll, and an opened URL is listed before an optional
 * opener sees it. The system language is worked out from the environment on first request and then
 * cached. The number formatting beside it works on decimal digit strings and the separators of a
 * NumberFormat, independent of the C locale.
 */
#include "platform/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/core/Debug.h"

extern char** environ;

namespace Engine {

namespace {

// Indexed by the numeric value of SystemLanguage, so order and length must follow the enum:
// English is 6 in both. A language added to the enum needs its name at the same position here.
constexpr std::array<std::string_view, 28> LanguageNames = {
    "Unknown", "Arabic", "Chinese", "Czech", "Danish", "Dutch", "English", "Finnish", "French", "German",
    "Greek", "Hindi", "Hungarian", "Indonesian", "Italian", "Japanese", "Korean", "Norwegian", "Polish",
    "Portuguese", "Romanian", "Russian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese"};

struct LocaleCode {
    std::string_view code;
    SystemLanguage language;
};
// Codes must be lower case, because LanguageFromLocale lowers its input before comparing. Several
// codes may share a language, as "nb", "no" and "nn" do.
constexpr LocaleCode LocaleCodes[] = {
    {"ar", SystemLanguage::Arabic},     {"zh", SystemLanguage::Chinese},   {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},     {"en", SystemLanguage::English},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},    {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"hi", SystemLanguage::Hindi},     {"hu", SystemLanguage::Hungarian},
    {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"nb", SystemLanguage::Norwegian}, {"no", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},    {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},   {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},      {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

// The initial values are written out a second time in ResetState, so a new field or a changed
// default has to be carried over there.
struct AppState {
#ifdef DV_APP_VERSION
    std::string version = DV_APP_VERSION;
#else
    std::string version = "0.0.0";
#endif
#ifdef DV_APP_IDENTIFIER
    std::string identifier = DV_APP_IDENTIFIER;
#else
    std::string identifier = "engine.app";
#endif
    // Empty means not looked up yet, which differs from a stored Unknown: that is a finished
    // lookup and is not repeated.
    std::optional<SystemLanguage> language;
    NumberFormat numberFormat;
    bool mobile = false;
    bool headless = true;
    bool quitRequested = false;
    int exitCode = 0;
    std::vector<std::string> openedUrls;
    Application::UrlOpener opener;
    std::string absoluteUrl;
    Event<const std::string&> deepLinkActivated;
    Event<> quitting;
};

// Created on first use and never deleted, so references handed out by the accessors stay valid
// even while static destructors run at exit.
AppState& State() {
    static AppState* state = new AppState();
    return *state;
}

// Expects bare digits without a sign. A group size of zero or less turns grouping off, which also
// protects the modulo below from dividing by zero.
std::string Group(std::string_view digits, const NumberFormat& format) {
    if (format.groupSize <= 0 || digits.size() <= static_cast<size_t>(format.groupSize)) return std::string(digits);
    std::string out;
    // The leftmost group takes the remainder: seven digits in threes give 1, so "1234567" becomes
    // "1", then ",234" and ",567". With no remainder, `out` is still empty at the first full group
    // and gets no leading separator.
    const size_t first = digits.size() % format.groupSize;
    size_t position = 0;
    if (first > 0) {
        out.append(digits.substr(0, first));
        position = first;
    }
    while (position < digits.size()) {
        if (!out.empty()) out += format.groupSeparator;
        out.append(digits.substr(position, format.groupSize));
        position += format.groupSize;
    }
    return out;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    // A negative enum value turns into a huge index here and so also ends as "Unknown".
    const auto index = static_cast<size_t>(language);
    return index < LanguageNames.size() ? LanguageNames[index] : "Unknown";
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // Keeps the part before territory, encoding or modifier: "pt_BR.UTF-8" gives "pt". Without a
    // delimiter the whole text is used, so "C" becomes "c", matches no entry and yields Unknown.
    const size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& entry : LocaleCodes) {
        if (entry.code == code) return entry.language;
    }
    return SystemLanguage::Unknown;
}

// ---------------------------------------------------------------- NumberFormat

std::string NumberFormat::Format(double value, int decimals, bool grouped) const {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    decimals = std::clamp(decimals, 0, 15);
    // Shortest decimal text of the value, then decimal rounding half away from zero on its digits,
    // so 2.675 shows as 2.68 although its binary value is slightly below.
    std::array<char, 400> buffer{};
    // The sign is dropped here and put back at the end. In fixed notation the largest double has
    // 309 digits and the tiniest need about 326 characters, so the buffer is big enough and the
    // error code is not consulted.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(value), std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    const size_t dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Pads short fractions so the cuts below find enough digits: 1.5 with three decimals gets the
    // fraction "500".
    fraction.resize(std::max(fraction.size(), static_cast<size_t>(decimals)), '0');
    // Whole and fraction are joined so that a carry can run across the decimal point. For 2.675
    // with two decimals this is "267", the next digit 5 rounds it to "268", and the split gives
    // "2" and "68".
    std::string digits = whole + fraction.substr(0, decimals);
    const bool roundUp = fraction.size() > static_cast<size_t>(decimals) && fraction[decimals] >= '5';
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        // The carry ran through every digit: 9.99 with one decimal goes from "99" to "00" and then
        // "100", shown as 10.0.
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    // Split by counting from the right, since a carry may have lengthened the left side.
    std::string integerPart = digits.substr(0, digits.size() - decimals);
    std::string fractionPart = digits.substr(digits.size() - decimals);
    if (integerPart.empty()) integerPart = "0";
    // Tested after rounding, so -0.4 without decimals shows as "0" and not "-0".
    const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += grouped ? Group(integerPart, *this) : integerPart;
    if (decimals > 0) out += decimalSeparator + fractionPart;
    return out;
}

std::string NumberFormat::FormatInteger(int64_t value, bool grouped) const {
    const bool negative = value < 0;
    // Negated as unsigned because the lowest int64 has no positive counterpart: it yields
    // 9223372036854775808, where a signed negation would overflow.
    const uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    return (negative ? "-" : "") + (grouped ? Group(digits, *this) : digits);
}

// Rewrites the text into the plain form std::from_chars expects, then parses that. With "." groups
// and "," decimals, "1.234,5" becomes "1234.5". `value` is written on success alone.
bool NumberFormat::Parse(std::string_view text, double& value) const {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return false;
    std::string plain;
    bool seenDecimal = false;
    for (size_t i = 0; i < text.size();) {
        // Just the first decimal separator is translated. After it, further separators are copied
        // as they stand, so "1.2.3" stops the parser early and is rejected below.
        if (!decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator) && !seenDecimal) {
            plain += '.';
            seenDecimal = true;
            i += decimalSeparator.size();
        } else if (!groupSeparator.empty() && !seenDecimal && text.substr(i).starts_with(groupSeparator)) {
            i += groupSeparator.size();
        } else {
            plain += text[i++];
        }
    }
    double parsed = 0.0;
    auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // The whole text has to be consumed, so "12px" fails although it starts with a number.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return false;
    value = parsed;
    return true;
}

const NumberFormat& NumberFormat::Invariant() {
    static const NumberFormat format;
    return format;
}

// ---------------------------------------------------------------- Application

const std::string& Application::Version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }
const std::string& Application::Identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }

SystemLanguage Application::GetSystemLanguage() {
    AppState& state = State();
    if (!state.language) {
        SystemLanguage language = SystemLanguage::Unknown;
        // The order is the POSIX precedence. The first variable that is set and not empty decides,
        // even if unrecognised: LC_ALL=C with LANG=de_DE gives Unknown, not German.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                language = LanguageFromLocale(value);
                break;
            }
        }
        state.language = language;
    }
    return *state.language;
}

void Application::SetSystemLanguage(SystemLanguage language) { State().language = language; }

const NumberFormat& Application::CurrentNumberFormat() { return State().numberFormat; }
void Application::SetNumberFormat(NumberFormat format) { State().numberFormat = std::move(format); }

bool Application::IsMobilePlatform() { return State().mobile; }
void Application::SetIsMobilePlatform(bool mobile) { State().mobile = mobile; }
bool Application::IsHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }

// Repeated calls log once, but the latest exit code wins: Quit(1) followed by Quit(3) leaves 3.
void Application::Quit(int exitCode) {
    AppState& state = State();
    if (!state.quitRequested) Debug::Log("Application quit requested");
    state.quitRequested = true;
    state.exitCode = exitCode;
}

bool Application::QuitRequested() { return State().quitRequested; }
int Application::ExitCode() { return State().exitCode; }

bool Application::OpenURL(std::string url) {
    AppState& state = State();
    // Recorded before the opener runs, so a refused URL is listed too. With no opener installed
    // the call counts as successful.
    state.openedUrls.push_back(url);
    return !state.opener || state.opener(url);
}

const std::vector<std::string>& Application::OpenedURLs() { return State().openedUrls; }
void Application::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }

bool Application::OpenInSystemBrowser(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool web = lower.starts_with("https://") || lower.starts_with("http://");
    const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (!web || !clean) {
        Debug::LogWarning("Only http and https addresses are opened in the browser");
        return false;
    }
    // Handed over as one argument, no shell involved.
    std::string program = "xdg-open";
    // argv needs writable, null-terminated strings, hence these local copies; they must live until
    // the spawn call returns.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Zero means the child process was created. It does not tell whether a page was opened, and
    // the caller gets true either way.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::LogWarning("The browser could not be started");
        return false;
    }
    // The child has to be waited for or it would remain a zombie. A detached thread does this
    // without blocking the caller, and pid is captured by value because the thread can outlive
    // this function.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void Application::DeliverDeepLink(std::string url) {
    // Stored before the event is raised, so handlers that call AbsoluteURL see the new link. A
    // link that arrives before anyone has subscribed can still be read there.
    State().absoluteUrl = url;
    State().deepLinkActivated.Invoke(State().absoluteUrl);
}

const std::string& Application::AbsoluteURL() { return State().absoluteUrl; }
Event<const std::string&>& Application::DeepLinkActivated() { return State().deepLinkActivated; }
// Quit does not invoke this event; it just sets the flag and the exit code.
Event<>& Application::Quitting() { return State().quitting; }

// Event handlers and the URL opener are dropped as well, so they must be registered again
// afterwards. Clearing the language makes the next GetSystemLanguage read the environment anew.
void Application::ResetState() {
    AppState& state = State();
    state.language.reset();
    state.numberFormat = NumberFormat{};
    state.mobile = false;
    state.headless = true;
    state.quitRequested = false;
    state.exitCode = 0;
    state.openedUrls.clear();
    state.opener = nullptr;
    state.absoluteUrl.clear();
    state.deepLinkActivated.Clear();
    state.quitting.Clear();
}

}  // namespace Engine
