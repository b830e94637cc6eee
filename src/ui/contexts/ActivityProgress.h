#pragma once
// The start-up loading bar on the curtain: it advances over weighted, named loading activities that
// count only in the order they were registered, and shows a random loading text ("Loading_Txt_0" and a
// number below `maxLoadingText`, through the localisation service).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/ui/widgets/ProgressBar.h"

class ActivityProgress : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::GameObject> m_Root;
    Engine::Ref<ProgressBar> m_ProgressBar;
    Engine::Ref<Engine::TextGraphic> m_ProgressContext;
    int maxLoadingText = 1;
    std::string baseTranslationKey = "Loading_Txt_0";

    // Appends an activity; activities count only in this order.
    void RegisterActivity(std::string key, int weight);
    // Shows the bar at 0 over the sum of the weights; nothing without a registered activity.
    void StartActivityProgress();
    // Counts the activity only when it is the first one left.
    void ActivityCompleted(std::string_view key);
    void EndActivityProgress();
    void CleanRegister();

    const std::vector<std::pair<std::string, int>>& RegisteredActivities() const { return m_RegisteredActivities; }
    int CurrentProgress() const { return m_CurrentProgress; }
    int TotalProgress() const { return m_TotalProgress; }

private:
    void PickLoadingText();

    std::vector<std::pair<std::string, int>> m_RegisteredActivities;
    int m_CurrentProgress = 0;
    int m_TotalProgress = 0;
};
DV_RECORD(ActivityProgress, m_Root, m_ProgressBar, m_ProgressContext, maxLoadingText, baseTranslationKey)
