#pragma once
// The process's file-mode mask. The window keeps every folder and file it makes private to the
// user from the start (the web view makes its own with the mask it finds), while programs it
// starts for the user and files it makes for the user outside its data folder get the user's
// own mask.

#include <sys/types.h>

namespace tb {

// Sets the mask to 077, remembering the one the process was started with. Called once, before
// any other thread starts.
void keep_new_files_private();

// The mask the process was started with (the current one when it was never changed).
[[nodiscard]] mode_t user_file_mode_mask();

// Sets the mask back to the user's; for a child process between fork and exec (async-signal-safe).
void restore_user_file_mode_mask();

}  // namespace tb
