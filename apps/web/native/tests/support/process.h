#pragma once
// Runs a child program with pipes on its standard streams.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tb::test {

struct ProcessOptions {
  std::vector<std::string> args;                          // argv, program path first
  std::map<std::string, std::optional<std::string>> env;  // set (value) or unset (nullopt)
  std::string input;                                      // written to stdin, then stdin is closed
  bool close_stdout_early = false;                        // close our end of stdout before writing
  std::optional<unsigned> run_as_uid;                     // drop to this uid before exec (root only)
};

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

ProcessResult run_process(const ProcessOptions& options);

}  // namespace tb::test
