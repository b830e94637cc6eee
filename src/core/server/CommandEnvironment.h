#pragma once
// What every command reads from outside the command layer at the start of each run: the identity
// token (the sign-in service's current token) and the server facade's developer switches.

#include <functional>
#include <string>

namespace DV::ServerCom {

// The identity token source. The sign-in service installs it (its current TokenID); a run reads it
// once, at its start, so that a run after a token renewal sends the new token. With no source
// installed the token is empty (and the server refuses the request as unauthorised).
using TokenIDSource = std::function<std::string()>;
void SetTokenIDSource(TokenIDSource source);
std::string ReadTokenID();

// Developer switches that force the outcome of every command. The server facade owns them (its
// authored values, off unless set) and writes them here; they act only outside production.
struct ServerComDebugSwitches {
    bool DEBUG_Force_Maintenance = false;
    bool DEBUG_Forced_ClientUpdate = false;
    bool DEBUG_Forced_CommError = false;
};
ServerComDebugSwitches& DebugSwitches();

}  // namespace DV::ServerCom
