#pragma once
// Reading and writing files: reads that ride out interruptions, whole writes, the device flush and
// the atomic replace of a file.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tb {

// Reads up to `size` bytes from `fd` into `buffer`, retrying when interrupted: the byte count, 0 at
// the end, or -1 with `errno` set.
[[nodiscard]] ssize_t read_some(int fd, char* buffer, std::size_t size);

// Writes all of `text` to `fd`, retrying interrupted and partial writes. Io error on failure.
[[nodiscard]] Result<void> write_all(int fd, std::string_view text);

// Flushes `fd` to the device (`fsync`, retried when interrupted). Io error on failure.
[[nodiscard]] Result<void> flush_to_device(int fd);

// Replaces `target` with `text` so that a reader sees the old file or the new one whole: writes
// `temp` (created or truncated, mode `mode` set on it, best effort), flushes it and renames it
// over `target`. On failure `target` is untouched and `temp` may stay behind.
[[nodiscard]] Result<void> replace_file(const std::filesystem::path& temp, const std::filesystem::path& target,
                                        std::string_view text, mode_t mode);

// The running executable's path as the kernel reports it (raw bytes), or none.
[[nodiscard]] std::optional<std::string> executable_path();

}  // namespace tb
