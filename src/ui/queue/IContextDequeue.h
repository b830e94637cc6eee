#pragma once
// The items of the screen queues: deferred pop-ups, character dialogs, card draws and the like.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/ui/contexts/GameContext.h"

enum class DeployPriority : int32_t { Low = 0, Medium = 1, High = 2 };
DV_ENUM(DeployPriority, Low, Medium, High)

// An item of the context queue. At its turn it shows itself and calls `done` once it is finished
// (exactly once; a second call is ignored). An item that is an engine object may be destroyed while it
// waits: it is then dropped.
class IContextDequeue {
public:
    virtual ~IContextDequeue() = default;
    virtual void OnDequeue(std::function<void()> done) = 0;
    virtual ::DeployPriority GetDeployPriority() const = 0;
    virtual void SetDeployPriority(::DeployPriority priority) = 0;
    virtual GameContext GetContext() const = 0;
    virtual void SetContext(GameContext context) = 0;
    // Names the item in log lines.
    virtual std::string GetIdentifier() const = 0;
    virtual void SetIdentifier(std::string identifier) = 0;
};

// An item of the board queue (same protocol, no context).
class IQueueObject {
public:
    virtual ~IQueueObject() = default;
    virtual void OnDequeue(std::function<void()> done) = 0;
    virtual ::DeployPriority GetDeployPriority() const = 0;
    virtual void SetDeployPriority(::DeployPriority priority) = 0;
    virtual std::string DebugName() const = 0;
};
