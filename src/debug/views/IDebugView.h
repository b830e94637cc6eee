#pragma once
// A tab of the debug overlay: drawn each pass while visible; its caption is the tab button's.

#include <string>

#include "src/debug/views/DebugViewData.h"

namespace DV::DevDebug {

class IDebugView {
public:
    virtual ~IDebugView() = default;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Draw(const DebugViewData& data) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual std::string ViewName() const = 0;
};

}  // namespace DV::DevDebug
