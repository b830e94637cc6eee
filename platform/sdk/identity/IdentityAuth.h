#pragma once
// The identity SDK as the game sees it: a default authentication instance with a current user that
// persists on the device across runs, anonymous and credential sign-in, linking a credential to the
// current user, short-lived ID tokens, sign-out.
//
// Every operation is a task that ends cancelled, failed (with a set of errors, which may hold errors of
// other kinds and nested groups) or completed with a result. Continuations always run on the main
// thread, in the dispatch phase of a later frame, never inside the call that started the task.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Identity {

// --- Tasks ---

enum class TaskStatus { Completed, Cancelled, Faulted };

// One error of a failed task. Identity errors carry the SDK's numeric code; errors of other kinds
// (transport, host) carry none; a group holds further errors (flattened in order, depth first).
struct SdkError {
    enum class Kind { Identity, Other, Group };
    Kind kind = Kind::Identity;
    int code = 0;
    std::string message;
    std::vector<SdkError> inner;

    static SdkError Identity(int code, std::string message = {}) { return {Kind::Identity, code, std::move(message), {}}; }
    static SdkError Other(std::string message) { return {Kind::Other, 0, std::move(message), {}}; }
    static SdkError Group(std::vector<SdkError> inner) { return {Kind::Group, 0, {}, std::move(inner)}; }
};

// The errors of a task with every group opened up, in order.
std::vector<SdkError> Flatten(const std::vector<SdkError>& errors);

// The SDK's codes for the two link failures the game tells apart.
constexpr int ErrorCredentialAlreadyInUse = 10;  // the credential belongs to another account
constexpr int ErrorProviderAlreadyLinked = 15;   // this account already has that provider

template <class T>
struct TaskResult {
    TaskStatus status = TaskStatus::Completed;
    T result{};
    std::vector<SdkError> errors;

    bool IsCanceled() const { return status == TaskStatus::Cancelled; }
    bool IsFaulted() const { return status == TaskStatus::Faulted; }
    bool IsCompleted() const { return status == TaskStatus::Completed; }
};

// --- Users and credentials ---

// One sign-in provider joined to a user.
struct ProviderEntry {
    std::string ProviderId;  // "google.com", "facebook.com"
    std::string UserId;      // the user's id at the provider
    std::string DisplayName;
    std::string Email;
    std::string PhotoUrl;    // absolute, or empty
    bool operator==(const ProviderEntry&) const = default;
};

// A snapshot of a user; the SDK hands out fresh snapshots after each change.
struct UserRecord {
    std::string UserId;
    std::string DisplayName;
    std::string PhotoUrl;  // absolute, or empty
    bool IsAnonymous = false;
    std::vector<ProviderEntry> ProviderData;  // in the order the providers were joined
    bool operator==(const UserRecord&) const = default;
};
using User = std::shared_ptr<const UserRecord>;

constexpr std::string_view ProviderGoogle = "google.com";
constexpr std::string_view ProviderFacebook = "facebook.com";

// What a sign-in or link presents: a Google ID token (with an optional access token), or a Facebook
// access token.
struct Credential {
    std::string Provider;
    std::string IdToken;
    std::string AccessToken;

    static Credential Google(std::string idToken, std::string accessToken) {
        return {std::string(ProviderGoogle), std::move(idToken), std::move(accessToken)};
    }
    static Credential Facebook(std::string accessToken) {
        return {std::string(ProviderFacebook), {}, std::move(accessToken)};
    }
};

// --- The authentication instance ---

class IdentityAuth {
public:
    template <class T>
    using Continuation = std::function<void(const TaskResult<T>&)>;

    virtual ~IdentityAuth() = default;

    // The signed-in user of this device, or null.
    virtual User CurrentUser() const = 0;
    virtual void SignInAnonymously(Continuation<User> continuation) = 0;
    virtual void SignInWithCredential(const Credential& credential, Continuation<User> continuation) = 0;
    // Joins the credential's provider to the current user (faulted when there is none).
    virtual void LinkWithCredential(const Credential& credential, Continuation<User> continuation) = 0;
    // A fresh ID token of the user; `forceRefresh` always mints a new one.
    virtual void GetIdToken(const std::string& userId, bool forceRefresh, Continuation<std::string> continuation) = 0;
    virtual void SignOut() = 0;
    // Why the accounts kept on this device were lost at start (the device store was unreadable);
    // empty when they were read whole.
    virtual std::string StoreProblem() const { return {}; }
};

// The default instance: the one installed, else the process's in-memory stand-in.
IdentityAuth& DefaultInstance();
// Installs an instance (null: back to the in-memory stand-in). It must outlive its use.
void SetDefaultInstance(IdentityAuth* instance);

}  // namespace Engine::Identity
