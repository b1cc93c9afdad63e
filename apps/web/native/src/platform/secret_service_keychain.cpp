#include "platform/secret_service_keychain.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <thread>

#include "lib/core/text.h"

namespace tb {

namespace {

constexpr const char* kLockedText = "The keychain is locked";
constexpr const char* kTimedOutText = "The keychain did not answer in time";

const SecretSchema* item_schema() {
  // Items are matched by their two attributes alone, whatever schema name wrote them.
  static const SecretSchema schema = {
      "com.vornhelm.tallybrook.Item",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Cancels `cancellable` when the deadline passes before the call is over.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit) : cancellable_(g_cancellable_new()) {
    watcher_ = std::thread([this, limit] {
      std::unique_lock lock(mutex_);
      if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) g_cancellable_cancel(cancellable_);
    });
  }
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    watcher_.join();
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  [[nodiscard]] GCancellable* cancellable() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;  // guards done_
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread watcher_;
};

// Owns a GError and turns it into a Keychain failure.
struct ErrorSlot {
  GError* error = nullptr;
  ~ErrorSlot() {
    if (error != nullptr) g_error_free(error);
  }
  [[nodiscard]] AppError take(const Deadline& deadline, const char* fallback) const {
    if (g_cancellable_is_cancelled(deadline.cancellable())) return AppError::keychain(kTimedOutText);
    if (error != nullptr && error->message != nullptr && *error->message != '\0') return AppError::keychain(error->message);
    return AppError::keychain(fallback);
  }
};

template <class T>
struct GObjectRef {
  T* ptr = nullptr;
  GObjectRef() = default;
  explicit GObjectRef(T* p) : ptr(p) {}
  ~GObjectRef() {
    if (ptr != nullptr) g_object_unref(ptr);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
};

struct Attributes {
  GHashTable* table;
  std::string account;
  explicit Attributes(std::string_view name) : table(g_hash_table_new(g_str_hash, g_str_equal)), account(name) {
    g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(kKeychainService));
    g_hash_table_insert(table, const_cast<char*>("account"), account.data());
  }
  ~Attributes() { g_hash_table_unref(table); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
};

// Whether the default collection is locked; a keyring without a default collection holds no
// items of ours and is not locked.
Result<bool> default_collection_locked(SecretService* service, const Deadline& deadline) {
  ErrorSlot slot;
  GObjectRef<SecretCollection> collection(secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.cancellable(), &slot.error));
  if (slot.error != nullptr) return fail(slot.take(deadline, "The keychain's collection could not be read"));
  if (collection.ptr == nullptr) return false;
  return secret_collection_get_locked(collection.ptr) != FALSE;
}

// Fails with the locked-keychain error when the default collection is locked.
Result<void> refuse_if_locked(SecretService* service, const Deadline& deadline) {
  auto locked = default_collection_locked(service, deadline);
  if (!locked) return fail(std::move(locked.error()));
  if (*locked) return fail(AppError::keychain(kLockedText));
  return {};
}

// The items with our attributes, locked ones included.
struct ItemList {
  GList* items = nullptr;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

Result<void> search(SecretService* service, const Attributes& attributes, const Deadline& deadline, ItemList& out) {
  ErrorSlot slot;
  out.items = secret_service_search_sync(service, item_schema(), attributes.table, SECRET_SEARCH_ALL,
                                         deadline.cancellable(), &slot.error);
  if (slot.error != nullptr) return fail(slot.take(deadline, "The keychain could not be searched"));
  for (GList* at = out.items; at != nullptr; at = at->next) {
    if (secret_item_get_locked(SECRET_ITEM(at->data)) != FALSE) return fail(AppError::keychain(kLockedText));
  }
  return {};
}

}  // namespace

struct SecretServiceKeychain::Connection {
  SecretService* service = nullptr;
  GDBusConnection* bus = nullptr;
  ~Connection() {
    if (service != nullptr) g_object_unref(service);
    if (bus != nullptr) g_object_unref(bus);
  }
};

// One keychain call: the service (connected on first use) and the call's deadline.
struct SecretServiceCall {
  SecretServiceKeychain& owner;
  Deadline deadline;
  std::unique_lock<std::mutex> guard;

  explicit SecretServiceCall(SecretServiceKeychain& keychain)
      : owner(keychain), deadline(keychain.options_.deadline), guard(keychain.mutex_) {}

  Result<SecretService*> service() {
    if (owner.connection_) return owner.connection_->service;
    auto connection = std::make_unique<SecretServiceKeychain::Connection>();
    ErrorSlot slot;
    const auto flags = static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION | SECRET_SERVICE_LOAD_COLLECTIONS);
    // The session bus is shared with the rest of the process; losing it must not end the process.
    connection->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, deadline.cancellable(), &slot.error);
    if (connection->bus == nullptr) return fail(slot.take(deadline, "The keychain's bus could not be reached"));
    g_dbus_connection_set_exit_on_close(connection->bus, FALSE);
    // A service of our own rather than libsecret's shared one, so a dropped connection is
    // replaced by the next call instead of being kept for the life of the process.
    connection->service =
        secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, flags, deadline.cancellable(), &slot.error);
    if (connection->service == nullptr) return fail(slot.take(deadline, "The keychain service could not be reached"));
    if (secret_service_ensure_session_sync(connection->service, deadline.cancellable(), &slot.error) == FALSE ||
        secret_service_load_collections_sync(connection->service, deadline.cancellable(), &slot.error) == FALSE) {
      return fail(slot.take(deadline, "The keychain session could not be opened"));
    }
    owner.connection_ = std::move(connection);
    return owner.connection_->service;
  }

  // A failure that may come from a dropped connection makes the next call connect afresh.
  template <class T>
  Result<T> forget_on_failure(Result<T> result) {
    if (!result) owner.connection_.reset();
    return result;
  }
};

SecretServiceKeychain::SecretServiceKeychain(SecretServiceOptions options) : options_(std::move(options)) {}

SecretServiceKeychain::~SecretServiceKeychain() = default;

Result<std::optional<std::string>> SecretServiceKeychain::read_item(std::string_view account) {
  SecretServiceCall call(*this);
  auto run = [&]() -> Result<std::optional<std::string>> {
    auto service = call.service();
    if (!service) return fail(std::move(service.error()));
    Attributes attributes(account);
    ItemList found;
    if (auto searched = search(*service, attributes, call.deadline, found); !searched)
      return fail(std::move(searched.error()));
    if (found.items == nullptr) {
      // A locked collection hides its items: report it rather than a missing item.
      if (auto open = refuse_if_locked(*service, call.deadline); !open) return fail(std::move(open.error()));
      return std::optional<std::string>();
    }
    SecretItem* item = SECRET_ITEM(found.items->data);
    ErrorSlot slot;
    if (secret_item_load_secret_sync(item, call.deadline.cancellable(), &slot.error) == FALSE)
      return fail(slot.take(call.deadline, "The keychain item could not be read"));
    SecretValue* value = secret_item_get_secret(item);
    if (value == nullptr) return fail(AppError::keychain("The keychain item has no password"));
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string text(bytes, length);
    secret_value_unref(value);
    if (!is_valid_utf8(text)) return fail(AppError::keychain("The keychain item's password is not UTF-8 text"));
    return std::optional<std::string>(std::move(text));
  };
  return call.forget_on_failure(run());
}

Result<void> SecretServiceKeychain::write_item(std::string_view account, std::string_view password) {
  SecretServiceCall call(*this);
  auto run = [&]() -> Result<void> {
    auto service = call.service();
    if (!service) return fail(std::move(service.error()));
    // Storing into a locked collection would wait for an unlock prompt that nobody answers.
    if (auto open = refuse_if_locked(*service, call.deadline); !open) return fail(std::move(open.error()));
    Attributes attributes(account);
    SecretValue* value = secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain");
    ErrorSlot slot;
    std::string label = std::string("Tallybrook: ") + attributes.account;
    gboolean stored = secret_service_store_sync(*service, item_schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                label.c_str(), value, call.deadline.cancellable(), &slot.error);
    secret_value_unref(value);
    if (stored == FALSE) return fail(slot.take(call.deadline, "The keychain refused to store the item"));
    return {};
  };
  return call.forget_on_failure(run());
}

Result<void> SecretServiceKeychain::delete_item(std::string_view account) {
  SecretServiceCall call(*this);
  auto run = [&]() -> Result<void> {
    auto service = call.service();
    if (!service) return fail(std::move(service.error()));
    Attributes attributes(account);
    ItemList found;
    if (auto searched = search(*service, attributes, call.deadline, found); !searched)
      return fail(std::move(searched.error()));
    if (found.items == nullptr) return refuse_if_locked(*service, call.deadline);
    ErrorSlot slot;
    // Nothing left to clear is not an error: it returns false without one.
    secret_service_clear_sync(*service, item_schema(), attributes.table, call.deadline.cancellable(), &slot.error);
    if (slot.error != nullptr) return fail(slot.take(call.deadline, "The keychain refused to delete the item"));
    return {};
  };
  return call.forget_on_failure(run());
}

}  // namespace tb
