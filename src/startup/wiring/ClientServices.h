#pragma once
// Plugs the client's own services into the start-up chain besides the screens' ones: the message
// dialogs (the error dialog, and whether any dialog is open), the gameplay scene's loader, the
// gameplay scene's clean-up before a soft reset (the board's clean hooks through OnExecuteCleans, then
// the input blocker's release), and the tutorial service when one is given. It also puts the dialogs
// and texts into the server error service and the sign-in service, and the sign-in service's token
// into every command.
//
// The board listens to the gameplay start through GameplayCoodinator::OnAnyGameplayStart (or the scene
// coordinator's OnGameplayStart), and to a soft reset in the gameplay scene through OnExecuteCleans.

#include "platform/core/Event.h"
#include "src/startup/coordinators/StartupSeams.h"

namespace DV::Startup {

// Raised by the gameplay scene's clean-up, before the input is released and the reset chain runs.
Engine::Event<>& OnExecuteCleans();

// The board pipeline completes the last two loading activities and lets the curtain lift once it has
// built the board. It says so here when it subscribes; until then the client does both itself at the
// gameplay start (LiftCurtainWithoutBoard).
void SetBoardPipelinePlugged(bool plugged);
bool BoardPipelinePlugged();
void LiftCurtainWithoutBoard();

// `dialogs` null: the game's error dialog. `tutorial` may be null (no tutorial: a new player cannot start).
void PlugClientServices(ITutorialService* tutorial, ServerCom::IErrorDialogs* dialogs = nullptr);
// Takes out what PlugClientServices put in.
void UnplugClientServices();

}  // namespace DV::Startup
