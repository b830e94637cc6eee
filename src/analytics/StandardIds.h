#pragma once
// The ids the reports carry (install, session, user, segment, placement, device) with the rule that
// starts a new session after a long absence, and the two counters kept on the device.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Clock.h"

namespace DV::Analytics {

// A new random GUID: 36 characters with hyphens, or 32 hex digits without.
std::string NewGuid(bool hyphens);

class StandardIdsController {
public:
    StandardIdsController(int32_t _sessionBackgroundThreshold, std::function<void()> _sessionIdChangedCallback);

    // True when "tq_install_id" was stored already; otherwise creates and stores it with `_serverTime` as install date.
    bool LoadInstallID(const std::string& _serverTime);
    void LoadSessionID();
    void OnMoveToBackground();
    void OnReturnFromBackground();

    const std::string& InstallID() const { return installId; }
    const std::string& InstallDate() const { return installDate; }
    const std::string& SessionID() const { return sessionId; }
    const std::string& UserID() const { return userId; }
    const std::string& SegmentID() const { return segmentId; }
    const std::string& PlacementID() const { return placementId; }
    const std::string& StoreVentorID() const { return storeVendorId; }

    std::string userId;
    std::string segmentId;
    std::string placementId;
    std::string storeVendorId;

private:
    std::string installId;
    std::string installDate;
    std::string sessionId;
    int32_t sessionBackgroundThreshold;
    Engine::UtcTime auxDateTime{};
    std::function<void()> OnSessionIDChange;
};

}  // namespace DV::Analytics

namespace DV::Model {

// The purchase count and the sessions of the current UTC day, kept on the device.
class LocalTrackingData {
public:
    static constexpr const char* KEY_SESSION = "tkSession";
    static constexpr const char* KEY_IAPS = "tkIAPs";
    static constexpr const char* KEY_DATE = "tkDate";

    // Counts this start: one more on the stored day, else 1 with the day moved to today.
    void LoadData();
    void IncreaseIAPCount();

    int32_t sessionsThisDay = 0;
    int32_t iapCount = 0;
    std::string strTrackingDay;
};

// The device's own random id, made once per device folder.
std::string DeviceUniqueIdentifier();

}  // namespace DV::Model
