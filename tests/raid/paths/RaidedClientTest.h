#pragma once
// The whole client against the stand-in, with what the raids-suffered paths read: the moves asked
// for on the wire and the raided pop-up.

#include <cstddef>

#include "src/raid/suffered/RaidedNotifications.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace RaidPathsTesting {

class RaidedClientTest : public ClientSetupTesting::ClientSetupTest {
protected:
    size_t Moves() const {
        size_t n = 0;
        for (const auto& request : server->Requests()) n += request.path.ends_with("player/next-move");
        return n;
    }
    static DV::ViewController::PopupHasBeenRaided* Popup() {
        using DV::ViewController::RaidedNotifications;
        return RaidedNotifications::IsAlive() ? RaidedNotifications::Instance()->uiRaided.Get() : nullptr;
    }
    static bool PopupShown() { return Popup() && Popup()->shown; }
};

}  // namespace RaidPathsTesting
