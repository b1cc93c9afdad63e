#pragma once
// A keychain held in memory, for tests: counts its calls and can be told to fail the N-th call
// of a kind.

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/keychain.h"

namespace tb {

class MemoryKeychain final : public Keychain {
 public:
  enum class Op : std::size_t { Read, Write, Delete };

  Result<std::optional<std::string>> read_item(std::string_view account) override;
  Result<void> write_item(std::string_view account, std::string_view password) override;
  Result<void> delete_item(std::string_view account) override;

  // The `nth` next call of `op` (1 = the very next one) fails with `error`; other calls go on.
  void fail_nth(Op op, std::size_t nth, AppError error);
  // The same, failing with the keychain's own `text`.
  void fail_nth(Op op, std::size_t nth, std::string text = "The keychain refused the request");
  // Every call of `op` from now on fails with `error` (a locked or absent keychain).
  void fail_all(Op op, AppError error = keychain_locked());
  // The same, failing with the keychain's own `text`.
  void fail_all(Op op, std::string text);
  // Calls of `op` made so far.
  [[nodiscard]] std::size_t calls(Op op) const;

  // Direct access to the items, bypassing counters and failures.
  [[nodiscard]] std::optional<std::string> item(const std::string& account) const;
  void put_item(const std::string& account, std::string password);
  void remove_item(const std::string& account);

 private:
  struct Failure {
    std::size_t at = 0;  // fail when the call count reaches this; 0 = none
    bool always = false;
    std::optional<AppError> error;
  };
  std::optional<AppError> take_failure(Op op);

  mutable std::mutex mutex_;  // guards everything below
  std::map<std::string, std::string, std::less<>> items_;
  std::array<std::size_t, 3> calls_{};
  std::array<Failure, 3> failures_{};
};

}  // namespace tb
