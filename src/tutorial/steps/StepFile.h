#pragma once
// The tutorial's step file: the first step's id, the first state, and the steps with their sub-steps.
//
//   {"initialStepId": "...", "initialGameState": {game-state answer},
//    "steps": [{"stepId", "hasVariation", "stepId_Variation", "checkpoint", "nextStepId", "stepNumber",
//               "responseType": answer record name, "strResponse": {answer} (or its text),
//               "subSteps": [{"kind": "WaitTime" | "Dialog" | "Cameras" | "HighlightUI" | "ShowHideUI" |
//                             "SpecificRoutines" | "WaitFor" | "InteractionUI", "name", fields...}]}]}
//
// Enumerations by name or number. A file with any unreadable part is refused whole, with the reason.

#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "src/tutorial/steps/StepRecords.h"

namespace DV::Steps {

struct StepFile {
    std::string initialStepId;
    FTUE_StepContainer container;
};

// Reads the file's parsed JSON; false with the reason (and `out` untouched) when any part is unreadable.
bool ReadStepFile(const boost::json::value& json, StepFile& out, std::string* error);
bool ReadStepFileText(std::string_view text, StepFile& out, std::string* error);

// The guide file: {"steps": [{"stepId", "version", "boardsAvailable": [board ids], "saveOnStartUp",
// "checkpoint", "subSteps": [as above]}]}; refused whole, with the reason, when any part is unreadable.
bool ReadGuideFile(const boost::json::value& json, Guide_StepContainer& out, std::string* error);

// One sub-step from its JSON object; null with the reason when its kind is unknown or a field does not fit.
std::shared_ptr<const SubStep> ReadSubStep(const boost::json::value& json, std::string* error);

}  // namespace DV::Steps
