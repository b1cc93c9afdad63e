/*
 * Keychain wrapper for tests: each read, write and delete increments its own counter, then passes
 * the same arguments to the wrapped keychain and returns its result unchanged.
 */
#pragma once
// Counts the calls that reach a keychain, whatever its back end.

#include <atomic>
#include <memory>

#include "platform/keychain.h"

namespace tb::test {

class CountingKeychain final : public Keychain {
 public:
  explicit CountingKeychain(std::shared_ptr<Keychain> inner) : inner_(std::move(inner)) {}
  Result<std::optional<std::string>> read_item(std::string_view account) override {
    ++reads;
    return inner_->read_item(account);
  }
  Result<void> write_item(std::string_view account, std::string_view password) override {
    ++writes;
    return inner_->write_item(account, password);
  }
  Result<void> delete_item(std::string_view account) override {
    ++deletes;
    return inner_->delete_item(account);
  }
  [[nodiscard]] int total() const { return reads + writes + deletes; }

  // Atomic, so calls from several threads count without a lock; total() reads the three one after
  // another, not as one snapshot.
  std::atomic<int> reads = 0, writes = 0, deletes = 0;

 private:
  std::shared_ptr<Keychain> inner_;
};

}  // namespace tb::test
