#pragma once
// Components that run code on every language change (after the bound texts are re-rendered), and the
// one that rebuilds the board's task HUD.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"

class LanguageRefreshComp : public Engine::Component {
public:
    bool useRichText = false;

    virtual void HandleOnRefreshLanguage() {}

protected:
    LanguageRefreshComp() = default;
    LanguageRefreshComp(const LanguageRefreshComp& other);
    // Subscribes to the service's language change and takes the object's text element (the rich one
    // with useRichText, else the plain one).
    void Awake() override;
    void OnDestroy() override;

    Engine::Ref<Engine::Text> m_text;
    Engine::Ref<Engine::RichText> m_txt;

private:
    Engine::EventToken m_Subscription = 0;
};
DV_RECORD(LanguageRefreshComp, useRichText)

// The board's task HUD, as the language change needs it; the task controller plugs itself in.
class ITaskHud {
public:
    virtual ~ITaskHud() = default;
    virtual void RefreshTasks() = 0;
};

class LanguageRefreshTask : public LanguageRefreshComp {
public:
    // Null unplugs; the HUD must outlive its use.
    static void SetTaskHud(ITaskHud* hud);
    void HandleOnRefreshLanguage() override;
};
DV_RECORD_DERIVED(LanguageRefreshTask, (LanguageRefreshComp))
