/*
 * Lets a test judge the turn loop by the text it leaves behind and by how long it waits. Small
 * structs implement the neighbour interfaces and hold a reference to one Journal, so lines from
 * different neighbours stand in a single vector in call order. Timed waits are polled: a start
 * call stores a frame number a little ahead of the scheduler's, and the matching query compares
 * the current frame with it. Other waits hang on plain flags, or on a stored callback, which the
 * test sets or fires itself. The Journal has to outlive the structs that refer to it.
 */
#pragma once
// Recording stand-ins for the turn loop's neighbours: each call goes into one shared journal as a short
// line, and the token, zoom and dice take a few frames before they report done. Header only.

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"
#include "src/board/dicepanel/DiceWorld.h"
#include "src/board/turn/TurnSeams.h"
#include "src/ui/audio/AudioIDs.h"

namespace TurnFakes {

using namespace DV::ViewController;

// Lines are compared as whole strings, so the exact wording and spacing written by the fakes is
// what the tests rely on; changing a format below means changing the expected text too.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    bool Has(const std::string& line) const {
        for (const auto& l : lines) {
            if (l == line) return true;
        }
        return false;
    }
    // Position of the first line equal to `line`, or -1.
    int Index(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) return static_cast<int>(i);
        }
        return -1;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

// The waits below count scheduler frames, not seconds, so they last the same number of steps
// whatever frame time a test uses.
inline int64_t Frame() { return Engine::Scheduler::Main().Frame(); }

struct Token : ITokenMoves {
    explicit Token(Journal& j) : journal(j) {}
    Journal& journal;
    // Both start at 0, so before the first hop or zoom the token already reports that it is done.
    int64_t hopEnds = 0, zoomEnds = 0;
    int at = -1;
    void PutPlayerToken(int tile) override {
        at = tile;
        journal.Add(fmt::format("put {}", tile));
    }
    void MovePlayerToken(int tile, bool landing, bool firstHop) override {
        at = tile;
        // MovePlayerToken(13, false, true) gives "hop 13 first", and MovePlayerToken(19, true,
        // false) gives "land 19".
        journal.Add(fmt::format("{} {}{}", landing ? "land" : "hop", tile, firstHop ? " first" : ""));
        hopEnds = Frame() + 3;
    }
    // A hop started on frame 10 stores 13, so it is unfinished on frames 10 to 12 and done from 13
    // on.
    bool AnimationDone() const override { return Frame() >= hopEnds; }
    void StartZoomFeedback() override {
        journal.Add("zoom in");
        zoomEnds = Frame() + 2;
    }
    void ClearZoomFeedback() override {
        journal.Add("zoom out");
        zoomEnds = Frame() + 2;
    }
    // Zooming in and zooming out share zoomEnds, so a later call replaces the earlier end. Started
    // on frame 10, the zoom plays on frames 10 and 11.
    bool ZoomIsPlaying() const override { return Frame() < zoomEnds; }
    glm::vec3 TokenPosition() const override { return glm::vec3(static_cast<float>(at), 0.0f, 0.0f); }
    // A placement standing where the token is (x = its tile).
    Engine::Transform* TokenTransform() const override {
        // Created on first use and then kept, which is why the member is mutable in a const
        // method. The position is refreshed just when this method is called, so a transform handed
        // out earlier does not follow later hops by itself.
        if (!placement) placement = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("FakeToken"));
        placement->GetTransform()->SetPosition(TokenPosition());
        return placement->GetTransform();
    }
    mutable Engine::Ref<Engine::GameObject> placement;
};

struct Camera : IBoardCamera {
    explicit Camera(Journal& j) : journal(j) {}
    Journal& journal;
    void EnableCamFocus(Engine::Transform* target) override {
        // The x of the target tells which object was focused: with the token on tile 12 the line
        // is "focus 12". A null target is accepted and gets its own line.
        journal.Add(target ? fmt::format("focus {}", target->GetPosition().x) : std::string("focus none"));
    }
    void SetFocusActive(bool active) override { journal.Add(fmt::format("focus active {}", active)); }
    void Shake(const ShakeData& shake) override { journal.Add(fmt::format("shake {} {} {}", shake.intensity, shake.frequency, shake.duration)); }
    void LayerMaskDisableOverUI() override { journal.Add("hide OverUI"); }
};

struct Effects : IMoveEffects {
    explicit Effects(Journal& j) : journal(j) {}
    Journal& journal;
    // A pass burst is marked just for diamonds, while the landing label below names its currency
    // in both cases: "burst 13 +50" against "label 19 50 sc".
    void SpawnParticlesOnPass(int tile, int amount, bool hc) override { journal.Add(fmt::format("burst {} +{}{}", tile, amount, hc ? " hc" : "")); }
    void SpawnParticlesOnLandSC(int tile, int amount, bool hc) override { journal.Add(fmt::format("label {} {}{}", tile, amount, hc ? " hc" : " sc")); }
    glm::vec3 TileWorldPosition(int tile) const override { return glm::vec3(static_cast<float>(tile), 0.0f, 0.0f); }
};

struct Raid : IRaidHandOver {
    explicit Raid(Journal& j) : journal(j) {}
    Journal& journal;
    // True by default so that a move starts at once; a test sets it to false to hold the move
    // back.
    bool shown = true;
    bool AllRaidedNotificationsDisplayed() const override { return shown; }
    void GoToRaid() override { journal.Add("go to raid"); }
};

struct Screens : ITurnScreens {
    explicit Screens(Journal& j) : journal(j) {}
    Journal& journal;
    // Follows the latest Protect or Unprotect call and does not count them, so one Unprotect
    // undoes several Protects.
    bool protecting = false;
    bool resetting = false;
    bool newCapo = false, capoDone = false;
    std::function<void()> pubClosed;
    std::string pubPack;
    void Protect() override {
        protecting = true;
        journal.Add("protect");
    }
    void Unprotect() override {
        protecting = false;
        journal.Add("unprotect");
    }
    bool ResetUnderWay() const override { return resetting; }
    void SetMenuInteraction(bool allow) override { journal.Add(fmt::format("menu {}", allow)); }
    void OpenPubReward(const std::string& pack, std::vector<DV::Model::RewardData> rewards, std::function<void()> closed) override {
        pubPack = pack;
        // The callback is kept, not called, so the pop-up counts as open until the test calls
        // ClosePub. Tests also wait for this member to become non-empty to know that the pop-up
        // was requested.
        pubClosed = std::move(closed);
        journal.Add(fmt::format("pub reward {} ({} rewards)", pack, rewards.size()));
    }
    void ClosePub() {
        // The member is emptied before the callback runs, so a callback that opens another reward
        // can store a new one without it being wiped afterwards. The explicit nullptr is needed
        // because a moved-from std::function is left in an unspecified state. A second ClosePub
        // does nothing.
        auto closed = std::move(pubClosed);
        pubClosed = nullptr;
        if (closed) closed();
    }
    void RestoreLayerMasks() override { journal.Add("restore layers"); }
    void CheckForNewCapos() override { journal.Add("new capos?"); }
    bool NewCapoFound() const override { return newCapo; }
    bool NewCapoDone() const override { return capoDone; }
    void RefreshCurrencies() override { journal.Add("refresh currencies"); }
    void PlaySfx(QRV::Audio::P_SfxID sound) override { journal.Add(fmt::format("sfx {}", QRV::Audio::SfxName(sound))); }
    void PlaySfxDelayed(QRV::Audio::P_SfxID sound, float seconds) override {
        journal.Add(fmt::format("sfx {} after {}", QRV::Audio::SfxName(sound), seconds));
    }
    void PlayFlight(int kind, glm::vec3 from) override { journal.Add(fmt::format("flight {} from {}", kind == 0 ? "coins" : "diamonds", from.x)); }
};

// The dice roller's thrower: a throw settles a few frames later.
struct Thrower : IDieThrower {
    explicit Thrower(Journal& j) : journal(j) {}
    Journal& journal;
    size_t dice = 2;
    int64_t settles = 0;
    bool shown = true;
    size_t AvailableDiceCount() const override { return dice; }
    void ThrowDice(const std::vector<int32_t>& results) override {
        std::string values;
        // The comma goes in front of a value once the string has content, so {3, 4} becomes "3,4"
        // and a single roll has no comma.
        for (int v : results) values += (values.empty() ? "" : ",") + std::to_string(v);
        journal.Add("throw " + values);
        settles = Frame() + 4;
    }
    // A throw on frame 10 stores 14, so input is refused on frames 10 to 13. Before any throw it
    // is accepted.
    bool CanGetInput() const override { return Frame() >= settles; }
    // Kept as a flag and not written to the journal, so showing or hiding the dice never appears
    // in an expected list of lines.
    void ShowDice(bool show) override { shown = show; }
};

}  // namespace TurnFakes
