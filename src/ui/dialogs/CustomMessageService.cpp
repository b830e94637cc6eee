/*
 * Routes static calls to two dialogs held by a singleton. The Show operations go through
 * Instance(), which may create the service, while closing and asking check IsAlive() first.
 * Awake() fills the two references from a template when none is authored, and an operation that
 * finds its reference empty logs or does nothing. CustomMessageErrorDialogs passes the server
 * service's requests on to the same error dialog.
 */
#include "src/ui/dialogs/CustomMessageService.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/ui/dialogs/DialogsContent.h"

void CustomMessageService::Awake() {
    SingletonAsComponent::Awake();
    // One authored dialog is enough to skip the template; the other reference then stays empty and
    // showing that dialog only logs an error.
    if (m_ErrorPopup || m_DualOptPopup) return;
    // Registered ahead of the lookup, because the template is built from these component types.
    RegisterDialogsComponents();
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(DialogsTemplate, &error);
    if (!original) {
        Engine::Debug::LogError("CustomMessageService: no message dialogs: " +
                                (error.empty() ? "the template \"" + std::string(DialogsTemplate) + "\" is unknown" : error));
        return;
    }
    Engine::GameObject* dialogs = Engine::Object::Instantiate(original, GetTransform());
    m_ErrorPopup = dialogs->GetComponentInChildren<ErrorPopup>(true);
    m_DualOptPopup = dialogs->GetComponentInChildren<DualOptionPopup>(true);
}

void CustomMessageService::ShowError(const CustomMessageData& data) {
    ErrorPopup* popup = Instance()->m_ErrorPopup.Get();
    if (!popup) {
        Engine::Debug::LogError("CustomMessageService: no error dialog for \"" + data.header + "\"");
        return;
    }
    popup->Pop(data.header, data.context);
}

// Without a dialog the callback is dropped and does not run, so a caller waiting for the press
// gets only the log entry.
void CustomMessageService::ShowError(const CustomMessageData& data, std::function<void()> btnCallback) {
    ErrorPopup* popup = Instance()->m_ErrorPopup.Get();
    if (!popup) {
        Engine::Debug::LogError("CustomMessageService: no error dialog for \"" + data.header + "\"");
        return;
    }
    // A missing label is logged but does not block the dialog: it opens with a blank button that
    // still runs the callback.
    if (data.btnContext.empty()) Engine::Debug::LogError("CustomMessageService: \"" + data.header + "\" has no button label");
    popup->Pop(data.header, data.context, data.btnContext.empty() ? std::string() : data.btnContext[0], std::move(btnCallback));
}

void CustomMessageService::CloseError() {
    if (!IsAlive()) return;
    if (ErrorPopup* popup = Instance()->m_ErrorPopup.Get()) popup->Close();
}

void CustomMessageService::ShowDualOpt(const CustomMessageData& data, std::function<void()> leftBtnCallback,
                                       std::function<void()> rightBtnCallback) {
    DualOptionPopup* popup = Instance()->m_DualOptPopup.Get();
    if (!popup) {
        Engine::Debug::LogError("CustomMessageService: no two-option dialog for \"" + data.header + "\"");
        return;
    }
    // Folds both callbacks into the single one the popup stores. Each is tested at the press, so
    // an empty one, as in TestShowDualOpt(), makes its button do nothing here.
    popup->Pop(data, [left = std::move(leftBtnCallback), right = std::move(rightBtnCallback)](bool isLeft) {
        if (isLeft) {
            if (left) left();
        } else if (right) {
            right();
        }
    });
}

void CustomMessageService::CloseDuapOpt() {
    if (!IsAlive()) return;
    if (DualOptionPopup* popup = Instance()->m_DualOptPopup.Get()) popup->Close();
}

// Asking never creates the service (nothing can be open through one that does not exist yet).
bool CustomMessageService::IsErrorOpen() {
    if (!IsAlive()) return false;
    ErrorPopup* popup = Instance()->m_ErrorPopup.Get();
    return popup && popup->IsOpen();
}

bool CustomMessageService::IsDualOptOpen() {
    if (!IsAlive()) return false;
    DualOptionPopup* popup = Instance()->m_DualOptPopup.Get();
    return popup && popup->IsOpen();
}

bool CustomMessageService::IsAnyOpen() { return IsErrorOpen() || IsDualOptOpen(); }

// The empty lambda selects the overload with a button; without it the label "Click" would go
// unused.
void CustomMessageService::TestShowError() { ShowError(CustomMessageData("ERR", "Test", {"Click"}), [] {}); }
void CustomMessageService::TestShowDualOpt() { ShowDualOpt(CustomMessageData("DUAL", "Test", {"Left", "Right"}), {}, {}); }
void CustomMessageService::TestClose() {
    CloseError();
    CloseDuapOpt();
}

void CustomMessageErrorDialogs::ShowError(const DV::ServerCom::ErrorDialogContent& data, std::function<void()> btnCallback) {
    CustomMessageService::ShowError(CustomMessageData(data.header, data.context, {data.buttonLabel}), std::move(btnCallback));
}
void CustomMessageErrorDialogs::CloseError() { CustomMessageService::CloseError(); }
bool CustomMessageErrorDialogs::IsErrorOpen() const { return CustomMessageService::IsErrorOpen(); }
