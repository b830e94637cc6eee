/*
 * Keeps a fixed row of pooled icons in step with a charge count. Initialize must make the icons
 * first; UpdateValue then compares the new count with previousAmount to decide which icons
 * animate, and Waste plays over the row without changing that count.
 */
#include "src/cards/trickster/TricksterCurrencyUI.h"

#include "platform/core/Debug.h"

void TricksterCurrencyUI::Initialize(int maxTricksters) {
    if (!tricksterTemplate) {
        Engine::Debug::LogError("[Tricksters] the row has no icon template: no icons");
        return;
    }
    const int count = maxTricksters > 0 ? maxTricksters : 0;
    if (poolTricksters) poolTricksters->Clean();  // a row made again starts from no icons
    poolTricksters = std::make_shared<TemplatePool<TricksterItem>>(tricksterTemplate.Get(), count, container.Get());
    tricksters.clear();
    for (int i = 0; i < count; ++i) {
        TricksterItem* item = poolTricksters->Pick();
        if (!item) break;
        tricksters.emplace_back(item);
    }
}

void TricksterCurrencyUI::UpdateValue(int current, std::function<void()> callback) {
    if (current == previousAmount) return;
    const bool rising = current > previousAmount;
    // Icon i stands for charge i + 1. From 1 to 3, icon 0 stays and icons 1 and 2 animate in; from
    // 2 to 1 with three icons, icon 1 animates out and icon 2, already hidden, is hidden
    // instantly.
    for (size_t index = 0; index < tricksters.size(); ++index) {
        TricksterItem* item = tricksters[index].Get();
        if (!item) continue;
        const int i = static_cast<int>(index);
        if (rising) {
            if (i + 1 > current) item->Hide(true);
            else item->Show(i < previousAmount);
        } else {
            if (current < i + 1) item->Hide(previousAmount < i + 1);
            else item->Show(true);
        }
    }
    // Stored before the callback, so that code run from it already finds the new count.
    previousAmount = current;
    if (callback) callback();
}

void TricksterCurrencyUI::RebuilLayoutGroup() {
    if (tricksterContainer) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(tricksterContainer.Get());
}

void TricksterCurrencyUI::Waste(std::function<void()> callback) {
    for (auto& ref : tricksters) {
        if (TricksterItem* item = ref.Get()) item->Waste();
    }
    if (callback) callback();
}
