#pragma once
// Stand-ins for the services the facade asks of its neighbours: the message dialog, the localised texts,
// the token renewal, the soft reset, the player state, the state reload and the tutorial's script.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/model/GameState.h"
#include "src/core/server/IFTUEScriptedAnswers.h"
#include "src/core/server/ServerComSeams.h"

namespace FacadeTest {

using namespace DV::ServerCom;

// The one-button error dialog: records every opening; Press runs the button's action.
class FakeDialogs : public IErrorDialogs {
public:
    void ShowError(const ErrorDialogContent& data, std::function<void()> btnCallback) override {
        shown.push_back(data);
        button = std::move(btnCallback);
        open = true;
    }
    void CloseError() override {
        open = false;
        ++closes;
    }
    bool IsErrorOpen() const override { return open; }

    // Presses the button of the open dialog (the action of the latest opening).
    void Press() {
        ASSERT_TRUE(open) << "no dialog is open";
        auto action = button;
        ASSERT_TRUE(action) << "the dialog has no button action";
        action();
    }
    const ErrorDialogContent& Last() const { return shown.back(); }

    std::vector<ErrorDialogContent> shown;
    std::function<void()> button;
    bool open = false;
    int closes = 0;
};

// Texts: "<key>", except the entries of the table.
class FakeLocalisation : public ILocalisation {
public:
    std::string GetMessageByKey(std::string_view key) const override {
        for (const auto& [k, text] : table) {
            if (k == key) return text;
        }
        return "<" + std::string(key) + ">";
    }
    std::vector<std::pair<std::string, std::string>> table;
};

// Token renewal: answers at once with `outcome` when `autoAnswer` is set, else keeps the completion.
class FakeRenewal : public ITokenRenewal {
public:
    void RenovateToken(std::function<void(bool)> completion) override {
        ++calls;
        if (onRenew) onRenew();
        if (autoAnswer) {
            completion(outcome);
            return;
        }
        pending.push_back(std::move(completion));
    }
    void Answer(bool renewed) {
        ASSERT_FALSE(pending.empty());
        auto completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(renewed);
    }
    bool autoAnswer = true;
    bool outcome = true;
    int calls = 0;
    std::function<void()> onRenew;  // e.g. installs the fresh token
    std::vector<std::function<void(bool)>> pending;
};

class FakeReset : public IGameReset {
public:
    void ResetGame() override { ++resets; }
    int resets = 0;
};

// A player state owned by the test.
class FakeStateSource : public IPlayerStateSource {
public:
    DV::Model::GameState* CurrentGameState() const override { return &state; }
    mutable DV::Model::GameState state;
};

// The core API's reload: keeps each request until the test answers it, or runs `reload` when set.
class FakeReload : public IGameStateReload {
public:
    void LoadGameState(std::function<void()> completion, std::function<void()> notFound) override {
        ++calls;
        if (reload) {
            reload(std::move(completion), std::move(notFound));
            return;
        }
        pending.push_back({std::move(completion), std::move(notFound)});
    }
    void Complete() {
        ASSERT_FALSE(pending.empty());
        auto request = std::move(pending.front());
        pending.erase(pending.begin());
        request.first();
    }
    void NotFound() {
        ASSERT_FALSE(pending.empty());
        auto request = std::move(pending.front());
        pending.erase(pending.begin());
        request.second();
    }
    int calls = 0;
    std::function<void(std::function<void()>, std::function<void()>)> reload;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> pending;
};

class FakeRaidReload : public IRaidStateReload {
public:
    void LoadRaidState(std::function<void()> completion) override {
        ++calls;
        pending.push_back(std::move(completion));
    }
    int calls = 0;
    std::vector<std::function<void()>> pending;
};

// The tutorial's script: each operation answers at once with its record and counts the call.
class FakeTutorial : public IFTUEScriptedAnswers {
public:
    template <class R>
    using Answer = IFTUEScriptedAnswers::Answer<R>;

    void MockNextMoveResponse(Answer<DV::Model::PlayerNextMoveResponse> callback) override { Serve("MockNextMoveResponse", nextMove, callback); }
    void MockClaimTaskReward(Answer<DV::Model::TaskRewardResponse> callback) override { Serve("MockClaimTaskReward", taskReward, callback); }
    void MockUpgradeCapo(Answer<DV::Model::UpgradeCapoResponse> callback) override { Serve("MockUpgradeCapo", upgradeCapo, callback); }
    void MockUseCard(Answer<DV::Model::UseCardResponse> callback) override { Serve("MockUseCard", useCard, callback); }
    void MockCombat(Answer<DV::Model::CombatResponse> callback) override { Serve("MockCombat", combat, callback); }
    void MockPurchaseChest(Answer<DV::Model::PurchaseChestResponse> callback) override { Serve("MockPurchaseChest", chest, callback); }
    void MockUpgradeHouse(Answer<DV::Model::UpgradeHousingResponse> callback) override { Serve("MockUpgradeHouse", house, callback); }

    std::shared_ptr<DV::Model::PlayerNextMoveResponse> nextMove = std::make_shared<DV::Model::PlayerNextMoveResponse>();
    std::shared_ptr<DV::Model::TaskRewardResponse> taskReward = std::make_shared<DV::Model::TaskRewardResponse>();
    std::shared_ptr<DV::Model::UpgradeCapoResponse> upgradeCapo = std::make_shared<DV::Model::UpgradeCapoResponse>();
    std::shared_ptr<DV::Model::UseCardResponse> useCard = std::make_shared<DV::Model::UseCardResponse>();
    std::shared_ptr<DV::Model::CombatResponse> combat = std::make_shared<DV::Model::CombatResponse>();
    std::shared_ptr<DV::Model::PurchaseChestResponse> chest = std::make_shared<DV::Model::PurchaseChestResponse>();
    std::shared_ptr<DV::Model::UpgradeHousingResponse> house = std::make_shared<DV::Model::UpgradeHousingResponse>();
    std::vector<std::string> served;

private:
    template <class R>
    void Serve(const char* name, const std::shared_ptr<R>& answer, const Answer<R>& callback) {
        served.push_back(name);
        if (callback) callback(answer);
    }
};

}  // namespace FacadeTest
