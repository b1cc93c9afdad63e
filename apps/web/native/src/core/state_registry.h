#pragma once
// The shared states that the set-up hook registers and the commands take by name.
//
// The registry is filled once on the main thread before the first command is served and is
// only read afterwards, so it needs no mutex of its own. Each state is declared beside its
// subsystem with the mutexes that guard its mutable parts, and names its command parameter in
// `kParam`; the ground knows none of them. No mutex is held across a wait for the network.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace tb {

// A command's state parameter: the name a state registers under and a command row asks for.
struct StateParam {
  std::string_view name;
  friend bool operator==(StateParam, StateParam) = default;
};

// The registered states by parameter; each state type `S` names its own in `S::kParam`.
class StateRegistry {
 public:
  // Registers `state` under its type's parameter, replacing one registered before.
  template <class State>
  void put(std::shared_ptr<State> state) {
    put(State::kParam, std::shared_ptr<void>(std::move(state)));
  }

  // The state of that type; empty when it is not registered.
  template <class State>
  [[nodiscard]] std::shared_ptr<State> get() const {
    return std::static_pointer_cast<State>(find(State::kParam));
  }

  // The state registered under `param`; empty when there is none.
  [[nodiscard]] std::shared_ptr<void> find(StateParam param) const;

  void put(StateParam param, std::shared_ptr<void> state);

 private:
  std::vector<std::pair<StateParam, std::shared_ptr<void>>> states_;
};

}  // namespace tb
