// The in-memory keychain of the tests, with its call counts and injected faults.

#include "keys/memory_keychain.h"

namespace tb {

namespace {
// The enum's values Read=0, Write=1 and Delete=2 index the three-slot `calls_` and `failures_`
// arrays.
std::size_t index(MemoryKeychain::Op op) { return static_cast<std::size_t>(op); }
}  // namespace

// Counts the call before checking, so failing calls count too. Example: after 2 writes,
// fail_nth(Write, 1) sets `at` to 3, and the next write reaches 3 and fails. `at` is then cleared,
// so the failure fires once, while `always` fires on every call.
std::optional<AppError> MemoryKeychain::take_failure(Op op) {
  std::size_t count = ++calls_[index(op)];
  Failure& failure = failures_[index(op)];
  if (failure.always || (failure.at != 0 && failure.at == count)) {
    if (!failure.always) failure.at = 0;
    return failure.error;
  }
  return std::nullopt;
}

Result<std::optional<std::string>> MemoryKeychain::read_item(std::string_view account) {
  std::lock_guard guard(mutex_);
  // The failure is checked before the lookup, so a failing call reads and changes nothing.
  if (auto failure = take_failure(Op::Read)) return fail(std::move(*failure));
  auto found = items_.find(account);
  if (found == items_.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

Result<void> MemoryKeychain::write_item(std::string_view account, std::string_view password) {
  std::lock_guard guard(mutex_);
  if (auto failure = take_failure(Op::Write)) return fail(std::move(*failure));
  items_.insert_or_assign(std::string(account), std::string(password));
  return {};
}

Result<void> MemoryKeychain::delete_item(std::string_view account) {
  std::lock_guard guard(mutex_);
  if (auto failure = take_failure(Op::Delete)) return fail(std::move(*failure));
  // Deleting an absent account succeeds.
  if (auto found = items_.find(account); found != items_.end()) items_.erase(found);
  return {};
}

void MemoryKeychain::fail_nth(Op op, std::size_t nth, AppError error) {
  std::lock_guard guard(mutex_);
  // `nth` counts from the calls already made, so 1 is the very next call. A later fail_nth or
  // fail_all for the same op replaces this one.
  failures_[index(op)] = Failure{calls_[index(op)] + nth, false, std::move(error)};
}

void MemoryKeychain::fail_nth(Op op, std::size_t nth, std::string text) {
  fail_nth(op, nth, AppError::keychain(std::move(text)));
}

void MemoryKeychain::fail_all(Op op, AppError error) {
  std::lock_guard guard(mutex_);
  // `at` stays 0 because `always` alone decides here.
  failures_[index(op)] = Failure{0, true, std::move(error)};
}

void MemoryKeychain::fail_all(Op op, std::string text) { fail_all(op, AppError::keychain(std::move(text))); }

std::size_t MemoryKeychain::calls(Op op) const {
  std::lock_guard guard(mutex_);
  return calls_[index(op)];
}

std::optional<std::string> MemoryKeychain::item(const std::string& account) const {
  std::lock_guard guard(mutex_);
  auto found = items_.find(account);
  if (found == items_.end()) return std::nullopt;
  return found->second;
}

// Bypasses counters and failures, so tests can seed items.
void MemoryKeychain::put_item(const std::string& account, std::string password) {
  std::lock_guard guard(mutex_);
  items_.insert_or_assign(account, std::move(password));
}

void MemoryKeychain::remove_item(const std::string& account) {
  std::lock_guard guard(mutex_);
  items_.erase(account);
}

}  // namespace tb
