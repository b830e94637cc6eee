/*
 * Keeps one token source and one set of switches for the whole process, each in a function-local
 * static, so either can be used during another file's static initialisation.
 */
#include "src/core/server/CommandEnvironment.h"

#include <exception>

#include "platform/core/Debug.h"

namespace DV::ServerCom {

namespace {

TokenIDSource& Source() {
    static TokenIDSource source;
    return source;
}

}  // namespace

void SetTokenIDSource(TokenIDSource source) { Source() = std::move(source); }

std::string ReadTokenID() {
    const TokenIDSource& source = Source();
    if (!source) return {};
    // A std::exception from the source ends in the same empty token as having no source.
    try {
        return source();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The identity token could not be read. ") + e.what());
        return {};
    }
}

ServerComDebugSwitches& DebugSwitches() {
    static ServerComDebugSwitches switches;
    return switches;
}

}  // namespace DV::ServerCom
