/*
 * Keeps a queue of weighted loading steps and moves the bar as the front one is completed. Steps
 * have to be registered before the bar is started, since the total is summed only at the start.
 * Hiding the bar leaves the queue alone; clearing it is a separate call.
 */
#include "src/ui/contexts/ActivityProgress.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "src/ui/localization/LanguageService.h"

void ActivityProgress::RegisterActivity(std::string key, int weight) {
    m_RegisteredActivities.emplace_back(std::move(key), weight);
}

void ActivityProgress::StartActivityProgress() {
    if (m_RegisteredActivities.empty()) return;
    if (m_Root) m_Root->SetActive(true);
    m_CurrentProgress = 0;
    m_TotalProgress = 0;
    for (const auto& activity : m_RegisteredActivities) m_TotalProgress += activity.second;
    if (ProgressBar* bar = m_ProgressBar.Get()) {
        bar->SetTotal(m_TotalProgress, false);
        bar->SetProgress(0, false, true, true);
    }
    PickLoadingText();
}

// A key that is not at the front is dropped, not remembered: with A (2) and B (3) queued,
// reporting B first changes nothing, A then moves the bar to 2 of 5, and B must be reported again.
void ActivityProgress::ActivityCompleted(std::string_view key) {
    if (m_RegisteredActivities.empty() || m_RegisteredActivities.front().first != key) return;
    m_CurrentProgress += m_RegisteredActivities.front().second;
    m_RegisteredActivities.erase(m_RegisteredActivities.begin());
    if (ProgressBar* bar = m_ProgressBar.Get()) bar->SetProgress(m_CurrentProgress, false, true, true);
    if (!m_RegisteredActivities.empty()) PickLoadingText();
}

void ActivityProgress::EndActivityProgress() {
    if (m_Root) m_Root->SetActive(false);
}

void ActivityProgress::CleanRegister() { m_RegisteredActivities.clear(); }

void ActivityProgress::PickLoadingText() {
    if (maxLoadingText < 1) {
        Engine::Debug::LogError("ActivityProgress: maxLoadingText is " + std::to_string(maxLoadingText) +
                                "; no loading text is chosen");
        return;
    }
    // The upper bound is excluded: a maximum of 3 draws 0 to 2, so the default base gives
    // "Loading_Txt_00" to "Loading_Txt_02".
    const int n = Engine::Random::Range(0, maxLoadingText);
    const std::string key = baseTranslationKey + std::to_string(n);
    if (m_ProgressContext) m_ProgressContext->SetText(LanguageService::Instance()->GetMessageByKey(key));
}
