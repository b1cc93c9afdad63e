#pragma once
// The program's entry: chooses the run mode and runs it.

#include <filesystem>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/folders.h"

namespace tb {

// Runs assistant mode over the application data folder until its input ends.
using AssistantMode = std::function<void(const std::filesystem::path& app_dir)>;

// Runs window mode and returns the process's exit status.
using WindowMode = std::function<int(int argc, char** argv)>;

struct EntryPoints {
  AssistantMode run_assistant;
  WindowMode run_window;
  const SystemLookup* lookup = &process_lookup();
};

// Whether the arguments select assistant mode: any of them, the program's path included, is
// exactly "--mcp".
[[nodiscard]] bool wants_assistant_mode(int argc, char** argv);

// Chooses the mode from the arguments and runs it; returns the exit status.
[[nodiscard]] int run_app(int argc, char** argv, const EntryPoints& entry);

// One line for standard error about a failure that ends the start: the place in the source
// where it was raised ("src/shell/shell.cpp:120: "), then `text`, then a line feed.
[[nodiscard]] std::string fatal_message(std::string_view text,
                                        std::source_location where = std::source_location::current());

}  // namespace tb
