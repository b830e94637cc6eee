/*
 * Turns authored JSON into step containers in two passes. The record codec first fills plain entry
 * structs that keep sub-steps and scripted answers as raw JSON; each raw sub-step then goes
 * through ReadSubStep, which picks the concrete type from its kind. The file readers build a local
 * result and move it into the caller's object as their last act, so a failure midway leaves that
 * object as it was. Reasons pass upwards through an optional error string, gaining the step id and
 * the sub-step's position on the way.
 */
#include "src/tutorial/steps/StepFile.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "platform/json/Json.h"

namespace DV::Steps {

namespace {

// The authored shape of a step, apart from FTUE_Step because two fields cannot be typed yet:
// strResponse may be an object or text, and the type of a sub-step depends on its kind.
struct StepEntry {
    std::string stepId;
    bool hasVariation = false;
    std::string stepId_Variation;
    bool checkpoint = false;
    std::string nextStepId;
    int32_t stepNumber = 0;
    std::string responseType;
    boost::json::value strResponse;
    std::vector<boost::json::value> subSteps;
};
DV_RECORD(StepEntry, stepId, hasVariation, stepId_Variation, checkpoint, nextStepId, stepNumber, responseType, strResponse,
          subSteps)

struct StepFileEntry {
    std::string initialStepId;
    // Kept as raw JSON and stored later as text; its fields are not checked by this reader.
    boost::json::value initialGameState;
    std::vector<StepEntry> steps;
};
DV_RECORD(StepFileEntry, initialStepId, initialGameState, steps)

struct GuideEntry {
    // Guide steps have no variation fields here, so hasVariation keeps its default of false in the
    // finished Guide_Step.
    std::string stepId;
    std::string version;
    std::vector<std::string> boardsAvailable;
    bool saveOnStartUp = false;
    bool checkpoint = false;
    std::vector<boost::json::value> subSteps;
};
DV_RECORD(GuideEntry, stepId, version, boardsAvailable, saveOnStartUp, checkpoint, subSteps)

struct GuideFileEntry {
    std::vector<GuideEntry> steps;
};
DV_RECORD(GuideFileEntry, steps)

template <class T>
std::shared_ptr<const SubStep> ReadAs(const boost::json::value& json, std::string* error) {
    // Filled while still mutable, then returned as a pointer to const; on failure the half-filled
    // object is dropped with the pointer.
    auto subStep = std::make_shared<T>();
    if (!Engine::Json::FromValue(json, *subStep, error)) return nullptr;
    return subStep;
}

// An answer authored as an object is kept as its text; one authored as text stays as it is.
std::string ResponseText(const boost::json::value& json) {
    // Null gives an empty answer. The object {"a":1} and the string "{\"a\":1}" both end as the
    // text {"a":1}; serializing the string as well would wrap it in a second pair of quotes.
    if (json.is_null()) return {};
    if (json.is_string()) return std::string(json.as_string());
    return boost::json::serialize(json);
}

}  // namespace

std::shared_ptr<const SubStep> ReadSubStep(const boost::json::value& json, std::string* error) {
    // if_object gives null for anything but an object, so a number or an array in the list ends in
    // the same refusal as a missing kind.
    const boost::json::object* object = json.if_object();
    const boost::json::value* kind = object ? object->if_contains("kind") : nullptr;
    if (!kind || !kind->is_string()) {
        if (error) *error = "a sub-step without its \"kind\"";
        return nullptr;
    }
    // A view into `json`, valid only while that value lives; the error text below copies it.
    const std::string_view name = kind->as_string();
    if (name == "WaitTime") return ReadAs<SubStepWaitTime>(json, error);
    if (name == "Dialog") return ReadAs<SubStepDialog>(json, error);
    if (name == "Cameras") return ReadAs<SubStepCameras>(json, error);
    if (name == "HighlightUI") return ReadAs<SubStepHighlightUI>(json, error);
    if (name == "ShowHideUI") return ReadAs<SubStepShowHideUI>(json, error);
    if (name == "SpecificRoutines") {
        auto subStep = std::make_shared<SubStepSpecificRoutines>();
        // The codec fills every field but `routine`, which is not in the record. It therefore
        // stays None until the lookup below succeeds, and a failed lookup refuses the whole
        // sub-step.
        if (!Engine::Json::FromValue(json, *subStep, error)) return nullptr;
        const boost::json::value* routine = object->if_contains("routine");
        const auto value = routine ? SpecificRoutineFrom(*routine) : std::nullopt;
        if (!value) {
            // The quoted value is cut to 64 characters so that a large object put there by mistake
            // does not flood the message.
            if (error) *error = routine ? "\"routine\" names no specific routine: " + boost::json::serialize(*routine).substr(0, 64)
                                        : std::string("a specific routine without its \"routine\"");
            return nullptr;
        }
        subStep->routine = *value;
        return subStep;
    }
    if (name == "WaitFor") return ReadAs<SubStepWaitFor>(json, error);
    if (name == "InteractionUI") return ReadAs<SubStepInteractionUI>(json, error);
    if (error) *error = "a sub-step of the unknown kind \"" + std::string(name) + "\"";
    return nullptr;
}

// Step ids are not compared with each other: duplicates are accepted, and GetStep later finds the
// first.
bool ReadStepFile(const boost::json::value& json, StepFile& out, std::string* error) {
    StepFileEntry entry;
    if (!Engine::Json::FromValue(json, entry, error)) return false;
    StepFile file;
    file.initialStepId = entry.initialStepId;
    // A null state leaves the container's text empty instead of storing the word null.
    if (!entry.initialGameState.is_null()) file.container.m_Serialized_GameState = boost::json::serialize(entry.initialGameState);
    for (const StepEntry& e : entry.steps) {
        auto step = std::make_shared<FTUE_Step>();
        step->stepId = e.stepId;
        step->hasVariation = e.hasVariation;
        step->stepId_Variation = e.stepId_Variation;
        step->checkpoint = e.checkpoint;
        step->nextStepId = e.nextStepId;
        step->stepNumber = e.stepNumber;
        step->responseType = e.responseType;
        step->strResponse = ResponseText(e.strResponse);
        for (size_t i = 0; i < e.subSteps.size(); ++i) {
            std::string why;
            auto subStep = ReadSubStep(e.subSteps[i], &why);
            if (!subStep) {
                // The position counts from 0, so "sub-step 2" is the third in the list.
                if (error) *error = "step \"" + e.stepId + "\", sub-step " + std::to_string(i) + ": " + why;
                return false;
            }
            step->subSteps.push_back(std::move(subStep));
        }
        file.container.steps.push_back(std::move(step));
    }
    // Reached only when every sub-step has been read; moving earlier would hand the caller a
    // partial file.
    out = std::move(file);
    return true;
}

// Same scheme as ReadStepFile, with the same all-or-nothing result. isDone is not read from the
// file, so each guide starts as not done.
bool ReadGuideFile(const boost::json::value& json, Guide_StepContainer& out, std::string* error) {
    GuideFileEntry entry;
    if (!Engine::Json::FromValue(json, entry, error)) return false;
    Guide_StepContainer guides;
    for (const GuideEntry& e : entry.steps) {
        auto step = std::make_shared<Guide_Step>();
        step->stepId = e.stepId;
        step->version = e.version;
        step->boardsAvailable = e.boardsAvailable;
        step->saveOnStartUp = e.saveOnStartUp;
        step->checkpoint = e.checkpoint;
        for (size_t i = 0; i < e.subSteps.size(); ++i) {
            std::string why;
            auto subStep = ReadSubStep(e.subSteps[i], &why);
            if (!subStep) {
                if (error) *error = "guide \"" + e.stepId + "\", sub-step " + std::to_string(i) + ": " + why;
                return false;
            }
            step->subSteps.push_back(std::move(subStep));
        }
        guides.steps.push_back(std::move(step));
    }
    out = std::move(guides);
    return true;
}

bool ReadStepFileText(std::string_view text, StepFile& out, std::string* error) {
    boost::system::error_code code;
    // The overload with an error code reports malformed text through `code` instead of throwing,
    // which lets this function answer with false like the other readers.
    const boost::json::value json = boost::json::parse(text, code);
    if (code) {
        if (error) *error = "the step file is not JSON: " + code.message();
        return false;
    }
    return ReadStepFile(json, out, error);
}

}  // namespace DV::Steps
