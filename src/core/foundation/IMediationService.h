#pragma once
// Start-up contract of the services that the coordinators bring up one after another.

#include <functional>

// Called once the service has finished setting itself up; callers that do not wait pass none.
using ServiceReadyCallback = std::function<void()>;

class IMediationService {
public:
    virtual ~IMediationService() = default;

    // Sets the service up (again, after a soft reset), sets IsReady and calls `_serviceReadyCallback`
    // once ready, at once or after asynchronous loading. The callback may be empty.
    virtual void InitializeService(ServiceReadyCallback _serviceReadyCallback) = 0;
    // True from the moment the set-up has finished.
    virtual bool IsReady() const = 0;
};
