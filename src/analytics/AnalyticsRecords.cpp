/*
 * Turns the tracked raid into JSON text and back, so that the record can be kept outside memory.
 * ToJson writes every field under the key FromJson looks for, so the two must change together.
 * Reading is tolerant: only text that is not a JSON object is refused, while a missing or mistyped
 * field falls back to an empty or zero value.
 */
#include "src/analytics/AnalyticsRecords.h"

#include <boost/json.hpp>

namespace DV::Model {

// The capos are copied as they stand at this moment, the type is kept as its enum name, and
// battles starts at 0.
CacheRaidData::CacheRaidData(std::string uid, const std::vector<RaidCapoState>& capos, RaidType type)
    : m_UID(std::move(uid)), m_Type(EnumName(type)), m_Capos(capos) {}

std::string CacheRaidData::ToJson() const {
    boost::json::array capos;
    for (const RaidCapoState& capo : m_Capos) {
        // A capo without an id is written as "" and so comes back with an empty id, not with none.
        capos.push_back(boost::json::object{{"capoId", capo.CapoID ? *capo.CapoID : std::string()},
                                            {"level", capo.Level},
                                            {"energy", capo.Energy},
                                            {"energySpent", capo.EnergySpent},
                                            {"dead", capo.Dead}});
    }
    return boost::json::serialize(boost::json::object{{"m_UID", m_UID}, {"m_Type", m_Type}, {"m_Capos", std::move(capos)}, {"battles", battles}});
}

std::optional<CacheRaidData> CacheRaidData::FromJson(const std::string& text) {
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(text, error);
    // The error_code overload of parse reports bad text here instead of throwing. "[]" gives null,
    // while "{}" gives a record with empty fields.
    if (error || !value.is_object()) return std::nullopt;
    const auto& object = value.as_object();
    CacheRaidData record;
    const auto text_of = [](const boost::json::object& o, const char* key) {
        const auto* v = o.if_contains(key);
        return v && v->is_string() ? std::string(v->as_string()) : std::string();
    };
    const auto int_of = [](const boost::json::object& o, const char* key) {
        const auto* v = o.if_contains(key);
        // Only whole numbers count: 3 reads as 3, while 3.5 or "3" reads as 0.
        return v && v->is_int64() ? static_cast<int32_t>(v->as_int64()) : 0;
    };
    record.m_UID = text_of(object, "m_UID");
    record.m_Type = text_of(object, "m_Type");
    record.battles = int_of(object, "battles");
    if (const auto* capos = object.if_contains("m_Capos"); capos && capos->is_array()) {
        for (const auto& entry : capos->as_array()) {
            // An entry that is no object is skipped, so the list can come back shorter than the
            // stored array.
            if (!entry.is_object()) continue;
            const auto& c = entry.as_object();
            RaidCapoState capo;
            capo.CapoID = text_of(c, "capoId");
            capo.Level = int_of(c, "level");
            capo.Energy = int_of(c, "energy");
            capo.EnergySpent = int_of(c, "energySpent");
            const auto* dead = c.if_contains("dead");
            capo.Dead = dead && dead->is_bool() && dead->as_bool();
            record.m_Capos.push_back(std::move(capo));
        }
    }
    return record;
}

}  // namespace DV::Model
