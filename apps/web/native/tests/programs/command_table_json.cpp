// Prints the application's command table as JSON, one command to a line: each command's name,
// its arguments in the order they are taken with their kinds, where it runs and what it does to
// the records. The front end's test holds its own table (src/data/commands.ts) against it.

#include <cstdio>
#include <string>

#include "app/command_table.h"
#include "core/json.h"

namespace {

const char* kind_name(tb::ArgKind kind) {
  switch (kind) {
    case tb::ArgKind::Text: return "text";
    case tb::ArgKind::OptionalText: return "optionalText";
    case tb::ArgKind::Array: return "array";
    case tb::ArgKind::Records: return "records";
  }
  return "?";
}

const char* records_name(tb::RecordUse use) {
  switch (use) {
    case tb::RecordUse::None: return "none";
    case tb::RecordUse::Writes: return "writes";
    case tb::RecordUse::LargeRead: return "largeRead";
  }
  return "?";
}

}  // namespace

int main() {
  const tb::CommandTable table = tb::build_command_table();
  std::string out = "[\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const tb::CommandSpec& row = table[i];
    tb::OrderedJson args = tb::OrderedJson::array();
    for (const tb::ArgSpec& arg : row.args)
      args.push_back(tb::OrderedJson::array({std::string(arg.name), kind_name(arg.kind)}));
    tb::OrderedJson line = {{"name", row.name},
                            {"args", std::move(args)},
                            {"runs", row.runs == tb::CommandRuns::Main ? "main" : "task"},
                            {"records", records_name(row.records)}};
    out.append(tb::to_json_text(line)).append(i + 1 < table.size() ? ",\n" : "\n");
  }
  out.append("]\n");
  return std::fputs(out.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
