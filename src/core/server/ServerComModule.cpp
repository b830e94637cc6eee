/*
 * Binds a module to the facade's record of neighbours, or to one shared empty record when none is
 * given.
 */
#include "src/core/server/ServerComModule.h"

namespace DV::ServerCom {

ServerComModule::ServerComModule(ServerComErrorService& _errorService, const ServerComNeighbours* neighbours)
    : errorService(&_errorService), m_Neighbours(neighbours ? *neighbours : NoNeighbours()), m_Requests(_errorService, m_Neighbours) {}

const ServerComNeighbours& ServerComModule::NoNeighbours() {
    // Static, because modules and their m_Requests keep references to it.
    static const ServerComNeighbours none;
    return none;
}

}  // namespace DV::ServerCom
