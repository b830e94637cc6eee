#pragma once
// One page of capo portraits. A slot is a portrait view of the capo subsystem; without authored slots
// the page takes the portraits among its children, in hierarchy order, at creation.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"

namespace DV::ViewController {

// A capo portrait as a page fills it (the capo subsystem's portrait component derives from it).
class CapoIconSlot : public Engine::Component {
public:
    virtual void FillData(const std::string& capoId, bool showExtraInfo, bool showDisableState, bool showCapoLevel) = 0;
    // The slot without a capo: only its own background.
    virtual void OnlyShowCustomBackground() = 0;
};

class PageIconsComp : public Engine::Component {
public:
    std::vector<Engine::Ref<CapoIconSlot>> slots;

    // Slot i shows capo i (level shown, nothing else) while there are ids; the rest show their
    // background. A missing id stops the filling there, leaving the later slots as they are.
    void FillPage(const std::vector<std::optional<std::string>>& capoIds, bool clicked = false);

protected:
    void Awake() override;
};
DV_RECORD(PageIconsComp, slots)

}  // namespace DV::ViewController
