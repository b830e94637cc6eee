#pragma once
// The in-process stand-in of the identity SDK. It keeps its accounts and the device's current user in a
// key-value store (memory, or a device file for runs), mints ID tokens through an issuer (tests hand in
// the stand-in game server's, so the server accepts them), and can be told to cancel or fail the next
// call of an operation. Link failures carry the SDK's codes: 10 when the provider account belongs to
// another user, 15 when the current user already has that provider.
//
// Google credentials are read like the provider's ID tokens: three base64url parts, the middle one a
// JSON object with "sub" and optionally "name", "email" and "picture". A Facebook credential's access
// token names its account; SetProviderProfile gives it a name and photo.
//
// Main thread only; continuations are posted to the main-thread dispatcher.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/Prefs.h"
#include "platform/sdk/identity/IdentityAuth.h"

namespace Engine::Identity {

class IdentityStandIn final : public IdentityAuth {
public:
    enum class Operation { SignInAnonymously, SignInWithCredential, Link, GetIdToken };
    using TokenIssuer = std::function<std::string(const std::string& userId)>;

    // Code of the failure of a malformed credential or an operation without a current user.
    static constexpr int ErrorInvalidCredential = 17;
    static constexpr int ErrorNoCurrentUser = 18;
    // The key the state is kept under in its store.
    static constexpr std::string_view StoreKey = "identity.standin.state";

    // `store` keeps accounts and the current user across runs; null: memory only.
    explicit IdentityStandIn(std::shared_ptr<KeyValueStore> store = nullptr);

    // --- IdentityAuth ---
    User CurrentUser() const override;
    void SignInAnonymously(Continuation<User> continuation) override;
    void SignInWithCredential(const Credential& credential, Continuation<User> continuation) override;
    void LinkWithCredential(const Credential& credential, Continuation<User> continuation) override;
    void GetIdToken(const std::string& userId, bool forceRefresh, Continuation<std::string> continuation) override;
    void SignOut() override;
    std::string StoreProblem() const override { return m_StoreProblem; }

    // --- Knobs ---
    void SetTokenIssuer(TokenIssuer issuer) { m_Issuer = std::move(issuer); }
    void CancelNext(Operation operation);
    void FailNext(Operation operation, std::vector<SdkError> errors);
    // The name and photo a Facebook access token's account shows.
    void SetProviderProfile(const std::string& accessToken, ProviderEntry entry);

    // --- Inspection ---
    // Every call in order, by operation name ("SignInAnonymously", ... , "SignOut").
    const std::vector<std::string>& Calls() const { return m_Calls; }
    size_t AccountCount() const { return m_Accounts.size(); }
    // The last token minted for the user (empty when none).
    std::string LastToken(const std::string& userId) const;

private:
    struct Scripted {
        bool cancel = false;
        std::vector<SdkError> errors;
    };
    std::optional<Scripted> TakeScripted(Operation operation);
    template <class T>
    void Finish(Continuation<T> continuation, TaskResult<T> result);
    std::optional<ProviderEntry> Resolve(const Credential& credential) const;
    std::string KeyOf(const ProviderEntry& entry) const { return entry.ProviderId + "/" + entry.UserId; }
    std::string NewUserId() const;
    User Snapshot(const std::string& userId) const;
    void Load();
    void Save();

    std::shared_ptr<KeyValueStore> m_Store;
    TokenIssuer m_Issuer;
    std::map<std::string, UserRecord> m_Accounts;   // by user id
    std::map<std::string, std::string> m_Linked;    // provider key → user id
    std::map<std::string, ProviderEntry> m_FacebookProfiles;
    std::map<std::string, std::string> m_Tokens;    // user id → last token
    std::string m_Current;
    std::string m_StoreProblem;
    std::map<Operation, Scripted> m_Next;
    std::vector<std::string> m_Calls;
};

}  // namespace Engine::Identity
