#pragma once
// Bringing the stored records into the connection's page cache before the page asks for them.

#include <atomic>

#include "vault/store.h"

namespace tb {

// Reads every page of the records once, a slice of rows per turn with the connection, so that
// the first large read after start finds its pages already decrypted instead of doing that work
// while the window waits. Does nothing when the records would not fit in the page cache (a read
// of them would push its own pages out again). Stops at the next slice once `stop` is set.
// Returns how many rows it went over.
std::size_t warm_up_records(StoreHandle& handle, const std::atomic<bool>& stop);

}  // namespace tb
