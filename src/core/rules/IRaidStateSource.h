#pragma once
// What the move record reads of the running raid: the raided board and the token's tile on it.
// The raid service answers it; the rules hold one plugged-in source (none until the raid service
// plugs itself in).

#include <cstdint>
#include <optional>

#include "src/core/model/ModelTypes.h"

namespace DV::ServerMediation {

// The token's place in the running raid.
struct RaidPosition {
    Model::Text CurrentBoardID;  // the raided board's configuration id
    int32_t PlayerAtTile = 0;    // the token's tile on that board
};

class IRaidStateSource {
public:
    virtual ~IRaidStateSource() = default;

    // The running raid's board and tile; absent while no raid state is held.
    virtual std::optional<RaidPosition> RaidState() const = 0;
};

// The one source the rules read. Main thread only; the source must stay alive while plugged in.
class RaidStateSource {
public:
    static void Set(const IRaidStateSource* source) { s_Source = source; }
    static const IRaidStateSource* Get() { return s_Source; }

private:
    static inline const IRaidStateSource* s_Source = nullptr;
};

}  // namespace DV::ServerMediation
