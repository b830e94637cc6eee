/*
 * Ties each call to its answer type, its request and, for the posts, its body type. A caller
 * constructs a command with its arguments and a callback; the overrides then supply what differs
 * between calls, CreateRequest the address and SerializeBody the payload. The GET commands have no
 * body and report themselves as reading. The POST commands hold their arguments in a public m_Body
 * and leave IsReading to the base.
 */
#pragma once
// Commands of live events and of the extra features paid by rewarded ad or currency.

#include <cstdint>
#include <memory>
#include <string>

#include "src/core/model/Answers.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/server/ServerCommand.h"

namespace DV::ServerCom {

// GET "player/events".
class EventsCommand final : public ServerCommand<std::string, Model::EventsResponse> {
public:
    explicit EventsCommand(Callback callback);
    // Must stay in step with the Get method that the constructor passes to the base.
    bool IsReading() const override { return true; }

protected:
    // The token and bundle id arrive as arguments on each call, so a request built after a token
    // renewal can carry the new token.
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "player/collect-reward" with the event, whether the reward is the premium one, and the milestone.
class CollectEventRewardCommand final : public ServerCommand<std::string, Model::CollectEventRewardResponse> {
public:
    // A bool and an int32_t convert to each other silently, so premium and milestoneLevel still
    // compile when swapped.
    CollectEventRewardCommand(Model::Text eventId, bool premium, int32_t milestoneLevel, Callback callback);

    // Filled by the constructor and read by SerializeBody. It is public and not const, so outside
    // code can inspect or alter it before it is serialised.
    Model::CollectEventRewardBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    // Const, so writing the body leaves m_Body intact and it can be written again.
    std::string SerializeBody() const override;
};

// GET "player/extra-feature".
class ExtraFeatureCommand final : public ServerCommand<std::string, Model::ExtraFeatureResponse> {
public:
    explicit ExtraFeatureCommand(Callback callback);
    // True for this read only: the extra-feature actions share the start of its path, but they are
    // posts and do not override this.
    bool IsReading() const override { return true; }

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
};

// POST "player/extra-feature/more-raid-reward".
class ExtraFeatureMoreRaidRewardCommand final : public ServerCommand<std::string, Model::ExtraFeatureMoreRaidRewardResponse> {
public:
    ExtraFeatureMoreRaidRewardCommand(Model::Text extraFeatureId, Callback callback);

    // Holds the feature id, which the address of this call does not contain.
    Model::ExtraFeatureMoreRaidRewardBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/extra-feature/reroll-card".
class ExtraFeatureRerollCardCommand final : public ServerCommand<std::string, Model::ExtraFeatureRerollCardResponse> {
public:
    ExtraFeatureRerollCardCommand(Model::Text extraFeatureId, Model::Text cardId, Callback callback);

    // Carries both ids, as the reroll-card address has room for neither.
    Model::ExtraFeatureRerollCardBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/extra-feature/revive-capo"; `place` is "raid" or "local".
class ExtraFeatureReviveCapoCommand final : public ServerCommand<std::string, Model::ExtraFeatureReviveCapoResponse> {
public:
    ExtraFeatureReviveCapoCommand(Model::Text extraFeatureId, Model::Text capoId, Model::Text place, Callback callback);

    // Carries the capo and the place beside the feature id; the address is the same for "raid" and
    // "local".
    Model::ExtraFeatureReviveCapoBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/extra-feature/fill-bank-segment".
class ExtraFeatureFillBankSegmentCommand final : public ServerCommand<std::string, Model::ExtraFeatureFillBankSegmentResponse> {
public:
    ExtraFeatureFillBankSegmentCommand(Model::Text extraFeatureId, Callback callback);

    // A body type of its own, although it is built from the same single id as the more-raid-reward
    // body.
    Model::ExtraFeatureFillBankSegmentBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/extra-feature/combat-boost"; `place` is "raid" or "local".
class ExtraFeatureCombatBoostCommand final : public ServerCommand<std::string, Model::ExtraFeatureCombatBoostResponse> {
public:
    ExtraFeatureCombatBoostCommand(Model::Text extraFeatureId, Model::Text place, Callback callback);

    Model::ExtraFeatureCombatBoostBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

// POST "player/extra-feature/earn-bank-segment-sc".
class ExtraFeatureEarnBankSegmentScCommand final
    : public ServerCommand<std::string, Model::ExtraFeatureEarnBankSegmentScResponse> {
public:
    ExtraFeatureEarnBankSegmentScCommand(Model::Text extraFeatureId, Callback callback);

    // Not interchangeable with the fill-bank-segment body: SerializeBody picks its overload or
    // template by this type.
    Model::ExtraFeatureEarnBankSegmentScBody m_Body;

protected:
    std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const override;
    std::string SerializeBody() const override;
};

}  // namespace DV::ServerCom
