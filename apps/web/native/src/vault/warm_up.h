#pragma once
// Bringing the stored records into the connection's page cache before the page asks for them.

#include <atomic>
#include <memory>
#include <thread>

#include "core/state_registry.h"
#include "vault/store.h"
#include "vault/vault_state.h"

namespace tb {

// Reads every page of the records once, a slice of rows per turn with the connection, so that
// the first large read after start finds its pages already decrypted instead of doing that work
// while the window waits. Does nothing when the records would not fit in the page cache (a read
// of them would push its own pages out again). Stops at the next slice once `stop` is set.
// Returns how many rows it went over.
std::size_t warm_up_records(StoreHandle& handle, const std::atomic<bool>& stop);

// `warm_up_records` over the open store on a thread of its own, from when it is made; going away,
// it asks the thread to stop at its next slice and waits for it. The desktop's set-up registers
// one, so that it lasts as long as the states and no command waits for it.
class StoreWarmUp {
 public:
  static constexpr StateParam kParam{"warm_up"};

  // Starts on `vault`'s open store; does nothing when the store is not open.
  explicit StoreWarmUp(VaultState& vault);
  ~StoreWarmUp();
  StoreWarmUp(const StoreWarmUp&) = delete;
  StoreWarmUp& operator=(const StoreWarmUp&) = delete;

 private:
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace tb
