#include "tools/devserver/play/PlayRoutes.h"

namespace DevServer {

// Add one line per endpoint file.
void RegisterPlayEndpoints(PlayRoutes& routes) {
    RegisterUsersId(routes);
    RegisterConfigs(routes);
}

}  // namespace DevServer
