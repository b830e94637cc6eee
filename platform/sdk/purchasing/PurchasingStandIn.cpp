/*
 * Plays the part of a phone store inside the process: it decides each purchase's outcome, signs a
 * token for a successful one and reports to the listener through posted work. A successful
 * purchase goes from InitiatePurchase to Complete, which saves it in the pending list, and on to
 * Deliver; it leaves that list only in ConfirmPendingPurchase. Other outcomes go through Fail. The
 * core must be initialised before purchasing, and purchasing before products can be seen or
 * bought. The pending list is written to the key-value store after each change, so unconfirmed
 * purchases outlive the object when that store is persistent.
 */
#include "platform/sdk/purchasing/PurchasingStandIn.h"

#include <boost/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/threads/Dispatcher.h"

namespace Engine::Purchasing {

namespace json = boost::json;

namespace {

// A missing key and a value that is no string both give an empty text, which the loaders below
// treat as absent.
std::string Text(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// The nested receipt the game reads down to the purchase token.
std::string MakeReceipt(const std::string& productId, const std::string& transactionId, const std::string& token) {
    // Each level is serialised to text before it goes into the next, so a reader must parse three
    // times: the receipt, its Payload, then the json text inside.
    json::object purchase{{"orderId", transactionId}, {"productId", productId}, {"purchaseToken", token}};
    json::object payload{{"json", json::serialize(purchase)}, {"signature", ""}};
    json::object receipt{{"Store", "GooglePlay"}, {"TransactionID", transactionId}, {"Payload", json::serialize(payload)}};
    return json::serialize(receipt);
}

}  // namespace

// LoadPending reads through m_Store, so the memory fallback for a null store has to be in place
// before the body runs.
PurchasingStandIn::PurchasingStandIn(std::shared_ptr<KeyValueStore> pending, PurchaseKey key)
    : m_Store(pending ? std::move(pending) : std::make_shared<MemoryStore>()), m_Key(std::move(key)) {
    LoadPending();
}

// Work still queued in the dispatcher sees the cleared flag and does nothing. The flag counts
// besides the weak pointer because running work holds a strong reference for a while.
PurchasingStandIn::~PurchasingStandIn() { *m_Life = false; }

void PurchasingStandIn::Post(std::function<void()> work) {
    // This check is what lets posted work capture a raw this.
    Dispatcher::Post([life = std::weak_ptr<bool>(m_Life), work = std::move(work)] {
        if (auto alive = life.lock(); alive && *alive) work();
    });
}

void PurchasingStandIn::InitializeCore(const std::string& environmentName, std::function<void(bool, std::string)> done) {
    m_Environment = environmentName;
    // A repeated call reports success again, still by a posted callback, and does not look at a
    // core failure set since.
    if (m_Core == CoreState::Initialized) {
        Post([done = std::move(done)] {
            if (done) done(true, {});
        });
        return;
    }
    m_Core = CoreState::Initializing;
    Post([this, done = std::move(done)] {
        // The failure is read when the work runs, so one set after the call but before the
        // dispatch still counts.
        const bool ok = !m_CoreFailure;
        m_Core = ok ? CoreState::Initialized : CoreState::Uninitialized;
        if (done) done(ok, ok ? std::string() : *m_CoreFailure);
    });
}

void PurchasingStandIn::InitializePurchasing(const std::vector<std::string>& consumableIds, IStoreListener* listener) {
    m_Registered = consumableIds;
    m_Listener = listener;
    Post([this] {
        if (!m_Listener) return;
        // The core state is tested here rather than at the call, so a core initialisation still
        // under way can finish first. A scripted failure takes precedence over an uninitialised
        // core.
        if (m_PurchasingFailure || m_Core != CoreState::Initialized) {
            const auto reason = m_PurchasingFailure ? m_PurchasingFailure->first : InitializationFailureReason::PurchasingUnavailable;
            const std::string message = m_PurchasingFailure ? m_PurchasingFailure->second : "the online-services core is not initialised";
            m_Listener->OnInitializeFailed(reason, message);
            return;
        }
        // Set before OnInitialized, so the listener can already look up products inside that
        // callback.
        m_PurchasingReady = true;
        m_Listener->OnInitialized(this);
        // What the store still holds unconfirmed comes first, in purchase order.
        for (const Purchase& purchase : m_Pending) Deliver(purchase);
    });
}

void PurchasingStandIn::RemoveListener(IStoreListener* listener) {
    // A listener that has since been replaced cannot cut off its successor. Once the pointer is
    // null, queued deliveries are skipped, but their purchases stay pending for the next
    // initialisation.
    if (m_Listener != listener) return;
    m_Listener = nullptr;
    m_PurchasingReady = false;
}

// A product must be both registered by the game and in the catalogue. The pointer leads into
// m_Catalogue and dies when SetCatalogue replaces the entries.
const Product* PurchasingStandIn::GetProduct(std::string_view productId) const {
    if (!m_PurchasingReady) return nullptr;
    if (std::find(m_Registered.begin(), m_Registered.end(), productId) == m_Registered.end()) return nullptr;
    const auto found = m_Catalogue.find(productId);
    return found == m_Catalogue.end() ? nullptr : &found->second;
}

// Always gives a product to report, even for an id the store does not offer; that one carries only
// its id, with a price of 0.
Product PurchasingStandIn::ProductFor(const std::string& productId) const {
    if (const Product* known = GetProduct(productId)) return *known;
    Product unknown;
    unknown.definitionId = productId;
    return unknown;
}

void PurchasingStandIn::Fail(const std::string& productId, PurchaseFailureReason reason) {
    Post([this, product = ProductFor(productId), reason] {
        if (m_Listener) m_Listener->OnPurchaseFailed(product, reason);
    });
}

void PurchasingStandIn::InitiatePurchase(const std::string& productId) {
    // Tested first because GetProduct also gives null before purchasing is ready, which would be
    // reported as ProductUnavailable.
    if (!m_PurchasingReady) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    if (!GetProduct(productId)) return Fail(productId, PurchaseFailureReason::ProductUnavailable);
    const bool pending = std::any_of(m_Pending.begin(), m_Pending.end(), [&](const Purchase& p) { return p.productId == productId; });
    if (pending) return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);

    PurchaseOutcome outcome = m_DefaultOutcome;
    auto scripted = m_Scripted.find(productId);
    // A used-up queue stays in the map, so it must be tested for emptiness. With Declined then
    // Success queued, the first purchase fails, the second completes and the third goes to the
    // confirmer, or to the default outcome if there is none. Purchases refused by the checks above
    // use up nothing.
    const bool fromScript = scripted != m_Scripted.end() && !scripted->second.empty();
    if (fromScript) {
        outcome = scripted->second.front();
        scripted->second.pop_front();
    } else if (m_Confirmer) {
        m_Confirmer(ProductFor(productId), [this, life = std::weak_ptr<bool>(m_Life), productId](bool buy) {
            if (life.expired()) return;
            if (buy) Complete(productId);
            else Fail(productId, PurchaseFailureReason::UserCancelled);
        });
        return;
    }
    switch (outcome) {
        case PurchaseOutcome::Success: return Complete(productId);
        case PurchaseOutcome::Cancelled: return Fail(productId, PurchaseFailureReason::UserCancelled);
        case PurchaseOutcome::Declined: return Fail(productId, PurchaseFailureReason::PaymentDeclined);
        case PurchaseOutcome::ProductUnavailable: return Fail(productId, PurchaseFailureReason::ProductUnavailable);
        case PurchaseOutcome::PurchasingUnavailable: return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
        case PurchaseOutcome::ExistingPurchasePending: return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
        case PurchaseOutcome::DeferredThenApproved:
        case PurchaseOutcome::DeferredThenDeclined:
            // Both kinds report Deferred now; the stored flag matters only once ResolveDeferred
            // settles the purchase.
            m_Deferred.emplace_back(productId, outcome == PurchaseOutcome::DeferredThenApproved);
            return Fail(productId, PurchaseFailureReason::Deferred);
        case PurchaseOutcome::Unknown: return Fail(productId, PurchaseFailureReason::Unknown);
    }
}

void PurchasingStandIn::Complete(const std::string& productId) {
    Purchase purchase;
    purchase.productId = productId;
    purchase.token = m_Key.Sign(productId);
    // Without a token nothing is recorded as pending, so the game may simply try again.
    if (purchase.token.empty()) return Fail(productId, PurchaseFailureReason::Unknown);
    std::string order = m_Key.Sign("order");
    // The last 20 characters come from the signature of a second token with its own random part,
    // so the id gives away nothing of the purchase token.
    purchase.transactionId = "GPA." + order.substr(order.size() - 20);
    purchase.receipt = MakeReceipt(productId, purchase.transactionId, purchase.token);
    m_Issued.push_back(purchase.token);
    // Kept before it is reported: a client that ends now gets it again at its next start.
    m_Pending.push_back(purchase);
    SavePending();
    Deliver(purchase);
}

void PurchasingStandIn::Deliver(const Purchase& purchase) {
    // Works on a copy, so the catalogue entry never gains a transaction id or receipt.
    Product product = ProductFor(purchase.productId);
    product.transactionID = purchase.transactionId;
    product.receipt = purchase.receipt;
    Post([this, product] {
        if (!m_Listener) return;
        // Complete confirms at once; after Pending the purchase stays listed until the game
        // confirms it.
        if (m_Listener->ProcessPurchase(product) == ProcessingResult::Complete) ConfirmPendingPurchase(product);
    });
}

void PurchasingStandIn::ConfirmPendingPurchase(const Product& product) {
    // Matched by transaction, not by product id. A second confirmation finds nothing, so an id
    // enters m_Confirmed once.
    const auto found = std::find_if(m_Pending.begin(), m_Pending.end(),
                                    [&](const Purchase& p) { return p.transactionId == product.transactionID; });
    if (product.transactionID.empty() || found == m_Pending.end()) return;
    // Copied before the erase, which invalidates found.
    m_Confirmed.push_back(found->transactionId);
    m_Pending.erase(found);
    SavePending();
}

void PurchasingStandIn::SetCatalogue(std::vector<CatalogueEntry> entries) {
    m_Catalogue.clear();
    for (CatalogueEntry& entry : entries) {
        Product product;
        product.definitionId = entry.id;
        product.metadata = {std::move(entry.priceText), entry.price, std::move(entry.isoCode)};
        // When two entries share an id, the later one wins.
        m_Catalogue[product.definitionId] = std::move(product);
    }
}

bool PurchasingStandIn::LoadCatalogueFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    boost::system::error_code ec;
    json::value root = in ? json::parse(text.str(), ec) : json::value();
    const json::array* products = root.is_object() && root.as_object().if_contains("products")
                                      ? root.as_object().at("products").if_array()
                                      : nullptr;
    // A missing file, broken JSON and a wrong shape all end here with the same message, and the
    // previous catalogue stays in use.
    if (!in || ec || !products) {
        if (error) *error = "the store catalogue " + path + " is no object with a \"products\" list";
        return false;
    }
    std::vector<CatalogueEntry> entries;
    for (const json::value& entry : *products) {
        if (!entry.is_object()) continue;
        const json::object& p = entry.as_object();
        const json::value* price = p.if_contains("price");
        // Whole numbers count too, so a price of 2 reads as 2.0; a missing or non-numeric one
        // becomes 0.
        CatalogueEntry e{Text(p, "id"), Text(p, "priceText"), price && price->is_number() ? price->to_number<double>() : 0.0,
                         Text(p, "isoCode")};
        if (!e.id.empty()) entries.push_back(std::move(e));
    }
    SetCatalogue(std::move(entries));
    return true;
}

void PurchasingStandIn::QueueOutcome(const std::string& productId, PurchaseOutcome outcome) {
    m_Scripted[productId].push_back(outcome);
}

void PurchasingStandIn::FailPurchasingInitialization(InitializationFailureReason reason, std::string message) {
    // Stays set, so later initialisations fail with it as well.
    m_PurchasingFailure = std::make_pair(reason, std::move(message));
}

bool PurchasingStandIn::ResolveDeferred(const std::string& productId) {
    // Deferred purchases are appended at the end, so the first match is the oldest.
    const auto found = std::find_if(m_Deferred.begin(), m_Deferred.end(), [&](const auto& d) { return d.first == productId; });
    if (found == m_Deferred.end()) return false;
    const bool approved = found->second;
    m_Deferred.erase(found);
    // A declined one is only forgotten: the listener hears nothing, yet the result is still true.
    if (approved) Complete(productId);
    return true;
}

bool PurchasingStandIn::DeliverUnsolicited(const std::string& productId) {
    // Skips the script, the confirmer and the check for a pending purchase of the same id.
    if (!m_PurchasingReady || !GetProduct(productId)) return false;
    Complete(productId);
    return true;
}

void PurchasingStandIn::Restore() {
    if (!m_PurchasingReady) return;
    // Deliver only posts, so no confirmation can erase from m_Pending during this loop. The
    // transaction id and receipt are the same as before, which lets the listener recognise a
    // repeat.
    for (const Purchase& purchase : m_Pending) Deliver(purchase);
}

void PurchasingStandIn::LoadPending() {
    m_Pending.clear();
    const std::string text = m_Store->GetString(PendingKey);
    if (text.empty()) return;
    boost::system::error_code ec;
    const json::value root = json::parse(text, ec);
    if (ec || !root.is_array()) {
        Debug::LogError("Purchasing: the pending purchases in " + m_Store->Where() + " cannot be read; they are dropped");
        return;
    }
    for (const json::value& entry : root.as_array()) {
        if (!entry.is_object()) continue;
        const json::object& p = entry.as_object();
        // The values follow the field order of Purchase; all four are strings, so a changed order
        // would compile and mix them up.
        Purchase purchase{Text(p, "productId"), Text(p, "transactionId"), Text(p, "token"), Text(p, "receipt")};
        // ConfirmPendingPurchase ignores an empty transaction id, so such an entry could never be
        // cleared and would block its product.
        if (!purchase.productId.empty() && !purchase.transactionId.empty()) m_Pending.push_back(std::move(purchase));
    }
}

// Rewrites the whole list in purchase order, under the keys LoadPending reads. An empty list is
// stored as "[]", which replaces the entries confirmed last.
void PurchasingStandIn::SavePending() {
    json::array list;
    for (const Purchase& p : m_Pending)
        list.push_back(json::object{{"productId", p.productId}, {"transactionId", p.transactionId}, {"token", p.token}, {"receipt", p.receipt}});
    m_Store->SetString(PendingKey, json::serialize(list));
    m_Store->Save();
}

}  // namespace Engine::Purchasing
