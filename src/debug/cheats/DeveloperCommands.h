#pragma once
// The developer commands of scene components and data assets: labelled operations with no caller in
// the game, grouped by owner. The window's overlay shows them as buttons of its "Commands" panel
// (F1); tests and headless runs call them by label.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace DV::DevDebug {

class DeveloperCommands {
public:
    struct Command {
        std::string owner;
        std::string label;
        std::function<void()> run;
        int token = 0;
    };

    // Returns a token for Remove.
    static int Add(std::string owner, std::string label, std::function<void()> run);
    static void Remove(int token);
    static const std::vector<Command>& All();
    // Runs the first command with that label; false when none has it.
    static bool Run(std::string_view label);
    static void Clear();
};

}  // namespace DV::DevDebug
