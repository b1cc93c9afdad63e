// The encrypted store: opening it with its key, its schema, and the handle of its one connection.

#include "vault/store.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/text.h"
#include "vault/records.h"

namespace tb {

namespace {

constexpr std::size_t kStatementCacheSize = 16;
// Up to 64 MiB of pages, taken only as the database grows.
constexpr const char* kPageCacheSql = "PRAGMA cache_size = -65536;";
constexpr std::size_t kKeyBytes = 32;

constexpr std::string_view kSchemaScript =
    "PRAGMA journal_mode = WAL;\n"
    "PRAGMA foreign_keys = ON;\n"
    "PRAGMA secure_delete = ON;\n"
    "CREATE TABLE IF NOT EXISTS records (\n"
    "  resource   TEXT NOT NULL,\n"
    "  id         TEXT NOT NULL,\n"
    "  data       TEXT NOT NULL,\n"
    "  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),\n"
    "  updated_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),\n"
    "  PRIMARY KEY (resource, id)\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

constexpr const char* kKeyMissing =
    "This device's key for your Tallybrook data is missing from the keychain, so the data can't be opened.";
constexpr const char* kWrongKey = "The database can't be opened with this device's key.";
constexpr const char* kKeyDamaged = "The stored key is damaged";
constexpr const char* kKeyWrongLength = "The stored key has the wrong length";

// Lower-case hex digits of `bytes`.
std::string to_hex(const unsigned char* bytes, std::size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

// The 32 key bytes from the stored entry: white space around it and either case are accepted.
// Anything but an even number of hex digits is damaged; other digit counts have the wrong length.
Result<std::array<unsigned char, kKeyBytes>> decode_key(std::string_view entry) {
  std::string_view digits = is_valid_utf8(entry) ? trim_white_space(entry) : entry;
  std::string bytes(digits.size() / 2, '\0');
  std::size_t length = 0;
  const int decoded = sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), digits.data(),
                                     digits.size(), nullptr, &length, nullptr);
  std::array<unsigned char, kKeyBytes> key{};
  if (decoded == 0 && length == kKeyBytes) std::copy_n(bytes.begin(), kKeyBytes, key.begin());
  sodium_memzero(bytes.data(), bytes.size());
  if (decoded != 0 || length * 2 != digits.size()) return fail(AppError::keychain(kKeyDamaged, KeychainFault::BadKey));
  if (length != kKeyBytes) return fail(AppError::keychain(kKeyWrongLength, KeychainFault::BadKey));
  return key;
}

// Closes a connection that never became a handle.
struct PendingConnection {
  sqlite3* db = nullptr;
  ~PendingConnection() {
    if (db != nullptr) sqlite3_close_v2(db);
  }
  sqlite3* release() { return std::exchange(db, nullptr); }
};

Result<std::int64_t> read_integer(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return fail(database_error(db));
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) {
    AppError error = rc == SQLITE_DONE ? AppError::database(rc, "the statement returned no row") : database_error(db);
    sqlite3_finalize(stmt);
    return fail(std::move(error));
  }
  std::int64_t value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}

}  // namespace

Result<Transaction> Transaction::begin(StoreHandle::Connection& connection) {
  if (auto begun = connection.exec("BEGIN DEFERRED"); !begun) return fail(std::move(begun.error()));
  return Transaction(connection);
}

Transaction::~Transaction() {
  // A failed commit may already have ended the transaction; the rollback then has nothing to do.
  if (connection_ != nullptr && open_ && sqlite3_get_autocommit(connection_->db()) == 0) {
    sqlite3_exec(connection_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

Result<void> Transaction::commit() {
  auto committed = connection_->exec("COMMIT");
  if (committed) open_ = false;
  return committed;
}

std::string_view store_schema_script() { return kSchemaScript; }

AppError database_error(sqlite3* db) { return AppError::database(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }

StoreHandle::Turn::Turn(StoreHandle& handle) : handle_(handle) {
  std::unique_lock lock(handle_.mutex_);
  const std::uint64_t ticket = handle_.next_ticket_++;
  handle_.turn_over_.wait(lock, [&] { return handle_.serving_ == ticket; });
}

StoreHandle::Turn::~Turn() {
  {
    std::lock_guard lock(handle_.mutex_);
    ++handle_.serving_;
  }
  handle_.turn_over_.notify_all();
}

Result<StoreHandle::Connection*> StoreHandle::open_snapshot_reader() {
  if (!open_reader_) return nullptr;
  auto opened = open_reader_();
  if (!opened) return fail(std::move(opened.error()));
  if (*opened == nullptr) return nullptr;
  auto* reader = new Connection(*opened);
  if (!reader->exec("BEGIN DEFERRED")) {
    delete reader;
    return nullptr;
  }
  return reader;
}

// Closing ends the read transaction.
void StoreHandle::close_reader(Connection* reader) { delete reader; }

StoreHandle::Statement::~Statement() {
  if (stmt_ != nullptr) owner_->give_back(std::move(sql_), stmt_);
}

StoreHandle::Connection::~Connection() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

Result<void> StoreHandle::Connection::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(database_error(db_));
  return {};
}

Result<StoreHandle::Statement> StoreHandle::Connection::prepare_cached(std::string_view sql) {
  for (auto at = cache_.begin(); at != cache_.end(); ++at) {
    if (at->first == sql) {
      Statement statement(this, at->second, std::move(at->first));
      cache_.erase(at);
      return statement;
    }
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    return fail(database_error(db_));
  }
  return Statement(this, stmt, std::string(sql));
}

void StoreHandle::Connection::give_back(std::string sql, sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  cache_.emplace_front(std::move(sql), stmt);
  while (cache_.size() > kStatementCacheSize) {
    sqlite3_finalize(cache_.back().second);
    cache_.pop_back();
  }
}

namespace {

// The database key's bytes, wiped on every road out of opening the store.
class KeyBytes {
 public:
  KeyBytes() = default;
  KeyBytes(const KeyBytes&) = delete;
  KeyBytes& operator=(const KeyBytes&) = delete;
  ~KeyBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }

  [[nodiscard]] unsigned char* data() { return bytes_.data(); }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }

 private:
  std::array<unsigned char, kKeyBytes> bytes_{};
};

// The stored key into `key`; false when the key store holds none.
Result<bool> load_key(SecretStore& keys, KeyBytes& key) {
  auto entry = keys.get_secret(kDatabaseKeyEntry);
  if (!entry) return fail(std::move(entry.error()));
  if (!*entry) return false;
  auto decoded = decode_key(**entry);
  sodium_memzero(entry->value().data(), entry->value().size());
  if (!decoded) return fail(std::move(decoded.error()));
  std::copy(decoded->begin(), decoded->end(), key.data());
  sodium_memzero(decoded->data(), decoded->size());
  return true;
}

// The key from the key store; on the first start (no key and no database yet) a new random key,
// kept in the key store before it is used.
Result<void> load_or_make_key(VaultState& vault, KeyBytes& key) {
  auto found = load_key(*vault.keys, key);
  if (!found) return fail(std::move(found.error()));
  if (*found) return {};
  std::error_code ignored;
  // Anything at the path (even a dangling link) means data exists that the lost key opened.
  if (std::filesystem::symlink_status(vault.path, ignored).type() != std::filesystem::file_type::not_found &&
      !ignored) {
    return fail(AppError::locked(kKeyMissing));
  }
  if (sodium_init() < 0) return fail(AppError::keychain("The random source is not available"));
  randombytes_buf(key.data(), key.size());
  std::string text = to_hex(key.data(), key.size());
  auto stored = vault.keys->set_secret(kDatabaseKeyEntry, text);
  sodium_memzero(text.data(), text.size());
  if (!stored) return fail(std::move(stored.error()));
  return {};
}

// Opens the database file with `flags` and the connection settings, and gives it the raw key (no
// key derivation). The handle's turns replace the engine's mutex.
Result<void> open_keyed(const std::filesystem::path& path, int flags, KeyBytes& key, PendingConnection& pending) {
  int rc = sqlite3_open_v2(path.c_str(), &pending.db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (pending.db == nullptr) return fail(AppError::database(rc, sqlite3_errstr(rc)));
    int code = sqlite3_extended_errcode(pending.db);
    std::string message = sqlite3_errmsg(pending.db);
    if ((code & 0xff) == SQLITE_CANTOPEN && !message.empty()) message += ": " + path.string();
    return fail(AppError::database(code, std::move(message)));
  }
  sqlite3_extended_result_codes(pending.db, 1);
  sqlite3_busy_timeout(pending.db, 5000);
  // The native side keeps no log; the engine's own messages would only reach stderr.
  sqlite3_exec(pending.db, "PRAGMA cipher_log_level = NONE", nullptr, nullptr, nullptr);

  std::string key_sql = "PRAGMA key = \"x'" + to_hex(key.data(), key.size()) + "'\";";
  rc = sqlite3_exec(pending.db, key_sql.c_str(), nullptr, nullptr, nullptr);
  sodium_memzero(key_sql.data(), key_sql.size());
  if (rc != SQLITE_OK) return fail(database_error(pending.db));
  return {};
}

// Which file a connection has open: the device and inode of the file at `path`, once the engine
// has found that its open file is still the one at that path (it compares the inodes).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> open_file_identity(sqlite3* db, const std::filesystem::path& path) {
  // The path first: should it be replaced between the two looks, the engine's finds it moved.
  struct stat at_path {};
  if (::stat(path.c_str(), &at_path) != 0) return std::nullopt;
  int moved = 1;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0) {
    return std::nullopt;
  }
  return FileIdentity{at_path.st_dev, at_path.st_ino};
}

// A read-only connection to the open store at `path`, for reads that see one snapshot, or null
// when none can be opened. Only a store in WAL mode serves: there a reader never holds up the
// writer. The reader must have the writer's file open: when the file at the path was replaced
// (a restored backup, another copy of the app), reading it would answer another store's records
// while writes go on into this one, so the read fails instead.
Result<sqlite3*> open_reader(const std::filesystem::path& path, SecretStore& keys, FileIdentity writer_file) {
  KeyBytes key;
  auto found = load_key(keys, key);
  if (!found || !*found) return nullptr;
  PendingConnection pending;
  if (!open_keyed(path, SQLITE_OPEN_READONLY, key, pending)) return nullptr;
  if (open_file_identity(pending.db, path) != writer_file) {
    return fail(AppError::database(SQLITE_CANTOPEN, "The database file was replaced while it was open"));
  }
  if (!read_integer(pending.db, "SELECT count(*) FROM sqlite_master")) return nullptr;
  sqlite3_stmt* stmt = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(pending.db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    wal = mode != nullptr && std::string_view(mode) == "wal";
  }
  sqlite3_finalize(stmt);
  if (!wal) return nullptr;
  sqlite3_exec(pending.db, kPageCacheSql, nullptr, nullptr, nullptr);
  return pending.release();
}

}  // namespace

Result<void> open_store(VaultState& vault) {
  KeyBytes key;
  if (auto loaded = load_or_make_key(vault, key); !loaded) return loaded;

  // The folder, private to the user.
  std::filesystem::path folder = vault.path.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(io_error(error));
    ::chmod(folder.c_str(), 0700);
  }

  PendingConnection pending;
  if (auto opened = open_keyed(vault.path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, key, pending); !opened) {
    return opened;
  }
  // The engine makes the -wal and -shm files with the database file's mode: set it before the
  // schema switches the journal on, so that none of the three is ever readable by others.
  ::chmod(vault.path.c_str(), 0600);

  // A wrong key, or a file that is not such a database, shows on the first read.
  if (!read_integer(pending.db, "SELECT count(*) FROM sqlite_master")) return fail(AppError::locked(kWrongKey));

  // The schema and its version.
  std::string script(kSchemaScript);
  if (sqlite3_exec(pending.db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(database_error(pending.db));
  }
  auto version = read_integer(pending.db, "PRAGMA user_version");
  if (!version) return fail(std::move(version.error()));
  if (*version <= 0 && sqlite3_exec(pending.db, "PRAGMA user_version = 1;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(database_error(pending.db));
  }

  // A page cache that holds a large history whole: encrypted pages that fall out of the cache
  // are decrypted again on every read, so a 100,000-record read or update otherwise takes
  // several times as long (see bench_store). It changes no stored byte; a failure only costs speed.
  sqlite3_exec(pending.db, kPageCacheSql, nullptr, nullptr, nullptr);

  // The file and its companions private to the user: companions left by an older version keep
  // their mode until set here.
  ::chmod(vault.path.c_str(), 0600);
  for (const char* suffix : {"-wal", "-shm"}) ::chmod((vault.path.string() + suffix).c_str(), 0600);
  // Snapshots are read on readers of their own, each opened for its read on the file this
  // connection has open; when which file that is cannot be told, they take turns with it instead.
  StoreHandle::ReaderOpener reader_opener;
  if (auto writer_file = open_file_identity(pending.db, vault.path)) {
    reader_opener = [path = vault.path, keys = vault.keys, file = *writer_file]() {
      return open_reader(path, *keys, file);
    };
  }
  auto handle = std::make_shared<StoreHandle>(pending.release(), std::move(reader_opener));
  std::shared_ptr<StoreHandle> previous;
  {
    std::lock_guard store_guard(vault.store_mutex);
    previous = std::exchange(vault.store, std::move(handle));
    std::lock_guard error_guard(vault.open_error_mutex);
    vault.open_error.reset();
  }
  return {};
}

Result<std::shared_ptr<StoreHandle>> store_handle(VaultState& vault) {
  std::lock_guard store_guard(vault.store_mutex);
  if (vault.store) return vault.store;
  std::lock_guard error_guard(vault.open_error_mutex);
  if (vault.open_error) return fail(AppError::locked(*vault.open_error));
  return fail(AppError::locked("The database isn't open"));
}

Result<std::shared_ptr<StoreHandle>> require_unlocked(VaultState& vault) {
  auto handle = store_handle(vault);
  if (!handle) return handle;
  auto passcode = has_passcode(**handle);
  if (!passcode) return fail(std::move(passcode.error()));
  if (!*passcode) return handle;
  std::lock_guard lock_guard(vault.lock_mutex);
  if (vault.lock.unlocked) return handle;
  return fail(AppError::locked("Tallybrook is locked"));
}

Result<bool> has_passcode(StoreHandle& handle) {
  auto value = meta_get(handle, kPasscodeHashKey);
  if (!value) return fail(std::move(value.error()));
  return value->has_value();
}

bool open_worth_retrying(const AppError& error) {
  return error.kind() == ErrorKind::Keychain && error.keychain_fault() != KeychainFault::BadKey;
}

void retry_open_store(VaultState& vault) {
  std::unique_lock open_guard(vault.open_mutex, std::try_to_lock);
  if (!open_guard.owns_lock()) return;
  {
    std::lock_guard store_guard(vault.store_mutex);
    if (vault.store) return;
    std::lock_guard error_guard(vault.open_error_mutex);
    if (!vault.open_retry) return;
  }
  if (auto opened = open_store(vault); !opened) {
    std::lock_guard error_guard(vault.open_error_mutex);
    vault.open_error = app_error_message(opened.error());
    vault.open_retry = open_worth_retrying(opened.error());
  }
}

}  // namespace tb
