/*
 * Turns status text into a BossStatus and picks the panel's view from status, repair price and
 * tutorial, keeping no state between calls.
 */
#include "src/board/boss/BossRules.h"

#include <charconv>

namespace DV::ViewController {

Model::BossStatus ParseBossStatus(std::string_view text) {
    using Model::BossStatus;
    for (BossStatus status : {BossStatus::notready, BossStatus::ready, BossStatus::survived, BossStatus::killed}) {
        if (text == Model::EnumName(status)) return status;
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole trimmed text: " 2 " is accepted as 2, while "2x" stops short
    // of the end and reads as notready.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return BossStatus::notready;
    if (value < 0 || value > 3) return BossStatus::notready;
    return static_cast<BossStatus>(value);
}

BossPanelChoice ChooseBossPanelView(Model::BossStatus status, int32_t repairAllCost, bool inTutorial) {
    using Model::BossStatus;
    BossPanelChoice choice;
    if (status == BossStatus::notready) return choice;
    if (repairAllCost >= 1) {
        choice.repair = true;
        choice.view = BossPanelView::Repair;
        // With status survived and a price of 200, this returns Repair outside the tutorial; in
        // the tutorial `repair` stays true and the switch below changes the view to Survive.
        if (!inTutorial) return choice;
    }
    switch (status) {
        case BossStatus::survived: choice.view = BossPanelView::Survive; break;
        case BossStatus::ready: choice.view = BossPanelView::Ready; break;
        default: choice.view = BossPanelView::Clean; break;
    }
    return choice;
}

}  // namespace DV::ViewController
