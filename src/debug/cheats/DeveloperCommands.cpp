/*
 * Keeps a process-wide list of commands in the order they were added, for lookup by token when
 * removing and by label when running.
 */
#include "src/debug/cheats/DeveloperCommands.h"

#include <algorithm>

namespace DV::DevDebug {

namespace {

std::vector<DeveloperCommands::Command> g_Commands;
int g_NextToken = 0;

}  // namespace

int DeveloperCommands::Add(std::string owner, std::string label, std::function<void()> run) {
    // The counter is raised first, so tokens start at 1 and never equal the record's default of 0.
    g_Commands.push_back({std::move(owner), std::move(label), std::move(run), ++g_NextToken});
    return g_NextToken;
}

void DeveloperCommands::Remove(int token) {
    std::erase_if(g_Commands, [token](const Command& c) { return c.token == token; });
}

const std::vector<DeveloperCommands::Command>& DeveloperCommands::All() { return g_Commands; }

bool DeveloperCommands::Run(std::string_view label) {
    const auto it = std::find_if(g_Commands.begin(), g_Commands.end(), [label](const Command& c) { return c.label == label; });
    if (it == g_Commands.end()) return false;
    // A copy: the command may add or remove commands.
    const std::function<void()> run = it->run;
    // A command with an empty function still counts as found and returns true.
    if (run) run();
    return true;
}

// The token counter is left alone, so a token from before the clear cannot remove a newer command.
void DeveloperCommands::Clear() { g_Commands.clear(); }

}  // namespace DV::DevDebug
