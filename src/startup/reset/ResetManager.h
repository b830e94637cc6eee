#pragma once
// The soft reset: the game comes back to a freshly loaded state without restarting. It raises the
// loading curtain, closes an open error dialog, waits until no message dialog is open and then re-runs
// the start-up chain of the active scene: the intro chain in the intro scene; in the gameplay scene the
// clean hooks, the input blocker's release and the gameplay coordinator's reset chain.
//
// A reset asked for while one waits for the dialogs is folded into it (logged); one asked for once the
// chain runs is honoured (the coordinators drop the older chain). It fills the server error service's
// reset seam. QuitGame ends the application.
//
// A scene singleton kept across scene loads. Main thread only.

#include <string_view>

#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/server/ServerComSeams.h"

namespace DV::Startup {

// Scene names of the two build indices.
constexpr std::string_view IntroSceneName = "Intro";        // build index 0
constexpr std::string_view GameplaySceneName = "Gameplay";  // build index 1
// The build index of the active scene; -1 for any other.
int ActiveSceneBuildIndex();

class ResetManager : public SingletonAsComponent<ResetManager>, public ServerCom::IGameReset {
public:
    static constexpr bool KeepAcrossSceneLoads = true;

    void ResetGame() override;
    static void QuitGame();

    // Resets started and resets folded into a waiting one.
    int Started() const { return m_Started; }
    int Coalesced() const { return m_Coalesced; }
    bool Waiting() const { return m_Waiting; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Engine::Routine ResetRoutine(ResetManager* self, std::weak_ptr<bool> life);

    bool m_Waiting = false;
    int m_Started = 0;
    int m_Coalesced = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

// Signs the player out, then ends the application once the sign-out has finished (at most ~2 s).
class HardLogout : public Engine::Component {
public:
    void Logout();

private:
    static Engine::Routine LogoutRoutine();
};

}  // namespace DV::Startup
