#pragma once
// The bank pop-up's neighbours: the turn loop's bank landings, the extra features' state list and
// the rewarded video that pays ad-priced features (a stand-in until the ads exist).

namespace DV::ServerCom {
class IGameReset;
}

namespace DV::BoardWiring {

// At each gameplay start, after the world pop-ups are plugged: hands each bank landing to the bank
// pop-up (which loads the extra-feature states when it first shows a bank). `reset` runs from the
// bank-full dialog's button.
void PlugBankPopup(ServerCom::IGameReset* reset);

}  // namespace DV::BoardWiring
