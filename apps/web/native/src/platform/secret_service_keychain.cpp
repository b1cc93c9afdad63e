// The keychain over the desktop's Secret Service: the bus calls, the unlock prompt and the item calls.

#include "platform/secret_service_keychain.h"

#include <libsecret/secret.h>

#include <utility>

#include "core/text.h"
#include "platform/call_deadline.h"
#include "platform/gobject_ref.h"

namespace tb {

namespace {

constexpr const char* kSecretsName = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";
constexpr const char* kServiceInterface = "org.freedesktop.Secret.Service";
constexpr const char* kCollectionInterface = "org.freedesktop.Secret.Collection";
constexpr const char* kPromptInterface = "org.freedesktop.Secret.Prompt";

const SecretSchema* item_schema() {
  // Items are matched by their two attributes alone, whatever schema name wrote them.
  static const SecretSchema schema = {"com.vornhelm.tallybrook.Item",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

bool timed_out(const GError* error) {
  return error != nullptr && (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
                              g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT) ||
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY));
}

bool service_missing(const GError* error) {
  return error != nullptr && (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
}

// The user's words for a failed D-Bus exchange; the bus's own messages name its internals.
AppError bus_failure(const GError* error, bool deadline_passed, const char* fallback) {
  if (deadline_passed || timed_out(error)) return keychain_no_answer();
  if (service_missing(error)) return keychain_no_service();
  if (error != nullptr && error->message != nullptr && *error->message != '\0')
    return AppError::keychain(error->message);
  return AppError::keychain(fallback);
}

// A call's GError, turned into a Keychain failure.
struct ErrorSlot : GErrorSlot {
  [[nodiscard]] AppError take(const CallDeadline& deadline, const char* fallback) const {
    return bus_failure(get(), deadline.expired(), fallback);
  }
};

// The main context one call runs, the calling thread's default while the call lasts, and the
// call's deadline on it. Every step of the call is begun asynchronously and waited for by running
// the context, so the deadline can cancel whichever step is under way.
class CallLoop {
 public:
  CallLoop(GMainContext* context, std::chrono::milliseconds limit) : context_(context), deadline_(context, limit) {
    g_main_context_push_thread_default(context_);
  }
  ~CallLoop() { g_main_context_pop_thread_default(context_); }
  CallLoop(const CallLoop&) = delete;
  CallLoop& operator=(const CallLoop&) = delete;

  [[nodiscard]] GMainContext* context() const { return context_; }
  [[nodiscard]] CallDeadline& deadline() { return deadline_; }
  [[nodiscard]] GCancellable* cancellable() const { return deadline_.cancellable(); }

  // Begins a step with `start(callback, data)` and runs the context until the step has finished,
  // giving the result for the step's finish function. A cancelled step finishes too.
  template <class Start>
  GObjectRef<GAsyncResult> await(Start&& start) {
    GAsyncResult* result = nullptr;
    std::forward<Start>(start)(
        +[](GObject*, GAsyncResult* done, gpointer slot) {
          *static_cast<GAsyncResult**>(slot) = G_ASYNC_RESULT(g_object_ref(done));
        },
        static_cast<gpointer>(&result));
    while (result == nullptr) g_main_context_iteration(context_, TRUE);
    return GObjectRef<GAsyncResult>(result);
  }

 private:
  GMainContext* context_;
  CallDeadline deadline_;
};

// Owns one reference to a GVariant.
struct VariantRef {
  GVariant* ptr = nullptr;
  explicit VariantRef(GVariant* value) : ptr(value) {}
  VariantRef(VariantRef&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
  VariantRef& operator=(VariantRef&&) = delete;
  ~VariantRef() {
    if (ptr != nullptr) g_variant_unref(ptr);
  }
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

// One method call to the service. The call's deadline bounds it, not a time-out of the bus's own.
Result<VariantRef> call_service(CallLoop& loop, GDBusConnection* bus, const char* path, const char* interface,
                                const char* method, GVariant* parameters, const GVariantType* reply_type) {
  auto done = loop.await([&](GAsyncReadyCallback callback, gpointer data) {
    g_dbus_connection_call(bus, kSecretsName, path, interface, method, parameters, reply_type,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, G_MAXINT, loop.cancellable(), callback, data);
  });
  ErrorSlot slot;
  VariantRef reply{g_dbus_connection_call_finish(bus, done.get(), slot.out())};
  if (reply.ptr == nullptr) return fail(slot.take(loop.deadline(), "The keychain service could not be asked"));
  return reply;
}

// The default collection's object path; none when the keyring has no default collection.
Result<std::optional<std::string>> default_collection(CallLoop& loop, GDBusConnection* bus) {
  auto reply = call_service(loop, bus, kServicePath, kServiceInterface, "ReadAlias", g_variant_new("(s)", "default"),
                            G_VARIANT_TYPE("(o)"));
  if (!reply) return fail(std::move(reply.error()));
  const char* path = nullptr;
  g_variant_get(reply->ptr, "(&o)", &path);
  if (path == nullptr || std::string_view(path) == "/") return std::optional<std::string>();
  return std::optional<std::string>(path);
}

// Asks the service afresh, not libsecret's cached proxy, which may not have seen an unlock yet.
Result<bool> collection_locked(CallLoop& loop, GDBusConnection* bus, const std::string& path) {
  auto reply = call_service(loop, bus, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", kCollectionInterface, "Locked"), G_VARIANT_TYPE("(v)"));
  if (!reply) return fail(std::move(reply.error()));
  GVariant* boxed = nullptr;
  g_variant_get(reply->ptr, "(v)", &boxed);
  bool locked =
      boxed != nullptr && g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(boxed) != FALSE;
  if (boxed != nullptr) g_variant_unref(boxed);
  return locked;
}

// Waits for the prompt's Completed signal on the call's context, looking at the collection
// meanwhile: it may be unlocked elsewhere, and a service that stops answering must not be waited for.
class PromptWait {
 public:
  PromptWait(GMainContext* context, GDBusConnection* bus, std::string prompt)
      : context_(context), bus_(bus), prompt_(std::move(prompt)) {
    // Subscribed before the prompt is shown, so its answer cannot be missed.
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, nullptr, kPromptInterface, "Completed", prompt_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer self) {
          auto* wait = static_cast<PromptWait*>(self);
          gboolean dismissed = TRUE;
          if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bv)"))) {
            GVariant* result = nullptr;
            g_variant_get(parameters, "(bv)", &dismissed, &result);
            if (result != nullptr) g_variant_unref(result);
          }
          wait->completed_ = true;
          wait->dismissed_ = dismissed != FALSE;
        },
        this, nullptr);
  }
  ~PromptWait() {
    g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    // Signals queued for us after the last look are let go while this wait still exists.
    while (g_main_context_iteration(context_, FALSE)) {
    }
  }
  PromptWait(const PromptWait&) = delete;
  PromptWait& operator=(const PromptWait&) = delete;

  // Runs the context for up to `period`, or until the prompt completes.
  void wait_for(std::chrono::milliseconds period) {
    GSource* timer = g_timeout_source_new(static_cast<guint>(period.count()));
    bool fired = false;
    g_source_set_callback(
        timer,
        +[](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &fired, nullptr);
    g_source_attach(timer, context_);
    while (!fired && !completed_) g_main_context_iteration(context_, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  }

  [[nodiscard]] bool completed() const { return completed_; }
  [[nodiscard]] bool dismissed() const { return dismissed_; }

 private:
  GMainContext* context_;
  GDBusConnection* bus_;
  std::string prompt_;
  guint subscription_ = 0;
  bool completed_ = false;
  bool dismissed_ = false;
};

// Counts the whole limit again once the prompt is over, however it ended.
struct RestartWhenDone {
  CallDeadline& deadline;
  ~RestartWhenDone() { deadline.restart(); }
};

// Unlocks the collection at `path` through the service: the desktop asks the person for the
// keyring's password. The deadline bounds every exchange with the service, each with the whole
// limit while the prompt is open; it does not count while the person is typing.
Result<void> unlock_collection(CallLoop& loop, GDBusConnection* bus, const std::string& path,
                               std::chrono::milliseconds poll) {
  GVariantBuilder objects;
  g_variant_builder_init(&objects, G_VARIANT_TYPE("ao"));
  g_variant_builder_add(&objects, "o", path.c_str());
  auto reply = call_service(loop, bus, kServicePath, kServiceInterface, "Unlock", g_variant_new("(ao)", &objects),
                            G_VARIANT_TYPE("(aoo)"));
  if (!reply) return fail(std::move(reply.error()));
  const char* prompt = nullptr;
  g_variant_get(reply->ptr, "(@ao&o)", nullptr, &prompt);
  if (prompt == nullptr || std::string_view(prompt) == "/") {
    auto locked = collection_locked(loop, bus, path);
    if (!locked) return fail(std::move(locked.error()));
    if (*locked) return fail(keychain_locked());
    return {};
  }

  CallDeadline& deadline = loop.deadline();
  RestartWhenDone restart_after{deadline};
  PromptWait wait(loop.context(), bus, prompt);
  deadline.restart();
  // The window id is unknown here; the prompt then stands on its own.
  if (auto shown = call_service(loop, bus, prompt, kPromptInterface, "Prompt", g_variant_new("(s)", ""), nullptr);
      !shown) {
    return fail(std::move(shown.error()));
  }
  while (!wait.completed()) {
    deadline.pause();
    wait.wait_for(poll);
    deadline.restart();
    if (wait.completed()) break;
    auto locked = collection_locked(loop, bus, path);
    // Unlocked elsewhere, or the service went away. The prompt is left to the person: asking
    // the service to dismiss it while it is shown can bring gnome-keyring down.
    if (!locked) return fail(std::move(locked.error()));
    if (!*locked) return {};
  }
  if (!wait.dismissed()) return {};
  // Dismissed, perhaps just after the keyring was unlocked elsewhere.
  auto locked = collection_locked(loop, bus, path);
  if (!locked) return fail(std::move(locked.error()));
  if (*locked) return fail(keychain_locked());
  return {};
}

// The items with our attributes, locked ones included.
struct ItemList {
  GList* items = nullptr;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

Result<void> search(CallLoop& loop, SecretService* service, const Attributes& attributes, ItemList& out) {
  auto done = loop.await([&](GAsyncReadyCallback callback, gpointer data) {
    secret_service_search(service, item_schema(), attributes.table, SECRET_SEARCH_ALL, loop.cancellable(), callback,
                          data);
  });
  ErrorSlot slot;
  out.items = secret_service_search_finish(service, done.get(), slot.out());
  if (slot.get() != nullptr) return fail(slot.take(loop.deadline(), "The keychain could not be searched"));
  for (GList* at = out.items; at != nullptr; at = at->next) {
    if (secret_item_get_locked(SECRET_ITEM(at->data)) != FALSE) return fail(keychain_locked());
  }
  return {};
}

}  // namespace

struct SecretServiceKeychain::MainContext {
  GMainContext* context = g_main_context_new();
  MainContext() = default;
  MainContext(const MainContext&) = delete;
  MainContext& operator=(const MainContext&) = delete;
  ~MainContext() { g_main_context_unref(context); }
};

struct SecretServiceKeychain::Connection {
  GObjectRef<GDBusConnection> bus;
  GObjectRef<SecretService> service;  // declared last, so dropped before the bus it runs on
};

// One keychain call: the service (connected on first use), run on the keychain's main context
// under the call's deadline.
struct SecretServiceCall {
  SecretServiceKeychain& owner;
  std::unique_lock<std::mutex> guard;
  CallLoop loop;

  explicit SecretServiceCall(SecretServiceKeychain& keychain)
      : owner(keychain), guard(keychain.mutex_), loop(keychain.context_->context, keychain.options_.deadline) {}

  // The failure every call repeats for a while after the service was silent or the person said no.
  [[nodiscard]] std::optional<AppError> quiet() const {
    if (owner.quiet_error_ && std::chrono::steady_clock::now() < owner.quiet_until_) return owner.quiet_error_;
    return std::nullopt;
  }

  Result<SecretService*> service() {
    if (owner.connection_) return owner.connection_->service.get();
    auto connection = std::make_unique<SecretServiceKeychain::Connection>();
    ErrorSlot slot;
    // The session bus is shared with the rest of the process; losing it must not end the process.
    auto bus = loop.await([&](GAsyncReadyCallback callback, gpointer data) {
      g_bus_get(G_BUS_TYPE_SESSION, loop.cancellable(), callback, data);
    });
    connection->bus.reset(g_bus_get_finish(bus.get(), slot.out()));
    if (!connection->bus) {
      if (loop.deadline().expired()) return fail(keychain_no_answer());
      return fail(keychain_no_bus());
    }
    g_dbus_connection_set_exit_on_close(connection->bus.get(), FALSE);
    // A service of our own rather than libsecret's shared one, so a dropped connection is
    // replaced by the next call instead of being kept for the life of the process.
    const auto flags = static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION | SECRET_SERVICE_LOAD_COLLECTIONS);
    auto opened = loop.await([&](GAsyncReadyCallback callback, gpointer data) {
      secret_service_open(SECRET_TYPE_SERVICE, nullptr, flags, loop.cancellable(), callback, data);
    });
    connection->service.reset(secret_service_open_finish(opened.get(), slot.out()));
    if (!connection->service) return fail(slot.take(loop.deadline(), "The keychain service could not be reached"));
    SecretService* service = connection->service.get();
    auto session = loop.await([&](GAsyncReadyCallback callback, gpointer data) {
      secret_service_ensure_session(service, loop.cancellable(), callback, data);
    });
    bool ready = secret_service_ensure_session_finish(service, session.get(), slot.out()) != FALSE;
    if (ready) {
      auto collections = loop.await([&](GAsyncReadyCallback callback, gpointer data) {
        secret_service_load_collections(service, loop.cancellable(), callback, data);
      });
      ready = secret_service_load_collections_finish(service, collections.get(), slot.out()) != FALSE;
    }
    if (!ready) return fail(slot.take(loop.deadline(), "The keychain session could not be opened"));
    owner.connection_ = std::move(connection);
    return service;
  }

  // The service with its default collection unlocked, asking the person when it is locked. A
  // keyring without a default collection holds no items of ours and needs no unlocking.
  Result<SecretService*> unlocked_service() {
    auto opened = service();
    if (!opened) return opened;
    GDBusConnection* bus = owner.connection_->bus.get();
    auto path = default_collection(loop, bus);
    if (!path) return fail(std::move(path.error()));
    if (!*path) return opened;
    auto locked = collection_locked(loop, bus, **path);
    if (!locked) return fail(std::move(locked.error()));
    if (!*locked) return opened;
    if (auto done = unlock_collection(loop, bus, **path, owner.options_.prompt_poll); !done) {
      return fail(std::move(done.error()));
    }
    // libsecret's proxies still show the collection and its items as they were: start afresh.
    owner.connection_.reset();
    return service();
  }

  // Runs `work(service, attributes)` for the item of `account` on the unlocked service; while
  // calls are quiet it fails at once with the quiet period's error, and nothing is asked.
  template <class T, class Work>
  Result<T> run(std::string_view account, Work work) {
    if (auto quiet_error = quiet()) return fail(std::move(*quiet_error));
    auto service = unlocked_service();
    if (!service) return finish(Result<T>(fail(std::move(service.error()))));
    Attributes attributes(account);
    return finish(work(*service, attributes));
  }

  // A failure that may come from a dropped connection makes the next call connect afresh; a
  // silent service or a dismissed prompt is not asked again for a while.
  template <class T>
  Result<T> finish(Result<T> result) {
    if (result) return result;
    owner.connection_.reset();
    const AppError& error = result.error();
    const auto now = std::chrono::steady_clock::now();
    if (error.kind() != ErrorKind::Keychain) return result;
    if (error.keychain_fault() == KeychainFault::NoAnswer) {
      owner.quiet_until_ = now + owner.options_.quiet_after_no_answer;
      owner.quiet_error_ = error;
    } else if (error.keychain_fault() == KeychainFault::Locked) {
      owner.quiet_until_ = now + owner.options_.quiet_after_dismissal;
      owner.quiet_error_ = error;
    }
    return result;
  }
};

SecretServiceKeychain::SecretServiceKeychain(SecretServiceOptions options)
    : options_(std::move(options)), context_(std::make_unique<MainContext>()) {}

SecretServiceKeychain::~SecretServiceKeychain() {
  // What the dropped connection still has to say (its subscriptions' last notices) is said on the
  // keychain's context: it is run once more before it goes.
  GMainContext* context = context_->context;
  g_main_context_push_thread_default(context);
  connection_.reset();
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
}

Result<std::optional<std::string>> SecretServiceKeychain::read_item(std::string_view account) {
  SecretServiceCall call(*this);
  return call.run<std::optional<std::string>>(
      account, [&](SecretService* service, const Attributes& attributes) -> Result<std::optional<std::string>> {
        ItemList found;
        if (auto searched = search(call.loop, service, attributes, found); !searched)
          return fail(std::move(searched.error()));
        if (found.items == nullptr) return std::optional<std::string>();
        SecretItem* item = SECRET_ITEM(found.items->data);
        auto loaded = call.loop.await([&](GAsyncReadyCallback callback, gpointer data) {
          secret_item_load_secret(item, call.loop.cancellable(), callback, data);
        });
        ErrorSlot slot;
        if (secret_item_load_secret_finish(item, loaded.get(), slot.out()) == FALSE)
          return fail(slot.take(call.loop.deadline(), "The keychain item could not be read"));
        SecretValue* value = secret_item_get_secret(item);
        if (value == nullptr) return fail(AppError::keychain("The keychain item has no password"));
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        std::string text(bytes, length);
        secret_value_unref(value);
        if (!is_valid_utf8(text)) return fail(AppError::keychain("The keychain item's password is not UTF-8 text"));
        return std::optional<std::string>(std::move(text));
      });
}

Result<void> SecretServiceKeychain::write_item(std::string_view account, std::string_view password) {
  SecretServiceCall call(*this);
  return call.run<void>(account, [&](SecretService* service, const Attributes& attributes) -> Result<void> {
    SecretValue* value = secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain");
    std::string label = std::string("Tallybrook: ") + attributes.account;
    auto stored = call.loop.await([&](GAsyncReadyCallback callback, gpointer data) {
      secret_service_store(service, item_schema(), attributes.table, SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                           call.loop.cancellable(), callback, data);
    });
    secret_value_unref(value);
    ErrorSlot slot;
    if (secret_service_store_finish(service, stored.get(), slot.out()) == FALSE)
      return fail(slot.take(call.loop.deadline(), "The keychain refused to store the item"));
    return {};
  });
}

Result<void> SecretServiceKeychain::delete_item(std::string_view account) {
  SecretServiceCall call(*this);
  return call.run<void>(account, [&](SecretService* service, const Attributes& attributes) -> Result<void> {
    ItemList found;
    if (auto searched = search(call.loop, service, attributes, found); !searched)
      return fail(std::move(searched.error()));
    if (found.items == nullptr) return {};
    auto cleared = call.loop.await([&](GAsyncReadyCallback callback, gpointer data) {
      secret_service_clear(service, item_schema(), attributes.table, call.loop.cancellable(), callback, data);
    });
    ErrorSlot slot;
    // Nothing left to clear is not an error: it returns false without one.
    secret_service_clear_finish(service, cleared.get(), slot.out());
    if (slot.get() != nullptr) return fail(slot.take(call.loop.deadline(), "The keychain refused to delete the item"));
    return {};
  });
}

}  // namespace tb
