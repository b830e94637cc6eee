#pragma once
// The raid bar: the raided player's picture (or avatar capo) and name, and the loot counter. Shown on a raided board
// once it is loaded, hidden during its battles and when the board is left. A scene singleton of the
// gameplay scene; main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/SharedRecords.h"

namespace DV::ViewController {

class RaidBarPlayerRaidedInfo : public SingletonAsComponent<RaidBarPlayerRaidedInfo> {
public:
    Engine::Ref<Engine::GameObject> bar;
    Engine::Ref<Engine::Text> txtPlayerName;
    Engine::Ref<Capos::CapoIconComponent> targetAvatar;
    Engine::Ref<Engine::Text> txtLoot;

    void CustomAwake() {}
    void CustomStart();
    void Clean();
    void Open();
    void Close();
    bool IsOpen() const;
    void FillPlayerId(const Model::PlayerProfile* profile);
    // Shows `value` abbreviated (it sets the counter, it does not add).
    void IncrementSC(int value);
    void RefreshCurrency();
    // The shown name: the social name when shown, else the profile's name, else "PlayerProfile_Unknown".
    static std::string PlayerName(const Model::PlayerProfile* profile);

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);  // a picture arriving after the bar is gone is dropped
    void Unsubscribe();
    std::vector<std::pair<Engine::Event<>*, Engine::EventToken>> m_Subscriptions;
    Engine::EventToken m_Battle = 0;
};
DV_RECORD(RaidBarPlayerRaidedInfo, bar, txtPlayerName, targetAvatar, txtLoot)

}  // namespace DV::ViewController
