// The command bridge: tagged replies, answers on the main loop, and large reads beside other calls.

#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/dispatcher.h"
#include "core/task_runner.h"
#include "shell/bridge.h"
#include "support/cases.h"

namespace tb {
namespace {

TEST(BridgeReply, EachKindHasItsOwnTag) {
  EXPECT_EQ(tagged_reply({CommandReply::Kind::Resolved, "{\"a\":1}"}), "R{\"a\":1}");
  EXPECT_EQ(tagged_reply({CommandReply::Kind::Rejected, "{\"code\":\"x\"}"}), "E{\"code\":\"x\"}");
  EXPECT_EQ(tagged_reply({CommandReply::Kind::Refused, "no such command"}), "Tno such command");
  EXPECT_EQ(tagged_reply({CommandReply::Kind::Resolved, ""}), "R");
}

// A dispatcher over two echo commands, one on the main thread and one as a task, and a failing
// command; replies are collected from the GLib main loop of this thread.
class BridgeLoop : public ::testing::Test {
 protected:
  BridgeLoop() : dispatcher_(table(), states_, pool_) {}

  static CommandTable table() {
    auto echo = [](const CommandInput& in) { return json_result(Json{{"text", in.text("text")}}); };
    CommandTable t;
    t.push_back({"echo_main", {}, {{"text", ArgKind::Text}}, CommandRuns::Main, echo});
    t.push_back({"echo_task", {}, {{"text", ArgKind::Text}}, CommandRuns::Task, echo});
    t.push_back({"fails", {}, {}, CommandRuns::Main, [](const CommandInput&) -> Result<JsonText> {
                   return fail(AppError::invalid("Nope."));
                 }});
    return t;
  }

  DeliverFn collect() {
    return [this](std::string tagged) {
      replies_.push_back(std::move(tagged));
      threads_.push_back(std::this_thread::get_id());
    };
  }

  // Runs the main loop until `count` replies have arrived (or ten seconds pass).
  void pump(std::size_t count) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (replies_.size() < count && std::chrono::steady_clock::now() < until) {
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  StateRegistry states_;
  Dispatcher dispatcher_;
  WorkerPool pool_{2};
  std::vector<std::string> replies_;
  std::vector<std::thread::id> threads_;
};

TEST_F(BridgeLoop, EveryReplyArrivesOnTheMainLoopThread) {
  serve_bridge_message(dispatcher_, R"({"name":"echo_task","args":"{\"text\":\"from a worker\"}"})", collect());
  serve_bridge_message(dispatcher_, R"({"name":"echo_main","args":"{\"text\":\"inline\"}"})", collect());
  // Even the main-thread command answers through the loop, not from inside the call.
  EXPECT_TRUE(replies_.empty());
  pump(2);
  ASSERT_EQ(replies_.size(), 2u);
  EXPECT_NE(std::find(replies_.begin(), replies_.end(), R"(R{"text":"from a worker"})"), replies_.end());
  EXPECT_NE(std::find(replies_.begin(), replies_.end(), R"(R{"text":"inline"})"), replies_.end());
  for (auto id : threads_) EXPECT_EQ(id, std::this_thread::get_id());
}

struct MessageCase {
  std::string label;
  std::string message;
  char tag;
  std::string body_part;
};

class BridgeMessage : public BridgeLoop, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(BridgeMessage, AnswersWithTheRightTag) {
  const auto& c = GetParam();
  serve_bridge_message(dispatcher_, c.message, collect());
  pump(1);
  ASSERT_EQ(replies_.size(), 1u);
  EXPECT_EQ(replies_[0].front(), c.tag) << replies_[0];
  EXPECT_NE(replies_[0].find(c.body_part), std::string::npos) << replies_[0];
}

INSTANTIATE_TEST_SUITE_P(
    Messages, BridgeMessage,
    ::testing::Values(
        MessageCase{"CommandErrorObject", R"({"name":"fails","args":"{}"})", 'E', R"("code":"invalid")"},
        MessageCase{"UnknownCommand", R"({"name":"Echo_main","args":"{}"})", 'T', "not found"},
        MessageCase{"MissingArgument", R"({"name":"echo_main","args":"{}"})", 'T', "text"},
        MessageCase{"ArgsNotJson", R"({"name":"echo_main","args":"{text"})", 'T', "invalid args"},
        MessageCase{"ArgsAbsentMeansNone", R"({"name":"fails"})", 'E', "Nope."},
        MessageCase{"ArgsAsObjectNotText", R"({"name":"fails","args":{}})", 'T', "bridge takes"},
        MessageCase{"MessageNotJson", "echo_main", 'T', "bridge takes"},
        MessageCase{"NameMissing", R"({"args":"{}"})", 'T', "bridge takes"},
        MessageCase{"TaskRefusalComesFromTheTask", R"({"name":"echo_task","args":"{\"text\":5}"})", 'T',
                    "expected a string"},
        // The name is looked at before the arguments are read.
        MessageCase{"UnknownNameWithUnparsableArgs", R"({"name":"nope","args":"{text"})", 'T', "not found"},
        MessageCase{"UnknownNameWithArgsNotAnObject", R"({"name":"nope","args":"5"})", 'T', "not found"},
        // Arguments that are not one object are refused, not taken as none.
        MessageCase{"ArgsArray", R"({"name":"fails","args":"[1]"})", 'T', "one JSON object"},
        MessageCase{"ArgsNull", R"({"name":"fails","args":"null"})", 'T', "one JSON object"},
        MessageCase{"ArgsNumber", R"({"name":"fails","args":"5"})", 'T', "one JSON object"},
        MessageCase{"ArgsText", R"({"name":"fails","args":"\"{}\""})", 'T', "one JSON object"},
        MessageCase{"ArgsBlankMeansNone", R"({"name":"fails","args":" \n"})", 'E', "Nope."},
        // A NUL byte does not end the text: what follows it is refused like any other.
        MessageCase{"NulAfterMessage", std::string(R"({"name":"fails","args":"{}"})") + '\0' + "junk", 'T',
                    "bridge takes"},
        MessageCase{"NulAfterArgs", R"({"name":"fails","args":"{}\u0000{\"x\":1}"})", 'T', "invalid args"}),
    test::LabelOf());

TEST_F(BridgeLoop, ConcurrentTaskCallsAreEachAnsweredOnce) {
  constexpr int kCalls = 20;
  for (int i = 0; i < kCalls; ++i) {
    serve_bridge_call(dispatcher_, "echo_task", R"({"text":")" + std::to_string(i) + "\"}", collect());
  }
  pump(kCalls);
  // Let any stray second answer arrive before counting.
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  std::sort(replies_.begin(), replies_.end());
  EXPECT_EQ(std::adjacent_find(replies_.begin(), replies_.end()), replies_.end());
  EXPECT_EQ(replies_.size(), static_cast<std::size_t>(kCalls));
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// A read that takes as long as the test says, beside a small command and two writes: the read is
// answered off the main loop, so the others are answered while it runs, the writes in order.
class ReadBesideOthers : public ::testing::Test {
 protected:
  ReadBesideOthers() : dispatcher_(table(), states_, pool_) {}

  CommandTable table() {
    CommandTable t;
    t.push_back({"records_all",
                 {},
                 {{"resource", ArgKind::Text}},
                 CommandRuns::Main,
                 [this](const CommandInput& in) -> Result<JsonText> {
                   read_started_.set_value();
                   finish_read_.wait();
                   return json_result(Json::array({in.text("resource")}));
                 },
                 RecordUse::LargeRead});
    t.push_back({"records_put",
                 {},
                 {{"resource", ArgKind::Text}},
                 CommandRuns::Main,
                 [](const CommandInput& in) { return json_result(Json(in.text("resource"))); },
                 RecordUse::Writes});
    return t;
  }

  DeliverFn collect() {
    return [this](std::string tagged) { replies_.push_back(std::move(tagged)); };
  }

  void pump_until(std::size_t count) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (replies_.size() < count && std::chrono::steady_clock::now() < until) {
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::promise<void> read_started_;
  std::promise<void> release_read_;
  std::shared_future<void> finish_read_{release_read_.get_future().share()};
  StateRegistry states_;
  Dispatcher dispatcher_;
  WorkerPool pool_{2};
  std::vector<std::string> replies_;
};

TEST_F(ReadBesideOthers, SmallCallsAndWritesAreAnsweredWhileALargeReadRuns) {
  EXPECT_TRUE(answered_off_main_loop(*dispatcher_.find("records_all")));
  EXPECT_FALSE(answered_off_main_loop(*dispatcher_.find("records_put")));
  serve_bridge_call(dispatcher_, pool_, "records_all", R"({"resource":"transactions"})", collect());
  read_started_.get_future().wait();
  serve_bridge_call(dispatcher_, pool_, "records_put", R"({"resource":"first"})", collect());
  serve_bridge_call(dispatcher_, pool_, "records_put", R"({"resource":"second"})", collect());
  pump_until(2);
  EXPECT_EQ(replies_, (std::vector<std::string>{R"(R"first")", R"(R"second")"}));

  release_read_.set_value();
  pump_until(3);
  ASSERT_EQ(replies_.size(), 3u);
  EXPECT_EQ(replies_[2], R"(R["transactions"])");
}

}  // namespace
}  // namespace tb
