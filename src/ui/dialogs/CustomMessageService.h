#pragma once
// The two message dialogs above everything else (the error dialog and the two-option dialog), reached
// through static operations so that callers never hold them. They open at once, outside the context
// queue and the pop-ups; showing one again while it is open rewrites it and replays its opening; the
// two are independent and can both be open. A scene singleton kept across scene loads.
//
// A service placed in a scene has its dialogs authored; one created on demand instantiates the
// template "ui/dialogs/MessageDialogs" (a canvas holding a DualOptionPopup and, above it, an ErrorPopup).

#include <functional>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/server/ServerComSeams.h"
#include "src/ui/dialogs/CustomMessageData.h"
#include "src/ui/dialogs/DualOptionPopup.h"
#include "src/ui/dialogs/ErrorPopup.h"

class CustomMessageService : public SingletonAsComponent<CustomMessageService> {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr std::string_view DialogsTemplate = "ui/dialogs/MessageDialogs";

    // --- Authored ---
    Engine::Ref<ErrorPopup> m_ErrorPopup;
    Engine::Ref<DualOptionPopup> m_DualOptPopup;

    // The error dialog without a button.
    static void ShowError(const CustomMessageData& data);
    // The error dialog with one button labelled btnContext[0].
    static void ShowError(const CustomMessageData& data, std::function<void()> btnCallback);
    static void CloseError();
    // A missing callback is skipped.
    static void ShowDualOpt(const CustomMessageData& data, std::function<void()> leftBtnCallback,
                            std::function<void()> rightBtnCallback);
    static void CloseDuapOpt();
    static bool IsErrorOpen();
    static bool IsDualOptOpen();
    static bool IsAnyOpen();

    // Developer test operations: sample dialogs and their closing.
    void TestShowError();
    void TestShowDualOpt();
    void TestClose();

protected:
    void Awake() override;
};
DV_RECORD(CustomMessageService, m_ErrorPopup, m_DualOptPopup)

// The server error service's dialog seam, filled by the error dialog.
class CustomMessageErrorDialogs final : public DV::ServerCom::IErrorDialogs {
public:
    void ShowError(const DV::ServerCom::ErrorDialogContent& data, std::function<void()> btnCallback) override;
    void CloseError() override;
    bool IsErrorOpen() const override;
};
