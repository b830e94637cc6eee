/*
 * Plays an identity service inside the process, holding accounts, provider links and the current
 * user in maps and writing them through to an optional key-value store. Each task operation first
 * asks TakeScripted for a prepared outcome, then checks its input, changes the maps, calls Save if
 * accounts or the current user changed, and ends in Finish, which posts the result to the
 * dispatcher. Resolve turns a credential into a provider entry, whose KeyOf text finds the owning
 * account. The constructor loads earlier state, so the store has to be ready by then. The error
 * flattening and the choice of default instance live here too.
 */
#include "platform/sdk/identity/IdentityStandIn.h"

#include <openssl/rand.h>

#include <boost/json.hpp>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/threads/Dispatcher.h"

namespace Engine::Identity {

// What the store keeps: the accounts, their provider links and the current user.
struct StoredState {
    // Empty when nobody is signed in; Load accepts it only if it names one of the stored accounts.
    std::string current;
    std::vector<UserRecord> accounts;
};
DV_RECORD(ProviderEntry, ProviderId, UserId, DisplayName, Email, PhotoUrl)
DV_RECORD(UserRecord, UserId, DisplayName, PhotoUrl, IsAnonymous, ProviderData)
DV_RECORD(StoredState, current, accounts)

namespace {

// The text TakeScripted records in m_Calls. Link is listed under its method's full name,
// LinkWithCredential.
std::string_view OperationName(IdentityStandIn::Operation operation) {
    switch (operation) {
        case IdentityStandIn::Operation::SignInAnonymously: return "SignInAnonymously";
        case IdentityStandIn::Operation::SignInWithCredential: return "SignInWithCredential";
        case IdentityStandIn::Operation::Link: return "LinkWithCredential";
        case IdentityStandIn::Operation::GetIdToken: return "GetIdToken";
    }
    return "?";
}

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        Debug::LogError("identity stand-in: no secure random bytes");
        return {};
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : raw) {
        // High half first, so byte 0xA7 becomes "a7" and the text is twice as long as the byte
        // count.
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

// Takes both the URL-safe and the standard alphabet, with or without padding; any other character
// gives nullopt. "e30" has the values 30, 55 and 52: after the second, 12 bits yield 0x7B, after
// the third, 10 bits yield 0x7D, and the 2 bits left over are dropped, giving "{}".
std::optional<std::string> Base64UrlDecode(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '-' || c == '+') return 62;
        if (c == '_' || c == '/') return 63;
        return -1;
    };
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = value(c);
        if (v < 0) return std::nullopt;
        // Old bits fall off the top of the unsigned buffer harmlessly, because at most the low 12
        // are still needed.
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// A missing member and one of another type both read as empty, so a numeric "sub" counts as absent
// in Resolve.
std::string Member(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

}  // namespace

// Groups vanish and only their contents stay: A, Group(B, Group(C)), D becomes A, B, C, D, and an
// empty group adds nothing. The lambda goes through std::function so that it can call itself by
// name.
std::vector<SdkError> Flatten(const std::vector<SdkError>& errors) {
    std::vector<SdkError> flat;
    std::function<void(const std::vector<SdkError>&)> walk = [&](const std::vector<SdkError>& list) {
        for (const auto& error : list) {
            if (error.kind == SdkError::Kind::Group) walk(error.inner);
            else flat.push_back(error);
        }
    };
    walk(errors);
    return flat;
}

namespace {
// Not owned; null selects the in-memory instance.
IdentityAuth* g_Installed = nullptr;
}

IdentityAuth& DefaultInstance() {
    if (g_Installed) return *g_Installed;
    // Built on the first call that finds nothing installed, then kept, so its accounts are still
    // there after another instance was installed and removed.
    static IdentityStandIn memoryStandIn;
    return memoryStandIn;
}

void SetDefaultInstance(IdentityAuth* instance) { g_Installed = instance; }

// Load runs in the body, when the maps it fills have been constructed.
IdentityStandIn::IdentityStandIn(std::shared_ptr<KeyValueStore> store) : m_Store(std::move(store)) { Load(); }

// Each call copies the account, so a User handed out earlier does not follow later changes.
User IdentityStandIn::CurrentUser() const { return m_Current.empty() ? nullptr : Snapshot(m_Current); }

std::string IdentityStandIn::LastToken(const std::string& userId) const {
    auto it = m_Tokens.find(userId);
    return it == m_Tokens.end() ? std::string() : it->second;
}

// One outcome is held per operation: a second CancelNext or FailNext before the call replaces the
// first.
void IdentityStandIn::CancelNext(Operation operation) { m_Next[operation] = Scripted{.cancel = true}; }

void IdentityStandIn::FailNext(Operation operation, std::vector<SdkError> errors) {
    m_Next[operation] = Scripted{.cancel = false, .errors = std::move(errors)};
}

void IdentityStandIn::SetProviderProfile(const std::string& accessToken, ProviderEntry entry) {
    m_FacebookProfiles[accessToken] = std::move(entry);
}

// The call is recorded before the lookup, so scripted calls show up in m_Calls as well. Taking an
// outcome erases it, and the following call of that operation runs normally.
std::optional<IdentityStandIn::Scripted> IdentityStandIn::TakeScripted(Operation operation) {
    m_Calls.emplace_back(OperationName(operation));
    auto it = m_Next.find(operation);
    if (it == m_Next.end()) return std::nullopt;
    Scripted scripted = std::move(it->second);
    m_Next.erase(it);
    return scripted;
}

template <class T>
void IdentityStandIn::Finish(Continuation<T> continuation, TaskResult<T> result) {
    // Calling an empty std::function would throw. By now the operation has already taken effect,
    // so a caller may pass no continuation.
    if (!continuation) return;
    Dispatcher::Post([continuation = std::move(continuation), result = std::move(result)] { continuation(result); });
}

template <class T>
static TaskResult<T> FromScripted(bool cancel, std::vector<SdkError> errors) {
    TaskResult<T> result;
    // An outcome set by CancelNext carries no errors; one set by FailNext is faulted even if its
    // error list is empty.
    result.status = cancel ? TaskStatus::Cancelled : TaskStatus::Faulted;
    result.errors = std::move(errors);
    return result;
}

template <class T>
static TaskResult<T> Faulted(int code, std::string message) {
    TaskResult<T> result;
    result.status = TaskStatus::Faulted;
    result.errors.push_back(SdkError::Identity(code, std::move(message)));
    return result;
}

// Makes a new account on every unscripted call, even when a user is already signed in. An
// anonymous account has no entry in m_Linked, so until it is linked no credential leads back to it
// after sign-out.
void IdentityStandIn::SignInAnonymously(Continuation<User> continuation) {
    if (auto scripted = TakeScripted(Operation::SignInAnonymously))
        return Finish(std::move(continuation), FromScripted<User>(scripted->cancel, std::move(scripted->errors)));
    UserRecord user;
    user.UserId = NewUserId();
    user.IsAnonymous = true;
    m_Accounts[user.UserId] = user;
    m_Current = user.UserId;
    Save();
    Finish(std::move(continuation), TaskResult<User>{.result = Snapshot(m_Current)});
}

void IdentityStandIn::SignInWithCredential(const Credential& credential, Continuation<User> continuation) {
    if (auto scripted = TakeScripted(Operation::SignInWithCredential))
        return Finish(std::move(continuation), FromScripted<User>(scripted->cancel, std::move(scripted->errors)));
    const auto entry = Resolve(credential);
    if (!entry) return Finish(std::move(continuation), Faulted<User>(ErrorInvalidCredential, "malformed credential"));
    const std::string key = KeyOf(*entry);
    auto linked = m_Linked.find(key);
    // Only the first sign-in with a provider account creates a user. Later ones reuse it and leave
    // its stored name and photo as they were, even if the credential now carries others.
    if (linked == m_Linked.end()) {
        UserRecord user;
        user.UserId = NewUserId();
        user.DisplayName = entry->DisplayName;
        user.PhotoUrl = entry->PhotoUrl;
        user.ProviderData.push_back(*entry);
        m_Accounts[user.UserId] = user;
        linked = m_Linked.emplace(key, user.UserId).first;
    }
    // Replaces whoever was current without merging; an anonymous user who should keep the account
    // goes through LinkWithCredential instead.
    m_Current = linked->second;
    Save();
    Finish(std::move(continuation), TaskResult<User>{.result = Snapshot(m_Current)});
}

void IdentityStandIn::LinkWithCredential(const Credential& credential, Continuation<User> continuation) {
    if (auto scripted = TakeScripted(Operation::Link))
        return Finish(std::move(continuation), FromScripted<User>(scripted->cancel, std::move(scripted->errors)));
    if (m_Current.empty()) return Finish(std::move(continuation), Faulted<User>(ErrorNoCurrentUser, "no current user"));
    const auto entry = Resolve(credential);
    if (!entry) return Finish(std::move(continuation), Faulted<User>(ErrorInvalidCredential, "malformed credential"));
    // Indexing relies on m_Current being empty or a key of m_Accounts. The sign-ins and Load keep
    // that rule, and no code here erases an account; a stale id would silently create a blank one.
    UserRecord& user = m_Accounts[m_Current];
    // This check comes before the ownership check, so it decides when both apply: a user with one
    // Google account who presents a Google account owned by someone else gets 15, not 10.
    for (const auto& present : user.ProviderData)
        if (present.ProviderId == entry->ProviderId)
            return Finish(std::move(continuation),
                          Faulted<User>(ErrorProviderAlreadyLinked, "this provider is already linked to the user"));
    const std::string key = KeyOf(*entry);
    if (auto other = m_Linked.find(key); other != m_Linked.end() && other->second != m_Current)
        return Finish(std::move(continuation),
                      Faulted<User>(ErrorCredentialAlreadyInUse, "the credential belongs to another account"));
    user.ProviderData.push_back(*entry);
    // The user id stays the same, so an anonymous account becomes a permanent one in place. The
    // provider's name and photo only fill blanks.
    user.IsAnonymous = false;
    if (user.DisplayName.empty()) user.DisplayName = entry->DisplayName;
    if (user.PhotoUrl.empty()) user.PhotoUrl = entry->PhotoUrl;
    // Must be kept in step with ProviderData: without this entry, signing in with the same
    // credential would create a second account.
    m_Linked[key] = m_Current;
    Save();
    Finish(std::move(continuation), TaskResult<User>{.result = Snapshot(m_Current)});
}

void IdentityStandIn::GetIdToken(const std::string& userId, bool forceRefresh, Continuation<std::string> continuation) {
    if (auto scripted = TakeScripted(Operation::GetIdToken))
        return Finish(std::move(continuation), FromScripted<std::string>(scripted->cancel, std::move(scripted->errors)));
    // Any known account will do, not just the current user.
    if (!m_Accounts.contains(userId))
        return Finish(std::move(continuation), Faulted<std::string>(ErrorNoCurrentUser, "unknown user"));
    std::string& token = m_Tokens[userId];
    // A kept token is reused until a refresh is forced. Tokens are not part of the saved state, so
    // the first request after a restart mints a new one. Without an issuer the token is "idt-" and
    // 48 hex digits.
    if (forceRefresh || token.empty()) token = m_Issuer ? m_Issuer(userId) : "idt-" + RandomHex(24);
    Finish(std::move(continuation), TaskResult<std::string>{.result = token});
}

// Accounts and links stay, so the same credential later leads back to the same user.
void IdentityStandIn::SignOut() {
    m_Calls.emplace_back("SignOut");
    m_Current.clear();
    Save();
}

std::optional<ProviderEntry> IdentityStandIn::Resolve(const Credential& credential) const {
    if (credential.Provider == ProviderFacebook) {
        if (credential.AccessToken.empty()) return std::nullopt;
        auto it = m_FacebookProfiles.find(credential.AccessToken);
        ProviderEntry entry = it != m_FacebookProfiles.end() ? it->second : ProviderEntry{};
        // Set after the profile is copied, so the key starts with "facebook.com/" whatever
        // provider id the profile was given.
        entry.ProviderId = std::string(ProviderFacebook);
        // Without a profile id the token itself identifies the account. Two tokens whose profiles
        // share a UserId therefore lead to one account, while two tokens without profiles lead to
        // two.
        if (entry.UserId.empty()) entry.UserId = credential.AccessToken;
        return entry;
    }
    if (credential.Provider != ProviderGoogle) return std::nullopt;
    const std::string& token = credential.IdToken;
    const size_t first = token.find('.');
    const size_t second = first == std::string::npos ? first : token.find('.', first + 1);
    // Two dots are required: in "a.b.c" they are at 1 and 3, so the payload is the one character
    // "b".
    if (second == std::string::npos) return std::nullopt;
    const auto payload = Base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    boost::system::error_code ec;
    // The error_code overload reports bad JSON through ec instead of throwing.
    const boost::json::value claims = boost::json::parse(*payload, ec);
    if (ec || !claims.is_object()) return std::nullopt;
    const auto& object = claims.as_object();
    ProviderEntry entry{std::string(ProviderGoogle), Member(object, "sub"), Member(object, "name"),
                        Member(object, "email"), Member(object, "picture")};
    // Without an id, all such tokens would share the key "google.com/" and so one account.
    if (entry.UserId.empty()) return std::nullopt;
    return entry;
}

std::string IdentityStandIn::NewUserId() const {
    std::string id;
    do id = "uid-" + RandomHex(10);
    while (m_Accounts.contains(id));
    return id;
}

User IdentityStandIn::Snapshot(const std::string& userId) const {
    auto it = m_Accounts.find(userId);
    return it == m_Accounts.end() ? nullptr : std::make_shared<const UserRecord>(it->second);
}

void IdentityStandIn::Load() {
    if (!m_Store) return;
    // Kept even when the key is absent below; a parse failure replaces it with its own text.
    m_StoreProblem = m_Store->LoadProblem();
    if (!m_Store->HasKey(StoreKey)) return;
    StoredState state;
    std::string error;
    const std::string stored = m_Store->GetString(StoreKey);
    if (!Json::Read(stored, state, &error)) {
        // Kept aside, never overwritten by the next save.
        const std::string aside = std::string(StoreKey) + ".unreadable";
        m_StoreProblem = "the accounts in " + m_Store->Where() + " are unreadable (" + error + "); kept as \"" + aside + "\"";
        Debug::LogError("identity stand-in: " + m_StoreProblem + "; starting with no accounts");
        m_Store->SetString(aside, stored);
        // With the key gone, the next start finds no state instead of failing on the same text
        // again.
        m_Store->DeleteKey(StoreKey);
        m_Store->Save();
        return;
    }
    for (auto& user : state.accounts) {
        // Links are not stored on their own but rebuilt from each account's providers. This has to
        // come before the move below, which empties the record.
        for (const auto& entry : user.ProviderData) m_Linked[KeyOf(entry)] = user.UserId;
        m_Accounts[user.UserId] = std::move(user);
    }
    // An unknown id leaves m_Current empty, which means signed out.
    if (m_Accounts.contains(state.current)) m_Current = state.current;
}

// Writes the whole state each time, so it must follow the changes to the accounts and m_Current.
// Tokens, Facebook profiles, scripted outcomes and the call list are left out and start empty in
// the next run.
void IdentityStandIn::Save() {
    if (!m_Store) return;
    StoredState state{m_Current, {}};
    for (const auto& [id, user] : m_Accounts) state.accounts.push_back(user);
    m_Store->SetString(StoreKey, Json::Write(state));
    m_Store->Save();
}

}  // namespace Engine::Identity
