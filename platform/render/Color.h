#pragma once
// Colours are RGBA floats in 0..1 (glm::vec4: .r .g .b .a). Colour32 is the 8-bit form.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

using Color = glm::vec4;

namespace Colors {
inline const Color white{1.0f, 1.0f, 1.0f, 1.0f};
inline const Color black{0.0f, 0.0f, 0.0f, 1.0f};
inline const Color clear{0.0f, 0.0f, 0.0f, 0.0f};
inline const Color red{1.0f, 0.0f, 0.0f, 1.0f};
inline const Color green{0.0f, 1.0f, 0.0f, 1.0f};
inline const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
inline const Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline const Color cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline const Color magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline const Color gray{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace Colors

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};

Color32 ToColor32(const Color& c);
Color FromColor32(const Color32& c);

// HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) and the
// colour names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver,
// grey, gray, black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta.
class ColorUtility {
public:
    // On failure `color` becomes fully transparent black (0, 0, 0, 0) and false is returned, so a
    // colour applied whatever the outcome shows nothing.
    static bool TryParseHtmlString(std::string_view text, Color& color);
    static std::optional<Color> ParseHtmlString(std::string_view text);
    // "RRGGBB" and "RRGGBBAA", upper case, no number sign.
    static std::string ToHtmlStringRGB(const Color& color);
    static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace Engine
