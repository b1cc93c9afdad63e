// The store's rows of the command table: profile, lock, passcode, records and export.

#include "vault/commands.h"

#include "vault/export.h"
#include "vault/passcode.h"
#include "vault/records.h"
#include "vault/status.h"
#include "vault/store.h"

namespace tb {

namespace {

// Each handler reads its arguments by the names declared for it in the row added in
// add_vault_commands; the two must match.
Result<JsonText> profile_save_command(const CommandInput& input) {
  return null_result(profile_save(input.state<VaultState>(), input.text("name")));
}

Result<JsonText> lock_command(const CommandInput& input) {
  // Locking has no failure to report, so the answer is always null.
  lock_vault(input.state<VaultState>());
  return null_result({});
}

Result<JsonText> unlock_command(const CommandInput& input) {
  return null_result(unlock_vault(input.state<VaultState>(), input.text("passcode")));
}

Result<JsonText> passcode_set_command(const CommandInput& input) {
  // The passcode is optional text; what an absent value means is decided by set_passcode.
  return null_result(set_passcode(input.state<VaultState>(), input.optional_text("passcode")));
}

Result<JsonText> records_all_command(const CommandInput& input) {
  auto handle = require_unlocked(input.state<VaultState>());
  if (!handle) return fail(std::move(handle.error()));
  // records_array_text already produces JSON text, so this handler checks the lock itself instead
  // of going through answer_on_unlocked_store.
  return records_array_text(**handle, input.text("resource"));
}

Result<JsonText> records_put_command(const CommandInput& input) {
  // The lambda captures input by reference; answer_on_unlocked_store calls it before returning,
  // and answers the store's refusal when it is locked.
  return answer_on_unlocked_store(
      input, [&](StoreHandle& store) { return put_records(store, input.text("resource"), input.records("records")); });
}

Result<JsonText> records_delete_command(const CommandInput& input) {
  return answer_on_unlocked_store(
      input, [&](StoreHandle& store) { return delete_record(store, input.text("resource"), input.text("id")); });
}

}  // namespace

void add_vault_commands(CommandTable& table) {
  constexpr StateParam vault = VaultState::kParam;
  using enum ArgKind;
  table.push_back({"profile_save", {vault}, {{"name", Text}}, CommandRuns::Main, profile_save_command});
  table.push_back({"lock", {vault}, {}, CommandRuns::Main, lock_command});
  table.push_back({"unlock", {vault}, {{"passcode", Text}}, CommandRuns::Main, unlock_command});
  table.push_back({"passcode_set", {vault}, {{"passcode", OptionalText}}, CommandRuns::Main, passcode_set_command});
  // The last field marks how a command uses records; rows without it keep the field's default.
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
  // export_save_command comes from vault/export and checks the unlocked store inside export_save.
  table.push_back(
      {"export_save", {vault}, {{"name", Text}, {"content", Text}}, CommandRuns::Main, export_save_command});
}

}  // namespace tb
