#pragma once
// The store's commands as the dispatcher runs them.

#include <utility>

#include "core/dispatcher.h"
#include "vault/store.h"
#include "vault/vault_state.h"

namespace tb {

// Adds this subsystem's rows to the command table.
void add_vault_commands(CommandTable& table);

// Writes a command's value as the JSON value it is.
struct AsJson {
  template <class T>
  [[nodiscard]] Json operator()(const T& value) const {
    return Json(value);
  }
};

// The answer of a command that needs the unlocked store: what `work` makes of it, written as JSON
// by `write`; the store's refusal (`locked`) or the work's failure otherwise.
template <class Work, class Write = AsJson>
[[nodiscard]] Result<JsonText> answer_on_unlocked_store(const CommandInput& input, Work work, Write write = {}) {
  auto store = require_unlocked(input.state<VaultState>());
  if (!store) return fail(std::move(store.error()));
  auto done = work(**store);
  if (!done) return fail(std::move(done.error()));
  return json_result(write(*done));
}

}  // namespace tb
