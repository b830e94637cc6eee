#pragma once
// What the profile needs of its avatar picker: the owned capos, whenever the game state changes.

#include <string>
#include <vector>

namespace DV::Startup {

class IAvatarPicker {
public:
    virtual ~IAvatarPicker() = default;
    virtual void ReloadAvatars(const std::vector<std::string>& ownedCapoIds) = 0;
};

}  // namespace DV::Startup
