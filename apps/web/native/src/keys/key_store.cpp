// The key store: the shared keychain item loaded once and cached, and entries moved in from items of their own.

#include "keys/key_store.h"

#include "core/json.h"

namespace tb {

namespace {
// Both the load checks and the Result<Cache*> load() paths give this same message when the shared
// item is not a JSON object of string members.
constexpr const char* kDamaged = "Tallybrook's keychain item is damaged";
}  // namespace

KeyStore::KeyStore(std::shared_ptr<Keychain> keychain) : keychain_(std::move(keychain)) {}

// Returns the cached entries once loaded. Otherwise it reads the shared item, where an absent item
// gives an empty cache. It assigns `cache_` only after every member has parsed, so a failed read
// or a damaged item caches nothing and the next call reads the keychain again.
Result<KeyStore::Cache*> KeyStore::load() {
  if (cache_) return &*cache_;
  auto item = keychain_->read_item(kSecretsAccount);
  if (!item) return fail(std::move(item.error()));
  Cache cache;
  if (*item) {
    auto value = read_json(**item);
    if (!value || !value->is_object()) return fail(AppError::keychain(kDamaged, KeychainFault::ItemDamaged));
    for (auto& [name, text] : value->items()) {
      if (!text.is_string()) return fail(AppError::keychain(kDamaged, KeychainFault::ItemDamaged));
      cache.entries.emplace(name, text.get<std::string>());
    }
  }
  cache_ = std::move(cache);
  return &*cache_;
}

// Rewrites the whole shared item from `cache_`, so `load` must have succeeded first.
Result<void> KeyStore::write_secrets() {
  // A std::map-backed object is written with its members in ascending byte order.
  Json object = Json::object();
  for (const auto& [name, text] : cache_->entries) object[name] = text;
  return keychain_->write_item(kSecretsAccount, to_json_text(object));
}

Result<std::optional<std::string>> KeyStore::get_secret(std::string_view name) {
  std::lock_guard guard(mutex_);
  auto cache = load();
  if (!cache) return fail(std::move(cache.error()));
  Cache& c = **cache;
  if (auto found = c.entries.find(name); found != c.entries.end()) return std::optional<std::string>(found->second);
  // The name is recorded before its older item is read. Each older item is therefore looked up at
  // most once per cache, even when that read fails.
  if (!c.legacy_done.emplace(name).second) return std::optional<std::string>();

  auto older = keychain_->read_item(name);
  if (!older) return fail(std::move(older.error()));
  if (!*older) return std::optional<std::string>();
  c.entries.insert_or_assign(std::string(name), **older);
  // When either step fails the text stays in memory; the older item goes only after the move.
  if (auto written = write_secrets(); !written) return fail(std::move(written.error()));
  if (auto deleted = keychain_->delete_item(name); !deleted) return fail(std::move(deleted.error()));
  return std::move(*older);
}

Result<void> KeyStore::set_secret(std::string_view name, std::string_view value) {
  std::lock_guard guard(mutex_);
  auto cache = load();
  if (!cache) return fail(std::move(cache.error()));
  (*cache)->entries.insert_or_assign(std::string(name), std::string(value));
  (*cache)->legacy_done.emplace(name);
  return write_secrets();
}

Result<void> KeyStore::delete_secret(std::string_view name) {
  std::lock_guard guard(mutex_);
  auto cache = load();
  if (!cache) return fail(std::move(cache.error()));
  Cache& c = **cache;
  // The older per-name item is deleted first. A failure there returns before the cache or the
  // shared item changes.
  if (!c.legacy_done.contains(name)) {
    if (auto deleted = keychain_->delete_item(name); !deleted) return fail(std::move(deleted.error()));
    c.legacy_done.emplace(name);
  }
  auto found = c.entries.find(name);
  // A name with no entry succeeds without writing.
  if (found == c.entries.end()) return {};
  c.entries.erase(found);
  return write_secrets();
}

}  // namespace tb
