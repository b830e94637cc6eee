/*
 * Turns the identity SDK's tasks into single callbacks for the sign-in service. Anonymous login,
 * credential login and renewal meet in GetTokenFromUser, which stores the ID token and goes on to
 * AskPlatformUserId; linking stays off that path and changes no stored id or token. Continuations
 * capture `this` beside a weak reference to m_Life and return before touching a member once it has
 * expired, so a caller hears nothing after the controller is destroyed. The fixed login bypasses
 * the SDK and enters at AskPlatformUserId.
 */
#include "src/startup/signin/IdentityAuthController.h"

#include "platform/core/Debug.h"
#include "src/core/server/ServerComService.h"

namespace DV::Auth {

using Engine::Identity::TaskResult;
using Engine::Identity::User;

IdentityAuthController::IdentityAuthController(std::function<void()> onUserIdChanged)
    : m_Auth(Engine::Identity::DefaultInstance()), OnUserIdChanged(std::move(onUserIdChanged)) {}

// Asks the SDK on each call instead of using the stored ids, so after SetFixedLogin the name and
// photo still belong to the SDK's user, if there is one.
std::string IdentityAuthController::SocialName() const {
    const User user = m_Auth.CurrentUser();
    return user ? user->DisplayName : std::string();
}

std::string IdentityAuthController::SocialPicUri() const {
    const User user = m_Auth.CurrentUser();
    return user ? user->PhotoUrl : std::string();
}

void IdentityAuthController::GetTokenFromUser(const User& user, std::function<void(bool)> completion) {
    m_Auth.GetIdToken(user->UserId, true, [this, life = Life(), completion](const TaskResult<std::string>& task) {
        if (life.expired()) return;
        // On failure the previous token stays stored, no platform id is requested and
        // OnUserIdChanged is not raised.
        if (!task.IsCompleted()) {
            if (completion) completion(false);
            return;
        }
        m_IdentityTokenId = task.result;
        // The token is stored before this request goes out, and `completion` runs before
        // OnUserIdChanged. The inner lambda needs no life test of its own, because
        // AskPlatformUserId makes one just before calling it.
        AskPlatformUserId([this, completion] {
            if (completion) completion(true);
            if (OnUserIdChanged) OnUserIdChanged();
        });
    });
}

// The facade answers only a successful request; failures are retried by its error service.
void IdentityAuthController::AskPlatformUserId(std::function<void()> then) {
    ServerCom::ServerComService::Instance()->GetUserID([this, life = Life(), then](Model::Ref<Model::UserIdResponse> answer) {
        if (life.expired()) return;
        // A null answer keeps the former platform id and segments, yet `then` still runs, so a
        // waiting sign-in is not left hanging. `then` is called untested and must not be empty;
        // both callers pass a lambda.
        if (answer) {
            m_TervoltUserId = Model::TextOrEmpty(answer->id);
            m_TervoltSegments = answer->segments;
        }
        then();
    });
}

void IdentityAuthController::AnonymousLogin(std::function<void(bool)> completion) {
    if (const User current = m_Auth.CurrentUser()) {
        // A returning guest keeps its identity: no new account.
        m_IdentityUserId = current->UserId;
        GetTokenFromUser(current, std::move(completion));
        return;
    }
    m_Auth.SignInAnonymously([this, life = Life(), completion](const TaskResult<User>& task) {
        if (life.expired()) return;
        // A completed task without a user counts as a failure too, since the result is
        // dereferenced below.
        if (!task.IsCompleted() || !task.result) {
            if (completion) completion(false);
            return;
        }
        m_IdentityUserId = task.result->UserId;
        GetTokenFromUser(task.result, completion);
    });
}

void IdentityAuthController::LogInWithCredential(const Credential& credential,
                                                 std::function<void(bool, std::string)> completion) {
    m_Auth.SignInWithCredential(credential, [this, life = Life(), completion](const TaskResult<User>& task) {
        if (life.expired()) return;
        // Cancellation is tested before the fault and the missing result, so that a login the
        // player gave up reports "cancel" and not "unknown".
        if (task.IsCanceled()) {
            if (completion) completion(false, std::string(AuthErrName(AuthErr::cancel)));
            return;
        }
        if (task.IsFaulted() || !task.result) {
            if (completion) completion(false, std::string(AuthErrName(AuthErr::unknown)));
            return;
        }
        // The stored id prefers the SDK's current user and falls back to the task's; the callback
        // receives the task's id. It is copied into `userId` because the token arrives in a later
        // continuation, which must not rely on the `task` reference.
        const User current = m_Auth.CurrentUser();
        m_IdentityUserId = current ? current->UserId : task.result->UserId;
        const std::string userId = task.result->UserId;
        GetTokenFromUser(task.result, [completion, userId](bool ok) {
            if (completion) completion(ok, userId);
        });
    });
}

void IdentityAuthController::LinkWithCredential(const Credential& credential,
                                                std::function<void(std::string, AuthErr)> completion) {
    // Wraps the test for an empty callback once, so that each exit below can answer
    // unconditionally.
    auto answer = [completion](std::string userId, AuthErr error) {
        if (completion) completion(std::move(userId), error);
    };
    if (!m_Auth.CurrentUser()) {
        Engine::Debug::LogError("LinkWithCredential: no signed-in user to link to");
        answer({}, AuthErr::unknown);
        return;
    }
    m_Auth.LinkWithCredential(credential, [this, life = Life(), answer](const TaskResult<User>& task) {
        if (life.expired()) return;
        if (task.IsCanceled()) return answer({}, AuthErr::cancel);
        if (task.IsFaulted() || !task.result) {
            // CheckError looks at one error only, so at most one of these two tests succeeds. A
            // credential in use answers with an empty id, while a provider already linked answers
            // with the current user's id, which lets the caller go on with that user.
            if (CheckError(task.errors, Engine::Identity::ErrorCredentialAlreadyInUse))
                return answer({}, AuthErr::credentialsAlreadyInUse);
            if (CheckError(task.errors, Engine::Identity::ErrorProviderAlreadyLinked)) {
                const User current = m_Auth.CurrentUser();
                return answer(current ? current->UserId : std::string(), AuthErr::alreadyLinkedToProvider);
            }
            return answer({}, AuthErr::unknown);
        }
        answer(task.result->UserId, AuthErr::success);
    });
}

IdentityAuthController::Credential IdentityAuthController::GetGoogleCredentialWithToken(const std::string& token) {
    return Credential::Google(token, {});
}

IdentityAuthController::Credential IdentityAuthController::GetFacebookCredentialWithToken(const std::string& token) {
    return Credential::Facebook(token);
}

// Needs a user held by the SDK. After a fixed login without one it answers false at once, before
// returning.
void IdentityAuthController::RenovateToken(std::function<void(bool)> completion) {
    const User current = m_Auth.CurrentUser();
    if (!current) {
        if (completion) completion(false);
        return;
    }
    GetTokenFromUser(current, std::move(completion));
}

void IdentityAuthController::SetFixedLogin(const std::string& userId, const std::string& tokenId,
                                           std::function<void()> completion) {
    m_IdentityTokenId = tokenId;
    m_IdentityUserId = userId;
    // Both ids are set before the request. OnUserIdChanged is not raised on this path, so the
    // caller has to react in `completion`.
    AskPlatformUserId([completion] {
        if (completion) completion();
    });
}

// With the SDK's user gone, the next AnonymousLogin creates a new account instead of resuming the
// old one.
void IdentityAuthController::LogOut() { m_Auth.SignOut(); }

std::optional<SocialProfile> IdentityAuthController::GetSocialProfile() const {
    const User user = m_Auth.CurrentUser();
    if (!user || user->ProviderData.empty()) return std::nullopt;
    // Entries with neither name nor photo are skipped. With ("", "") followed by ("Ann", "") the
    // profile is "Ann" with an empty photo address.
    for (const auto& entry : user->ProviderData)
        if (!entry.DisplayName.empty() || !entry.PhotoUrl.empty()) return SocialProfile{entry.DisplayName, entry.PhotoUrl};
    return std::nullopt;
}

bool IdentityAuthController::CheckError(const std::vector<Engine::Identity::SdkError>& errors, int code) {
    // The first identity error decides alone: for the codes 5 and 7 in that order, asking for 7
    // gives false.
    for (const auto& error : Engine::Identity::Flatten(errors))
        if (error.kind == Engine::Identity::SdkError::Kind::Identity) return error.code == code;
    return false;
}

}  // namespace DV::Auth
