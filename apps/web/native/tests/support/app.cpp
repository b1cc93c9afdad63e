// The test application: the real set-up hook over a temporary folder and the dispatcher over its states.

#include "support/app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/command_table.h"

namespace tb::test {

// The states are built once here by the same restart a test can call later, so a fresh app and a
// restarted one go through one path.
TestApp::TestApp(std::string server_settings) : server_settings_(std::move(server_settings)) { restart(); }

void TestApp::restart() {
  // The dispatcher was built over `states_`, so it is dropped before the registry is replaced and
  // never refers to states that are being thrown away.
  dispatcher_.reset();
  states_ = StateRegistry{};
  SetupOptions options;
  // The folder comes from `dir_`, which a restart keeps, so a restarted run reads the data,
  // keychain and clock of the previous one.
  options.data_folder = [this] { return std::optional(folder()); };
  options.keychain = keychain_;
  options.server_settings = server_settings_;
  options.clock = clock_;
  auto done = setup_app(states_, options);
  // A failed set-up is recorded but does not stop here; the dispatcher is still built so later
  // calls report their own failures.
  if (!done) ADD_FAILURE() << "set-up failed: " << app_error_message(done.error());
  dispatcher_ = std::make_unique<Dispatcher>(build_command_table(), states_, pool_);
}

CommandReply TestApp::call(const std::string& name, const std::string& args) {
  auto parsed = read_json(args);
  EXPECT_TRUE(parsed) << args;
  std::optional<CommandReply> answer;
  // `answer` is filled only when the reply callback runs before `handle_call` returns; unparsable
  // `args` are sent as an empty object after the test is marked failed.
  dispatcher_->handle_call({name, parsed ? *parsed : Json::object(), [&](CommandReply reply) { answer = reply; }});
  EXPECT_TRUE(answer) << name << " was not answered at once";
  return answer.value_or(CommandReply{CommandReply::Kind::Refused, "no answer"});
}

std::string TestApp::ok(const std::string& name, const std::string& args) {
  CommandReply reply = call(name, args);
  EXPECT_EQ(reply.kind, CommandReply::Kind::Resolved) << name << " " << args << ": " << reply.body;
  return reply.body;
}

Json TestApp::error(const std::string& name, const std::string& args) {
  CommandReply reply = call(name, args);
  EXPECT_EQ(reply.kind, CommandReply::Kind::Rejected) << name << " " << args << ": " << reply.body;
  // A rejected body that is not JSON gives an empty `Json` value.
  auto parsed = read_json(reply.body);
  return parsed ? *parsed : Json();
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace tb::test
