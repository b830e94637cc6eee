#pragma once
// The application and the device it runs on: build identity, language, number format, platform
// flag, quit request, URLs and deep links. All values are settable (tests, the command line).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace Engine {

enum class SystemLanguage {
    Unknown, Arabic, Chinese, Czech, Danish, Dutch, English, Finnish, French, German, Greek, Hindi,
    Hungarian, Indonesian, Italian, Japanese, Korean, Norwegian, Polish, Portuguese, Romanian, Russian,
    Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese
};
std::string_view SystemLanguageName(SystemLanguage language);
// From a POSIX locale text ("es_ES.UTF-8", "pt_BR", "C"): Unknown when not recognised.
SystemLanguage LanguageFromLocale(std::string_view locale);

// Separators used to show numbers; our own settings, never the system locales.
struct NumberFormat {
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";
    int groupSize = 3;

    // `decimals` fraction digits, rounded half away from zero; grouped integer part when `grouped`.
    std::string Format(double value, int decimals = 0, bool grouped = true) const;
    std::string FormatInteger(int64_t value, bool grouped = true) const;
    // Reads a number written with this format's separators (group separators optional).
    bool Parse(std::string_view text, double& value) const;
    // The fixed format: "," groups, "." decimals (what number texts in data and protocols use).
    static const NumberFormat& Invariant();
};

class Application {
public:
    static const std::string& Version();
    static void SetVersion(std::string version);
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);

    // Read from LANG / LC_ALL / LC_MESSAGES at first use unless set.
    static SystemLanguage GetSystemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static const NumberFormat& CurrentNumberFormat();
    static void SetNumberFormat(NumberFormat format);

    static bool IsMobilePlatform();
    static void SetIsMobilePlatform(bool mobile);
    static bool IsHeadless();
    static void SetHeadless(bool headless);

    // Quit request: recorded; the real-clock run loop ends after the frame in which it came.
    static void Quit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();

    // Opening a URL is recorded; when an opener is installed (windowed runs) it is also handed to it.
    // False when the opener refused it (nothing was opened).
    static bool OpenURL(std::string url);
    static const std::vector<std::string>& OpenedURLs();
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void SetUrlOpener(UrlOpener opener);
    // Hands an http(s) URL to the desktop's browser launcher (xdg-open, no shell). False if refused.
    static bool OpenInSystemBrowser(const std::string& url);

    // Deep links: delivered as events; the last one is kept.
    static void DeliverDeepLink(std::string url);
    static const std::string& AbsoluteURL();
    static Event<const std::string&>& DeepLinkActivated();

    // Raised once at shutdown, after the components' OnApplicationQuit.
    static Event<>& Quitting();

    // Back to the defaults (test isolation); the build identity is kept.
    static void ResetState();
};

}  // namespace Engine
