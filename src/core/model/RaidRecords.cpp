/*
 * Copies one raid capo record field by field; a null source is reported and the target keeps its
 * old values.
 */
#include "src/core/model/RaidRecords.h"

namespace DV::Model {

void RaidCapoState::Clone(const RaidCapoState* source) {
    if (!source) return ReportAbsent("RaidCapoState.Clone");
    CapoID = source->CapoID;
    Level = source->Level;
    Energy = source->Energy;
    EnergySpent = source->EnergySpent;
    Dead = source->Dead;
}

}  // namespace DV::Model
