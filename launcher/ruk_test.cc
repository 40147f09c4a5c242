#include "launcher/ruk.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(RukTest, VmArgumentFollowsTheFirstRukVm) {
  struct Case {
    std::vector<std::wstring> arguments;
    const wchar_t* vm;
  };
  const Case cases[] = {
      {{L"app"}, L""},
      {{L"app", L"RUK_VM", L"/jdk/bin/java", L"RUK_VM", L"/other"}, L"/jdk/bin/java"},
      {{L"app", L"x", L"RUK_VM"}, L""},
      {{L"app", L"ruk_vm", L"/jdk/bin/java"}, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(vmArgument(c.arguments), c.vm);
}

TEST(RukTest, TheLastArgumentDecidesSilentMode) {
  struct Case {
    bool fromProperty;
    std::vector<std::string> argv;
    bool silent;
  };
  const Case cases[] = {
      {false, {"app", "silent"}, true},
      {false, {"app", "SILENT"}, true},
      {false, {"app", "silent", "x"}, false},
      {true, {"app", "x"}, false},
      {true, {"app"}, true},
      {false, {"app"}, false},
      {false, {"app", "x", "Silent"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(silentAfterArguments(c.fromProperty, c.argv), c.silent) << c.argv.size();
}

}  // namespace
}  // namespace launcher
