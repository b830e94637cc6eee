// Date texts through the general reader: an instant read from a text inside the server's range writes a
// round-trip text that reads back to the same instant; differences and sums never overflow.

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "src/core/model/DateText.h"

using namespace DV::Model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseDateText(text);
    if (!parsed) return 0;
    for (const auto zoneless : {ZonelessDate::Utc, ZonelessDate::Local}) {
        const DateTime instant = ToUtc(*parsed, zoneless, Engine::TimeZone::Fixed("UTC+5:30", std::chrono::minutes{330}));
        if (instant >= MinDateTime() && instant <= MaxDateTime()) {
            const auto back = ReadDateText(FormatRoundTrip(instant), ZonelessDate::Local);
            if (!back || *back != instant) std::abort();
        }
        (void)SecondsBetween(MinDateTime(), instant);
        (void)SecondsBetween(instant, MaxDateTime());
        (void)DateToUtc(instant);
        (void)FormatServerDate(AddSeconds(instant, 1e12));
        (void)FormatServerDate(AddSeconds(instant, -1e12), Engine::TimeZone::Fixed("UTC-12", std::chrono::minutes{-720}));
    }
    return 0;
}
