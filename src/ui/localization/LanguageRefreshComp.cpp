/*
 * Ties a component's life to the service's language-change event: Awake subscribes and caches the
 * text element, OnDestroy unsubscribes. The task variant forwards the event to whichever task HUD
 * is plugged in, and does nothing without one.
 */
#include "src/ui/localization/LanguageRefreshComp.h"

#include "src/ui/localization/LanguageService.h"

namespace {
ITaskHud* g_TaskHud = nullptr;
}

// The token is not copied: a copy holding the original's token would remove the original's
// subscription when destroyed.
LanguageRefreshComp::LanguageRefreshComp(const LanguageRefreshComp& other)
    : Engine::Component(other), useRichText(other.useRichText) {}

void LanguageRefreshComp::Awake() {
    m_Subscription = LanguageService::Instance()->OnRefreshLanguage.Add(this, [this] { HandleOnRefreshLanguage(); });
    if (useRichText) m_txt = GetComponent<Engine::RichText>();
    else m_text = GetComponent<Engine::Text>();
}

void LanguageRefreshComp::OnDestroy() {
    // Token 0 means never subscribed, as for an object destroyed before its Awake.
    if (m_Subscription != 0 && LanguageService::IsAlive())
        LanguageService::Instance()->OnRefreshLanguage.Remove(m_Subscription);
    m_Subscription = 0;
}

void LanguageRefreshTask::SetTaskHud(ITaskHud* hud) { g_TaskHud = hud; }

void LanguageRefreshTask::HandleOnRefreshLanguage() {
    if (g_TaskHud) g_TaskHud->RefreshTasks();
}
