#pragma once
// The encrypted store: the one database connection, how it is opened, and the two guards
// through which every command reaches it.

#include <sqlite3.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/result.h"
#include "vault/vault_state.h"

namespace tb {

inline constexpr const char* kDatabaseFileName = "tallybrook.db";
inline constexpr const char* kDatabaseKeyEntry = "database-key";

// A Database error from the connection's last failure.
[[nodiscard]] AppError database_error(sqlite3* db);

// The open database connection, shared by reference count. Every statement runs inside one
// caller's turn (`with_connection`), one caller at a time; the engine's own connection mutex is off.
class StoreHandle {
 public:
  class Connection;

  // A prepared statement borrowed from the connection's cache; reset and returned on destruction.
  class Statement {
   public:
    Statement(Statement&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          stmt_(std::exchange(other.stmt_, nullptr)),
          sql_(std::move(other.sql_)) {}
    Statement& operator=(Statement&&) = delete;
    ~Statement();
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

   private:
    friend class Connection;
    Statement(Connection* owner, sqlite3_stmt* stmt, std::string sql)
        : owner_(owner), stmt_(stmt), sql_(std::move(sql)) {}
    Connection* owner_;
    sqlite3_stmt* stmt_;
    std::string sql_;
  };

  // The connection as seen during one caller's turn.
  class Connection {
   public:
    [[nodiscard]] sqlite3* db() const { return db_; }
    // Runs one or more statements without parameters.
    [[nodiscard]] Result<void> exec(const char* sql);
    // A prepared statement for `sql`, reused from a cache of up to 16.
    [[nodiscard]] Result<Statement> prepare_cached(std::string_view sql);

   private:
    friend class StoreHandle;
    friend class Statement;
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection();
    void give_back(std::string sql, sqlite3_stmt* stmt);

    sqlite3* db_;
    std::list<std::pair<std::string, sqlite3_stmt*>> cache_;  // most recently used first
  };

  // Opens a read-only connection to the same database file with the same key and settings; null
  // when none can be opened (the snapshot then takes a turn with this connection), an error when
  // the read must not go on at all (the file at the path is no longer the one this connection has).
  using ReaderOpener = std::function<Result<sqlite3*>()>;

  // Takes ownership of an open, keyed connection; `open_reader` makes the connections that
  // snapshots are read on (none: they take a turn with this one instead).
  explicit StoreHandle(sqlite3* db, ReaderOpener open_reader = {})
      : connection_(db), open_reader_(std::move(open_reader)) {}
  StoreHandle(const StoreHandle&) = delete;
  StoreHandle& operator=(const StoreHandle&) = delete;

  // Runs `work(Connection&)` once every caller that asked before it is done, and returns its
  // result. Callers take turns in the order they asked: a long read that lets go between its
  // slices lets in the commands that arrived meanwhile, instead of taking the connection back
  // at once.
  template <class F>
  decltype(auto) with_connection(F&& work) {
    Turn turn(*this);
    return std::forward<F>(work)(connection_);
  }

  // Runs `work(Connection&)` in one read transaction on a read-only connection opened for it and
  // closed after it, so nothing it read stays in memory: every statement of it sees the store as
  // it stood at the first one, whatever is written meanwhile, and it neither waits for the turns
  // with the connection nor holds them up (the journal is WAL). When no reader can be opened,
  // `work` runs in one turn with the connection instead, which gives one state too. When the
  // opener refuses the read, its error is the answer and `work` does not run.
  template <class F>
  std::invoke_result_t<F&, Connection&> with_snapshot(F&& work) {
    auto opened = open_snapshot_reader();
    if (!opened) return fail(std::move(opened.error()));
    std::unique_ptr<Connection, ReaderCloser> reader(*opened);
    if (!reader) return with_connection(work);
    return work(*reader);
  }

 private:
  struct ReaderCloser {
    void operator()(Connection* reader) const { close_reader(reader); }
  };
  // A reader inside a read transaction, null when none can be opened, or the opener's refusal.
  Result<Connection*> open_snapshot_reader();
  static void close_reader(Connection* reader);

  // One caller's turn with the connection, from the moment its ticket is served to its end.
  class Turn {
   public:
    explicit Turn(StoreHandle& handle);
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn();

   private:
    StoreHandle& handle_;
  };

  std::mutex mutex_;                   // guards next_ticket_ and serving_
  std::condition_variable turn_over_;  // notified when serving_ moves on
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
  Connection connection_;  // used only by the caller whose ticket is served
  ReaderOpener open_reader_;
};

// A deferred transaction on the connection, rolled back when it ends without a commit: an early
// return leaves nothing half-written.
class Transaction {
 public:
  // Begins the transaction.
  [[nodiscard]] static Result<Transaction> begin(StoreHandle::Connection& connection);
  Transaction(Transaction&& other) noexcept
      : connection_(std::exchange(other.connection_, nullptr)), open_(std::exchange(other.open_, false)) {}
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // Commits. After a failed commit whatever is still open is rolled back at the end.
  [[nodiscard]] Result<void> commit();

 private:
  explicit Transaction(StoreHandle::Connection& connection) : connection_(&connection) {}
  StoreHandle::Connection* connection_;
  bool open_ = true;
};

// The schema script run at every open (both tables; WAL journal, foreign keys, secure delete).
[[nodiscard]] std::string_view store_schema_script();

// Opens or creates the database at `vault.path` with the key from the key store and installs it
// in `vault.store`, clearing `vault.open_error`. A failure leaves the store slot and the kept
// error as they were and deletes nothing.
[[nodiscard]] Result<void> open_store(VaultState& vault);

// The open store, or Locked with the kept open failure (or "The database isn't open").
[[nodiscard]] Result<std::shared_ptr<StoreHandle>> store_handle(VaultState& vault);

// The open store when no passcode is set or the data is unlocked; else Locked "Tallybrook is locked".
[[nodiscard]] Result<std::shared_ptr<StoreHandle>> require_unlocked(VaultState& vault);

// Whether the setting `passcode_hash` holds any value (the empty text included).
[[nodiscard]] Result<bool> has_passcode(StoreHandle& handle);

// Whether an open that failed so may succeed later without anything set aside: the keychain
// failed (locked, silent, absent), not the key it holds or the database.
[[nodiscard]] bool open_worth_retrying(const AppError& error);

// Opens the store again when its last open failed in a way worth retrying, keeping the new
// failure otherwise. Does nothing while the store is open or another open is under way.
void retry_open_store(VaultState& vault);

}  // namespace tb
