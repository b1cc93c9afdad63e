// The entry: choosing the mode, and assistant mode's line loop over standard input and output.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <future>
#include <thread>
#include <utility>

#include "app/entry.h"
#include "core/json.h"
#include "mcp/stdio_transport.h"
#include "platform/files.h"
#include "support/cases.h"
#include "support/process.h"

namespace tb {
namespace {

using test::ProcessOptions;
using test::run_process;

// The echo program answers {"dir":...,"line":...}; this pulls out the lines it was given.
std::vector<std::string> echoed_lines(const std::string& out) {
  // Splits the output at line feeds, parses each line as JSON and keeps its "line" field; a
  // trailing fragment without a line feed is reported as a failure and dropped.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t lf = out.find('\n', start);
    EXPECT_NE(lf, std::string::npos) << "every answer ends with a line feed";
    if (lf == std::string::npos) break;
    auto value = read_json(std::string_view(out).substr(start, lf - start));
    EXPECT_TRUE(value.has_value());
    if (value) lines.push_back(value->at("line").get<std::string>());
    start = lf + 1;
  }
  return lines;
}

// Runs the echo program in assistant mode with HOME set to a fixed folder and XDG_DATA_HOME given
// no value, so the expected data folder is derived from HOME.
ProcessOptions echo_run(std::string input) {
  ProcessOptions options;
  options.args = {TB_LINE_LOOP_ECHO, "--mcp"};
  options.env = {{"HOME", "/home/tester"}, {"XDG_DATA_HOME", std::nullopt}};
  options.input = std::move(input);
  return options;
}

// The echo program's handler, for the loop run in process.
std::optional<Json> echo(const std::filesystem::path& dir, std::string_view line) {
  // Lines starting with "quiet" get no answer, as a notification would; every other line is echoed
  // together with the data folder.
  if (line.starts_with("quiet")) return std::nullopt;
  return Json{{"dir", dir.string()}, {"line", std::string(line)}};
}

// Runs the line loop in this process over `input` (a file in memory, so any size fits without a
// writer thread) and returns what it wrote.
std::string loop_output(const std::string& input) {
  // Both ends are in-memory files. The input is written whole, then rewound so the loop reads it
  // from the start.
  int in = ::memfd_create("input", MFD_CLOEXEC);
  int out = ::memfd_create("output", MFD_CLOEXEC);
  EXPECT_TRUE(write_all(in, input));
  ::lseek(in, 0, SEEK_SET);
  run_line_loop(in, out, "/home/tester/.local/share/com.vornhelm.tallybrook", echo);
  // After the loop, the output's offset equals the number of bytes written, so exactly that many
  // bytes are read back from offset 0.
  std::string written(static_cast<std::size_t>(::lseek(out, 0, SEEK_CUR)), '\0');
  EXPECT_EQ(::pread(out, written.data(), written.size(), 0), static_cast<ssize_t>(written.size()));
  ::close(in);
  ::close(out);
  return written;
}

struct LoopCase {
  const char* label;
  std::string input;
  std::vector<std::string> handled;
};

class LineLoop : public ::testing::TestWithParam<LoopCase> {};

// The output is decoded back into the lines the handler saw, in order.
TEST_P(LineLoop, PassesEachNonBlankLineWithoutItsTerminator) {
  EXPECT_EQ(echoed_lines(loop_output(GetParam().input)), GetParam().handled);
}

// Only lines that are entirely white space, Unicode spaces included, are skipped, and kept lines
// are not trimmed. One CR is removed, and only when it comes directly before LF. A last line
// without LF still counts. Any invalid UTF-8 (a stray byte, an overlong form, a surrogate, a value
// above U+10FFFF or a cut-short sequence) ends the loop after the earlier answers, so later lines
// are never handled. A 200000-byte line passes whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineLoop,
    ::testing::Values(LoopCase{"blank_lines_skipped", "\n  \t \n\r\n{\"a\":1}\n", {"{\"a\":1}"}},
                      LoopCase{"unicode_blank_skipped", "\u00a0\u2003\u3000\n x \n", {" x "}},
                      LoopCase{"spaces_kept", "  {\"a\":1}  \n", {"  {\"a\":1}  "}},
                      LoopCase{"crlf_removed", "one\r\ntwo\n", {"one", "two"}},
                      LoopCase{"lone_cr_kept", "one\rtwo\n", {"one\rtwo"}},
                      LoopCase{"cr_before_end_kept", "one\r", {"one\r"}},
                      LoopCase{"cr_cr_lf_keeps_one", "one\r\r\n", {"one\r"}},
                      LoopCase{"last_line_without_lf", "first\nlast", {"first", "last"}},
                      LoopCase{"notification_gets_no_line", "quiet please\nloud\n", {"loud"}},
                      LoopCase{"invalid_utf8_ends_after_earlier_answers", "a\nb\xff\nc\n", {"a"}},
                      LoopCase{"overlong_utf8_ends", "a\n\xc0\xaf\nc\n", {"a"}},
                      LoopCase{"surrogate_utf8_ends", "a\n\xed\xa0\x80\nc\n", {"a"}},
                      LoopCase{"beyond_unicode_utf8_ends", "a\n\xf4\x90\x80\x80\nc\n", {"a"}},
                      LoopCase{"cut_short_utf8_ends", "a\n\xe2\x82\nc\n", {"a"}},
                      LoopCase{"long_line", std::string(200000, 'x') + "\n", {std::string(200000, 'x')}},
                      LoopCase{"empty_input", "", {}}),
    test::LabelOf());

TEST(LineLoop, ClosedStdoutDoesNotStopTheLoop) {
  // With the reader of its output gone, every write fails; the program must still read all of
  // its input and end normally (it ignores SIGPIPE), not die of the broken pipe.
  ProcessOptions options = echo_run("one\ntwo\nthree\n");
  // Status 0 below means the program ran through all its input after its writes began failing.
  options.close_stdout_early = true;
  auto result = run_process(options);
  EXPECT_EQ(result.status, 0);
}

// The real entry in a process of its own: assistant mode answers from the app data folder.
TEST(LineLoop, AnswersGoToTheAppDataFolder) {
  // Because echo_run sets HOME, the one answer names the app folder under HOME's .local/share, and
  // nothing is written to standard error.
  auto result = run_process(echo_run("x\n"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  auto value = read_json(result.out.substr(0, result.out.find('\n')));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->at("dir"), "/home/tester/.local/share/com.vornhelm.tallybrook");
}

// How standard input ends after "first\n" and an unfinished "last": only the end of input (or a
// closed descriptor, which counts as one) lets the unfinished line through.
enum class InputEnd { EndOfInput, ClosedDescriptor, ConnectionReset };

struct InputEndCase {
  const char* label;
  InputEnd end;
  std::vector<std::string> handled;
};

class InputEnding : public ::testing::TestWithParam<InputEndCase> {};

// A connected loopback TCP pair: {the loop's end, the writer's end}.
std::pair<int, int> tcp_pair() {
  // Binding loopback with port 0 lets the system pick a free port, which getsockname reads back
  // before the writer connects.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  EXPECT_EQ(::listen(listener, 1), 0);
  EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  int writer = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(::connect(writer, reinterpret_cast<sockaddr*>(&address), size), 0);
  // The listener is only needed for this one connection, so it is closed once the connection is
  // accepted.
  int reader = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  return {reader, writer};
}

// The whole input is sent before the loop starts. The handler signals after the first line, and
// only then is the input ended in the chosen way.
TEST_P(InputEnding, AnUnfinishedLastLineIsHandledOnlyAtTheEndOfInput) {
  const InputEndCase& c = GetParam();
  auto [reader, writer] = tcp_pair();
  const std::string input = "first\nlast";
  ASSERT_EQ(::write(writer, input.data(), input.size()), static_cast<ssize_t>(input.size()));

  std::vector<std::string> handled;
  std::promise<void> first_handled;
  McpMessageHandler handler = [&](const std::filesystem::path&, std::string_view line) -> std::optional<Json> {
    handled.emplace_back(line);
    if (handled.size() == 1) {
      // In the closed-descriptor case the loop's own descriptor is closed from inside the handler,
      // so the loop's next read fails on a closed descriptor, which must count as the end of
      // input.
      if (c.end == InputEnd::ClosedDescriptor) ::close(reader);
      first_handled.set_value();
    }
    return std::nullopt;
  };
  int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::thread loop([&] { run_line_loop(reader, out, "/tmp", handler); });
  // Waiting here makes the ending come after "first" has been handled and after "last" has already
  // been sent.
  first_handled.get_future().wait();
  switch (c.end) {
    case InputEnd::EndOfInput: ::shutdown(writer, SHUT_WR); break;
    case InputEnd::ClosedDescriptor: break;
    case InputEnd::ConnectionReset: {
      linger abort_at_close{1, 0};  // closing sends a reset instead of the end of the stream
      ::setsockopt(writer, SOL_SOCKET, SO_LINGER, &abort_at_close, sizeof abort_at_close);
      ::close(std::exchange(writer, -1));
      break;
    }
  }
  loop.join();
  EXPECT_EQ(handled, c.handled);
  if (writer >= 0) ::close(writer);
  // In the closed-descriptor case the handler has already closed the reader.
  if (c.end != InputEnd::ClosedDescriptor) ::close(reader);
  ::close(out);
}

INSTANTIATE_TEST_SUITE_P(Ends, InputEnding,
                         ::testing::Values(InputEndCase{"end_of_input", InputEnd::EndOfInput, {"first", "last"}},
                                           InputEndCase{
                                               "closed_descriptor", InputEnd::ClosedDescriptor, {"first", "last"}},
                                           InputEndCase{"connection_reset", InputEnd::ConnectionReset, {"first"}}),
                         test::LabelOf());

struct ModeCase {
  const char* label;
  std::vector<std::string> args;
  bool assistant;
};

class ModeSelection : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeSelection, OnlyTheExactWordSelectsAssistantMode) {
  // Builds a null-terminated argv with the program name first, the layout run_app and
  // wants_assistant_mode take.
  std::vector<std::string> args = {"tallybrook"};
  for (const auto& a : GetParam().args) args.push_back(a);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::filesystem::path> assisted;
  EntryPoints entry;
  // The assistant entry records the folder it was given and the window entry returns 7, so the
  // status shows which mode ran.
  entry.run_assistant = [&](const std::filesystem::path& dir) { assisted.push_back(dir); };
  entry.run_window = [](int, char**) { return 7; };
  // The first function knows only HOME; the second always returns no value.
  const SystemLookup lookup{[](const char* name) -> std::optional<std::string> {
                              if (std::string_view(name) == "HOME") return "/home/tester";
                              return std::nullopt;
                            },
                            [] { return std::optional<std::string>(); }};
  entry.lookup = &lookup;

  int status = run_app(static_cast<int>(args.size()), argv.data(), entry);
  // wants_assistant_mode must agree with the mode run_app chose.
  EXPECT_EQ(wants_assistant_mode(static_cast<int>(args.size()), argv.data()), GetParam().assistant);
  if (GetParam().assistant) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(assisted, std::vector<std::filesystem::path>{"/home/tester/.local/share/com.vornhelm.tallybrook"});
  } else {
    EXPECT_EQ(status, 7);  // window mode's own status
    EXPECT_TRUE(assisted.empty());
  }
}

// The flag may appear anywhere among the arguments, but only as the exact word: capitals, an
// attached value, a single dash or a trailing space do not count.
INSTANTIATE_TEST_SUITE_P(
    Args, ModeSelection,
    ::testing::Values(ModeCase{"first", {"--mcp", "a", "b"}, true}, ModeCase{"last", {"a", "b", "--mcp"}, true},
                      ModeCase{"among_others", {"-v", "--mcp", "--x=1"}, true}, ModeCase{"none", {}, false},
                      ModeCase{"capitals", {"--MCP"}, false}, ModeCase{"with_value", {"--mcp=1"}, false},
                      ModeCase{"single_dash", {"-mcp"}, false}, ModeCase{"with_space", {"--mcp "}, false}),
    test::LabelOf());

// The real entry in a process of its own: without the word, window mode runs and nothing is read.
TEST(WindowMode, WithoutTheWordTheWindowRuns) {
  // Same input as the assistant runs, but --MCP is not the exact word, so the program's window
  // mode runs and nothing is written to standard output.
  ProcessOptions options = echo_run("x\n");
  options.args = {TB_LINE_LOOP_ECHO, "--MCP"};
  auto result = run_process(options);
  EXPECT_EQ(result.status, 7);  // the echo program's window mode
  EXPECT_EQ(result.out, "");
}

TEST(AssistantMode, WithoutAnyHomeFolderExitsWithStatusOne) {
  // Running as an unknown uid needs root. With HOME unset and no passwd entry for uid 54321, no
  // data folder can be found, so the program must exit with status 1, write one line to standard
  // error and give no answers.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user the user database does not know";
  ProcessOptions options = echo_run("x\n");
  options.env = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};
  options.run_as_uid = 54321;  // no passwd entry
  auto result = run_process(options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Tallybrook MCP: couldn't find the app data folder.\n");
  EXPECT_EQ(result.out, "");
}

// An empty HOME does not count as a home folder. The folder comes from the user database instead,
// and the one input line is still answered.
TEST(AssistantMode, EmptyHomeFallsBackToTheUserDatabase) {
  ProcessOptions options = echo_run("x\n");
  options.env = {{"HOME", ""}, {"XDG_DATA_HOME", std::nullopt}};
  auto result = run_process(options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(echoed_lines(result.out).size(), 1u);
}

}  // namespace
}  // namespace tb
