#pragma once
// Records (opaque JSON objects grouped by resource) and settings (named texts) in the store.
// Every operation runs in one turn with the connection from its first statement to its last,
// except a large read, which runs in one snapshot of its own.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/record_batch.h"
#include "core/result.h"
#include "vault/store.h"

namespace tb {

// Settings keys kept by the native side.
inline constexpr const char* kProfileKey = "profile";
inline constexpr const char* kPasscodeHashKey = "passcode_hash";
inline constexpr const char* kAccountOwnerKey = "account_owner";
inline constexpr const char* kRelayUrlOverrideKey = "relay_url_override";
inline constexpr const char* kRelayUrlKey = "relay_url";

// The longest record id, in bytes.
inline constexpr std::size_t kMaxRecordIdBytes = 200;

// Nothing when `name` is one of the nine resources (exact case); else Invalid "Unknown resource: <name>".
[[nodiscard]] Result<void> check_resource(std::string_view name);

// The setting's text, or none when the key is absent.
[[nodiscard]] Result<std::optional<std::string>> meta_get(StoreHandle& handle, std::string_view key);
// Adds or replaces the setting.
[[nodiscard]] Result<void> meta_set(StoreHandle& handle, std::string_view key, std::string_view value);
// Removes the setting; an absent key succeeds.
[[nodiscard]] Result<void> meta_delete(StoreHandle& handle, std::string_view key);

// The resource's records in the order their ids were first stored.
[[nodiscard]] Result<std::vector<Json>> list_records(StoreHandle& handle, std::string_view resource);
// The stored JSON texts of a resource's records, in stored order, for callers that read them
// more strictly than `list_records` does.
[[nodiscard]] Result<std::vector<std::string>> list_record_texts(StoreHandle& handle, std::string_view resource);
// The resource's records as one JSON array text: the stored texts joined as they are, in the
// same order and to the same bytes as `list_records` written out.
// A resource larger than one slice is read in one snapshot, so the answer is one state of the
// store, whole, however writes land beside it.
[[nodiscard]] Result<std::string> records_array_text(StoreHandle& handle, std::string_view resource);
// The same, calling `after_slice` after each slice of a large resource has been read: between two
// turns with the connection, or in the snapshot, where it may write; only when no reader can be
// opened does the snapshot run in a turn with the connection, where it must not write (the write
// would wait for the very turn it runs in).
[[nodiscard]] Result<std::string> records_array_text(StoreHandle& handle, std::string_view resource,
                                                     const std::function<void()>& after_slice);
// Stores every record of the array `values` in one transaction (all or none); the count given.
[[nodiscard]] Result<std::size_t> put_records(StoreHandle& handle, std::string_view resource, const Json& values);
// The same for records already read to their stored texts.
[[nodiscard]] Result<std::size_t> put_records(StoreHandle& handle, std::string_view resource,
                                              const RecordBatch& records);
// Whether a record with that id was there and is now deleted.
[[nodiscard]] Result<bool> delete_record(StoreHandle& handle, std::string_view resource, std::string_view id);

// Same operations on a connection during a turn the caller already has (for callers that
// combine several of them in one `with_connection`).
[[nodiscard]] Result<std::optional<std::string>> meta_get(StoreHandle::Connection& connection, std::string_view key);
[[nodiscard]] Result<void> meta_set(StoreHandle::Connection& connection, std::string_view key, std::string_view value);
[[nodiscard]] Result<void> meta_delete(StoreHandle::Connection& connection, std::string_view key);
[[nodiscard]] Result<std::vector<Json>> list_records(StoreHandle::Connection& connection, std::string_view resource);
[[nodiscard]] Result<std::vector<std::string>> list_record_texts(StoreHandle::Connection& connection,
                                                                 std::string_view resource);
[[nodiscard]] Result<std::string> records_array_text(StoreHandle::Connection& connection, std::string_view resource);
[[nodiscard]] Result<std::size_t> put_records(StoreHandle::Connection& connection, std::string_view resource,
                                              const Json& values);
[[nodiscard]] Result<std::size_t> put_records(StoreHandle::Connection& connection, std::string_view resource,
                                              const RecordBatch& records);

}  // namespace tb
