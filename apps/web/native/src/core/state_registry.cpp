// The registry of shared states, looked up by their parameter.

#include "core/state_registry.h"

namespace tb {

std::shared_ptr<void> StateRegistry::find(StateParam param) const {
  for (const auto& [name, state] : states_) {
    if (name == param) return state;
  }
  return nullptr;
}

void StateRegistry::put(StateParam param, std::shared_ptr<void> state) {
  for (auto& [name, held] : states_) {
    if (name == param) {
      held = std::move(state);
      return;
    }
  }
  states_.emplace_back(param, std::move(state));
}

}  // namespace tb
