#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

// Standard output pointed at a pseudo-terminal for the life of the object.
class StdoutOnTerminal {
 public:
  StdoutOnTerminal() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    saved_ = ::dup(kStdOutput);
    ::dup2(slave_, kStdOutput);
  }
  ~StdoutOnTerminal() {
    if (saved_ < 0) return;
    ::dup2(saved_, kStdOutput);
    ::close(saved_);
    ::close(slave_);
    ::close(master_);
  }
  bool opened() const { return saved_ >= 0; }
  // What the terminal received so far.
  std::string received() {
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    std::string bytes;
    char buffer[256];
    ssize_t count;
    while ((count = ::read(master_, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  int saved_ = -1;
};

TEST(TerminalTest, TitleIsAnOscSequenceOnATerminalOnly) {
  {
    StdoutOnTerminal terminal;
    if (!terminal.opened()) GTEST_SKIP() << "no pseudo-terminal on this machine";
    ASSERT_TRUE(isTerminal(kStdOutput));
    setTerminalTitle("My App \xc3\xa9");
    setTerminalTitle("evil\x1b]0;x\atitle");  // control characters cannot end it early
    EXPECT_EQ(terminal.received(), "\x1b]0;My App \xc3\xa9\a\x1b]0;evil ]0;x title\a");
  }
  ::testing::internal::CaptureStdout();
  setTerminalTitle("redirected");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(TerminalTest, ErrorsGoToStandardErrorAndTheCtrlKeyIsNeverDown) {
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(writeStandardError("line\n"));
  showMessageBox("Security Error", "text");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "line\nSecurity Error\ntext\n");
  EXPECT_FALSE(isControlKeyDown());
}

}  // namespace
}  // namespace platform
