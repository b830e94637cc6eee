#pragma once
// The texts of a message dialog, already localised: header, body and the button labels (element 0 for
// the one-button error dialog and the left option, element 1 for the right option).

#include <string>
#include <vector>

struct CustomMessageData {
    std::string header;
    std::string context;  // the body
    std::vector<std::string> btnContext;

    CustomMessageData() = default;
    CustomMessageData(std::string header, std::string context, std::vector<std::string> btnContext)
        : header(std::move(header)), context(std::move(context)), btnContext(std::move(btnContext)) {}
};
