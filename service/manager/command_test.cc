#include "service/manager/command.h"

#include <gtest/gtest.h>

namespace ksvmanager {
namespace {

TEST(CommandTest, SplitsWordsWithQuotes) {
  EXPECT_EQ(splitWords("  call echo \"a b\" \"say \\\"hi\\\"\" c:\\\\d "),
            (std::vector<std::string>{"call", "echo", "a b", "say \"hi\"", "c:\\\\d"}));
  EXPECT_EQ(splitWords("echo \"\""), (std::vector<std::string>{"echo", ""}));
  EXPECT_THROW(splitWords("echo \"open"), CommandError);
}

TEST(CommandTest, ParsesEachCommand) {
  EXPECT_FALSE(parseCommand(""));
  EXPECT_FALSE(parseCommand("   # a comment"));

  const Command call = *parseCommand("call echo hello world");
  EXPECT_EQ(call.kind, CommandKind::kCall);
  EXPECT_EQ(call.operation, "echo");
  EXPECT_EQ(call.arguments, (std::vector<std::string>{"hello", "world"}));

  EXPECT_FALSE(parseCommand("done rollback")->commit);
  EXPECT_TRUE(parseCommand("done")->commit);

  const Command cycle = *parseCommand("cycle 3 echo hi");
  EXPECT_EQ(cycle.number, 3);
  EXPECT_EQ(cycle.operation, "echo");
  EXPECT_EQ(cycle.arguments, std::vector<std::string>{"hi"});
  const Command plainCycle = *parseCommand("cycle");
  EXPECT_EQ(plainCycle.number, 1);
  EXPECT_TRUE(plainCycle.operation.empty());

  EXPECT_EQ(parseCommand("loglevel 3")->number, 3);
  const Command waitLog = *parseCommand("wait log Request 1 done");
  EXPECT_EQ(waitLog.target, WaitTarget::kLog);
  EXPECT_EQ(waitLog.text, "Request 1 done");
  EXPECT_EQ(parseCommand("wait exit")->target, WaitTarget::kExit);
  EXPECT_EQ(parseCommand("echo two  words")->text, "two words");
}

TEST(CommandTest, RejectsMalformedCommands) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"launch", "unknown command \"launch\""},
      {"new now", "new: expected 0 arguments, got 1"},
      {"call", "call: expected at least 1 arguments, got 0"},
      {"done maybe", "done: expected commit or rollback, got \"maybe\""},
      {"loglevel high", "expected a log level, got \"high\""},
      {"loglevel", "loglevel: expected 1 arguments, got 0"},
      {"sleep -5", "sleep: milliseconds must not be negative"},
      {"cycle 2x", "expected a cycle count, got \"2x\""},
      {"wait forever", "wait: expected registered, ready, exit or log, got \"forever\""},
      {"wait log", "wait: expected at least 2 arguments, got 1"},
      {"wait ready now", "wait: expected 1 arguments, got 2"},
  };
  for (const Case& c : cases) {
    try {
      parseCommand(c.line);
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const CommandError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.line;
    }
  }
}

}  // namespace
}  // namespace ksvmanager
