/*
 * Decides from a store item, the player's position and a given time whether a bundle starts, has
 * ended or is the next to end. The functions keep no state and read no clock themselves:
 * BundleService passes in the device or server time and stores what comes back. Dates travel as
 * texts inside BundleData and are parsed again when a function needs to compare them.
 */
#include "src/store/bundles/BundleRules.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/rules/FormulaService.h"

namespace DV::ServerMediation {

namespace {

// A whole number; 0 when the text is not one.
int32_t IntOrZero(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "30" gives 30, while "30m", " 30" and a number too large for
    // int32_t give 0.
    return ec == std::errc() && ptr == end ? value : 0;
}

const std::string& ParamAt(const Model::StoreItemViewData& view, size_t index) {
    // A static text lets a reference be returned even when the list is absent or too short.
    static const std::string none;
    return view.Params && index < view.Params->size() ? (*view.Params)[index] : none;
}

std::optional<Model::DateTime> ReadUtc(const std::string& text) { return Model::ReadDateText(text, Model::ZonelessDate::Utc); }

}  // namespace

bool BundleHasExpired(const BundleData& bundle, Model::DateTime deviceNow) {
    const auto end = ReadUtc(bundle.endDate);
    return !end || deviceNow >= *end;
}

std::optional<BundleData> TryStartBundle(const Model::StoreItemConfig& item, const BundleTriggerContext& context) {
    if (!item.viewProperties) return std::nullopt;
    const Model::StoreItemViewData& view = *item.viewProperties;
    const std::string id(Model::TextOrEmpty(item.id));
    // A trigger text that names no trigger arrives as boardReached, so its parameters are read as
    // stage and minutes.
    switch (ParseBundleTrigger(Model::TextOrEmpty(view.trigger))) {
        case BundleTrigger::boardReached: {
            const int32_t stage = IntOrZero(ParamAt(view, 0));
            const int32_t minutes = IntOrZero(ParamAt(view, 1));
            // A stage parameter that is no number has become 0 and so matches only stage 0.
            if (context.stageId != stage || context.turn > 0) return std::nullopt;
            // 90 minutes give 60.0 * 90 = 5400 seconds; the double factor also keeps a large
            // minute count from overflowing int32_t.
            const Model::DateTime end = Model::AddSeconds(context.serverTime, 60.0 * minutes);
            Engine::Debug::Log("[BUNDLE] -> UTC Registering Before " + Model::FormatRoundTrip(context.serverTime));
            BundleData bundle{id, Model::FormatRoundTrip(context.serverTime), Model::FormatRoundTrip(end), 0};
            Engine::Debug::Log(fmt::format("[BUNDLE] -> UTC Registering After {0} -> {1}", bundle.startDate, bundle.endDate));
            return bundle;
        }
        case BundleTrigger::dateRange: {
            const double left = FormulaService::TimeToCompletionInSeconds(context.serverTime, ParamAt(view, 0), ParamAt(view, 1));
            Engine::Debug::Log(fmt::format("[BUNDLE] TryActivateNewBundles-> {0} duration {1}", id, left));
            if (left <= 0) return std::nullopt;
            return BundleData{id, ParamAt(view, 0), ParamAt(view, 1), 0};
        }
    }
    return std::nullopt;
}

std::optional<size_t> NearestBundleEnd(const std::vector<BundleData>& bundles, Model::DateTime serverTime) {
    std::optional<size_t> chosen;
    double best = 0;
    for (size_t i = 0; i < bundles.size(); ++i) {
        const auto end = ReadUtc(bundles[i].endDate);
        if (!end) continue;
        const double left = Model::SecondsBetween(serverTime, *end);
        // An ended bundle that is still in the list must not be chosen, or its past end would win
        // as the smallest.
        if (left <= 0) continue;
        // Strictly less keeps the earlier position on a tie: with 50, 20 and 20 seconds left,
        // position 1 is returned. `best` means nothing until something is chosen.
        if (!chosen || left < best) {
            chosen = i;
            best = left;
        }
    }
    return chosen;
}

int32_t BundleDurationSeconds(const BundleData& bundle) {
    const auto start = ReadUtc(bundle.startDate), end = ReadUtc(bundle.endDate);
    if (!start || !end) return 0;
    // Rounds down, also below zero: 89.7 seconds give 89, and an end half a second before the
    // start gives -1.
    return static_cast<int32_t>(std::floor(Model::SecondsBetween(*start, *end)));
}

}  // namespace DV::ServerMediation
