#pragma once
// Tools to start again from nothing: delete the player's server state or sign out (each then asks
// for a restart), delete it as soon as the scene starts, or run the soft reset.

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

namespace DV::DevDebug {

class GameStateKiller : public Engine::Component {
public:
    // "Wipe GameState": deletes the player's state at the development server, then a dialog whose
    // "Close" quits.
    void WipeGameState();
    // "Log Out": signs out, then the same kind of dialog.
    void LogoutAuth();
};

// Deletes the development server's state of the signed-in player when its scene starts: only in
// development, with the development key, once a user id is known.
class DataDeleter : public Engine::Component {
protected:
    void Start() override;

private:
    static Engine::Routine DeleteWhenSignedIn();
};

class ResetGame_testing : public Engine::Component {
public:
    void ResetGameee();
};

}  // namespace DV::DevDebug
