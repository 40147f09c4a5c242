#include "launcher/trace_format.h"

#include <gtest/gtest.h>

namespace launcher::trace {
namespace {

TEST(TraceFormatTest, ValueTurnsTraceOnAndNamesFile) {
  struct Case {
    const char* value;
    bool on;
    bool file;
  };
  const Case cases[] = {
      {"", false, false},
      {"0", false, false},
      {"1", true, false},
      {"00", true, false},
      {"yes", true, false},
      {"/tmp/ruk.trace", true, true},
      {"logs/ruk.trace", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(requested(c.value), c.on) << c.value;
    EXPECT_EQ(namesFile(c.value), c.file) << c.value;
  }
}

TEST(TraceFormatTest, QuotesWhatCouldBeMisread) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"/usr/lib/jvm/bin/java", L"/usr/lib/jvm/bin/java"},
      {L"", L"\"\""},
      {L"/opt/My VMs/bin/java", L"\"/opt/My VMs/bin/java\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"C:\\jdk", L"\"C:\\\\jdk\""},
      {L"it's", L"\"it's\""},
      {L"two\nlines", L"\"two\\nlines\""},
      {L"tab\there", L"\"tab\\there\""},
      {L"bell\x07", L"\"bell\\x07\""},
      {L"-Dname=\u00e9t\u00e9", L"-Dname=\u00e9t\u00e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted(c.text), c.expected) << c.text;
}

TEST(TraceFormatTest, JoinsArgumentsAndFormatsOneLine) {
  EXPECT_EQ(joinedArguments({L"/jdk/bin/java", L"-classpath", L"a b.jar", L""}),
            L"/jdk/bin/java -classpath \"a b.jar\" \"\"");
  EXPECT_EQ(joinedArguments({}), L"");
  EXPECT_EQ(line("java exit code", L"3"), "ruk-trace: java exit code: 3\n");
  EXPECT_EQ(line("vm", L"\u00e9"), "ruk-trace: vm: \xc3\xa9\n");
}

}  // namespace
}  // namespace launcher::trace
