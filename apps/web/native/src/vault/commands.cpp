#include "vault/commands.h"

#include "vault/export.h"
#include "vault/passcode.h"
#include "vault/records.h"
#include "vault/status.h"
#include "vault/store.h"

namespace tb {

namespace {
Result<JsonText> null_result(Result<void> done) {
  if (!done) return fail(std::move(done.error()));
  return json_result(Json(nullptr));
}
}  // namespace

Result<JsonText> profile_save_command(const CommandInput& input) {
  return null_result(profile_save(input.state<VaultState>(), input.text("name")));
}

Result<JsonText> lock_command(const CommandInput& input) {
  lock_vault(input.state<VaultState>());
  return json_result(Json(nullptr));
}

Result<JsonText> unlock_command(const CommandInput& input) {
  return null_result(unlock_vault(input.state<VaultState>(), input.text("passcode")));
}

Result<JsonText> passcode_set_command(const CommandInput& input) {
  return null_result(set_passcode(input.state<VaultState>(), input.optional_text("passcode")));
}

Result<JsonText> records_all_command(const CommandInput& input) {
  auto handle = require_unlocked(input.state<VaultState>());
  if (!handle) return fail(std::move(handle.error()));
  return records_array_text(**handle, input.text("resource"));
}

Result<JsonText> records_put_command(const CommandInput& input) {
  auto handle = require_unlocked(input.state<VaultState>());
  if (!handle) return fail(std::move(handle.error()));
  auto written = put_records(**handle, input.text("resource"), input.records("records"));
  if (!written) return fail(std::move(written.error()));
  return json_result(Json(*written));
}

Result<JsonText> records_delete_command(const CommandInput& input) {
  auto handle = require_unlocked(input.state<VaultState>());
  if (!handle) return fail(std::move(handle.error()));
  auto deleted = delete_record(**handle, input.text("resource"), input.text("id"));
  if (!deleted) return fail(std::move(deleted.error()));
  return json_result(Json(*deleted));
}

void add_vault_commands(CommandTable& table) {
  constexpr StateParam vault = VaultState::kParam;
  using enum ArgKind;
  table.push_back({"profile_save", {vault}, {{"name", Text}}, CommandRuns::Main, profile_save_command});
  table.push_back({"lock", {vault}, {}, CommandRuns::Main, lock_command});
  table.push_back({"unlock", {vault}, {{"passcode", Text}}, CommandRuns::Main, unlock_command});
  table.push_back({"passcode_set", {vault}, {{"passcode", OptionalText}}, CommandRuns::Main, passcode_set_command});
  table.push_back(
      {"records_all", {vault}, {{"resource", Text}}, CommandRuns::Main, records_all_command, RecordUse::LargeRead});
  table.push_back({"records_put",
                   {vault},
                   {{"resource", Text}, {"records", Records}},
                   CommandRuns::Main,
                   records_put_command,
                   RecordUse::Writes});
  table.push_back({"records_delete",
                   {vault},
                   {{"resource", Text}, {"id", Text}},
                   CommandRuns::Main,
                   records_delete_command,
                   RecordUse::Writes});
  table.push_back(
      {"export_save", {vault}, {{"name", Text}, {"content", Text}}, CommandRuns::Main, export_save_command});
}

}  // namespace tb
