#pragma once
// Switches the game's display culture when its scene starts: the separators numbers are shown with.
// Only the game's own number format changes; the C library's locale is never touched, so protocol,
// price and date texts stay the same.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"

namespace DV::DevDebug {

class Tool_ChangeRegion : public Engine::Component {
public:
    std::string region;  // a culture name, "de-DE"; "" is the invariant culture

    // The number format of a culture the game's languages need, by name (case-insensitive); none when
    // the name is unknown.
    static std::optional<Engine::NumberFormat> CultureNumberFormat(std::string_view name);

    // Applies `region`; an unknown name logs an error and changes nothing.
    bool Apply();

protected:
    void Start() override;
};
DV_RECORD(Tool_ChangeRegion, region)

}  // namespace DV::DevDebug
