#pragma once
// The tools library's log wrapper: prefixed lines on the engine's information log, and a table of
// named colours (the colour argument of Log is accepted and not used).

#include <string_view>

#include "platform/render/Color.h"

namespace QRV {

namespace Detail {
// An opaque colour from 8-bit channels.
constexpr Engine::Color Rgb(int r, int g, int b) {
    return Engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                         static_cast<float>(b) / 255.0f, 1.0f);
}
}  // namespace Detail

class Debug {
public:
    static constexpr std::string_view LogPrefix = "QRVLOG-> ";
    static constexpr std::string_view WarningPrefix = "QRVWAR-> ";
    static constexpr std::string_view ErrorPrefix = "QRVERR-> ";
    static constexpr std::string_view AssertionPrefix = "QRVASR-> ";

    // Writes nothing.
    static void Log(std::string_view message);
    // "QRVLOG-> " + message on the information log.
    static void Log(std::string_view message, const Engine::Color& fontColor);
    // The message after "QRVWAR-> ", "QRVERR-> " or "QRVASR-> ", also on the information log.
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);

    // Named colours, full opacity.
    static inline const Engine::Color COLOR_BLACK = Detail::Rgb(0, 0, 0);
    static inline const Engine::Color COLOR_WHITE = Detail::Rgb(255, 255, 255);
    static inline const Engine::Color COLOR_GRAY = Detail::Rgb(128, 128, 128);
    static inline const Engine::Color COLOR_RED = Detail::Rgb(255, 0, 0);
    static inline const Engine::Color COLOR_GREEN = Detail::Rgb(0, 255, 0);
    static inline const Engine::Color COLOR_BLUE = Detail::Rgb(0, 0, 255);
    static inline const Engine::Color COLOR_YELLOW = Detail::Rgb(255, 255, 0);
    static inline const Engine::Color COLOR_CYAN = Detail::Rgb(0, 255, 255);
    static inline const Engine::Color COLOR_MAGENTA = Detail::Rgb(255, 0, 255);
    static inline const Engine::Color COLOR_ORANGE = Detail::Rgb(255, 165, 0);
    static inline const Engine::Color COLOR_PURPLE = Detail::Rgb(128, 0, 128);
    static inline const Engine::Color COLOR_VIOLET = Detail::Rgb(238, 130, 238);
    static inline const Engine::Color COLOR_TURQUOISE = Detail::Rgb(64, 224, 208);
    static inline const Engine::Color COLOR_SILVER = Detail::Rgb(192, 192, 192);
    static inline const Engine::Color COLOR_PINK = Detail::Rgb(255, 192, 203);
    static inline const Engine::Color COLOR_PEAR = Detail::Rgb(209, 226, 49);
    static inline const Engine::Color COLOR_PEACH = Detail::Rgb(255, 229, 180);
    static inline const Engine::Color COLOR_OLIVE = Detail::Rgb(128, 128, 0);
    static inline const Engine::Color COLOR_LILAC = Detail::Rgb(200, 162, 200);
    static inline const Engine::Color COLOR_GOLD = Detail::Rgb(255, 215, 0);
    static inline const Engine::Color COLOR_COPPER = Detail::Rgb(184, 115, 51);
    static inline const Engine::Color COLOR_LIME = Detail::Rgb(191, 255, 0);
    static inline const Engine::Color COLOR_SCARLET = Detail::Rgb(255, 36, 0);
};

}  // namespace QRV
