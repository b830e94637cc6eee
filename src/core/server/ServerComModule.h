#pragma once
// Base of the facade's modules for buildings, live events and extra features: they share the facade's
// error service and run their actions exactly like the facade's ordinary ones (one kept command per
// action, the resynchronisation check, one generic answer handler).

#include "src/core/server/ServerComErrorService.h"
#include "src/core/server/ServerComRequests.h"

namespace DV::ServerCom {

class ServerComModule {
public:
    // `neighbours` is the facade's own record of its neighbours (the player state, the tutorial); it
    // must outlive the module. Without one the module sees no player state.
    explicit ServerComModule(ServerComErrorService& _errorService, const ServerComNeighbours* neighbours = nullptr);
    virtual ~ServerComModule() = default;
    ServerComModule(const ServerComModule&) = delete;
    ServerComModule& operator=(const ServerComModule&) = delete;

protected:
    ServerComErrorService* errorService;
    const ServerComNeighbours& m_Neighbours;
    // Runs the actions; its OnCommandResponse is the modules' generic answer handler.
    ServerComRequests m_Requests;

private:
    static const ServerComNeighbours& NoNeighbours();
};

}  // namespace DV::ServerCom
