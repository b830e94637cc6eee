#pragma once
// What the settings pop-up needs of its neighbours: the message dialogs (by localisation key) and the
// analytics test event. The dialogs default to the game's message dialogs; the analytics event is
// logged while no analytics service is plugged.

#include <functional>
#include <string>
#include <vector>

namespace DV::Startup {

struct DialogKeys {
    std::string header;
    std::string content;
    std::vector<std::string> buttons;
};

class ISettingsDialogs {
public:
    virtual ~ISettingsDialogs() = default;
    virtual void ShowError(const DialogKeys& keys, std::function<void()> button) = 0;
    virtual void CloseError() = 0;
    virtual void ShowDualOpt(const DialogKeys& keys, std::function<void()> left, std::function<void()> right) = 0;
    virtual void CloseDualOpt() = 0;
};

// Over the game's message dialogs, each key localised in the current language.
class CustomMessageSettingsDialogs final : public ISettingsDialogs {
public:
    void ShowError(const DialogKeys& keys, std::function<void()> button) override;
    void CloseError() override;
    void ShowDualOpt(const DialogKeys& keys, std::function<void()> left, std::function<void()> right) override;
    void CloseDualOpt() override;
};

class ISettingsAnalytics {
public:
    virtual ~ISettingsAnalytics() = default;
    virtual void TEST_CUSTOMEVENT() = 0;
};

struct SettingsNeighbours {
    ISettingsDialogs* dialogs = nullptr;      // null: the game's message dialogs
    ISettingsAnalytics* analytics = nullptr;  // null: the test event is only logged
};
SettingsNeighbours& SettingsNeighbour();
ISettingsDialogs& SettingsDialogs();

}  // namespace DV::Startup
