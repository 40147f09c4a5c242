#include "launcher/jvm/jvm_search.h"

#include <gtest/gtest.h>

#include "launcher/temp_folder_for_test.h"
#include "launcher/properties_table.h"

namespace launcher {
namespace {

class ReuseRecordedJvmTest : public testing::Test {
 protected:
  std::unique_ptr<JVM> reuse(const std::wstring& currentVm, const std::wstring& givenVm = {}) {
    PropertiesTable properties;
    if (!currentVm.empty()) properties.set(L"ruk.nl.current.vm", currentVm);
    properties.set(L"ruk.nl.valid.vm.list", L"MSJ");  // would reject every VM here
    return findJvm(properties, temp.path("app"), givenVm, LaunchSettings{});
  }
  std::wstring home(const std::unique_ptr<JVM>& vm) { return vm ? vm->home : L"(none)"; }

  TempFolderForTest temp;
};

TEST_F(ReuseRecordedJvmTest, TakesTheRecordedVm) {
  temp.file("jdk/bin/java");
  temp.file("app/vm/bin/java");
  temp.file("start/vm/bin/java");
  // Absolute, and relative to the properties file's folder (not to the
  // directory the launcher started in).
  EXPECT_EQ(home(reuse(temp.path("jdk/bin/java"))), temp.path("jdk"));
  EXPECT_EQ(home(reuse(L"vm/bin/java")), temp.path("app/vm"));
  EXPECT_EQ(home(reuse(L"vm\\bin\\java")), temp.path("app/vm"));
  EXPECT_EQ(dynamic_cast<J2VM*>(reuse(L"vm/bin/java").get()) != nullptr, true);
}

TEST_F(ReuseRecordedJvmTest, GivenVmComesFirst) {
  temp.file("jdk/bin/java");
  temp.file("other/bin/java");
  temp.file("empty/bin/java", "");
  EXPECT_EQ(home(reuse(temp.path("jdk/bin/java"), temp.path("other/bin/java"))), temp.path("other"));
  EXPECT_EQ(home(reuse(L"", temp.path("other/bin/java"))), temp.path("other"));
  // An empty file given is passed over for the recorded VM.
  EXPECT_EQ(home(reuse(temp.path("jdk/bin/java"), temp.path("empty/bin/java"))), temp.path("jdk"));
}

TEST_F(ReuseRecordedJvmTest, NothingToReuse) {
  temp.folder("jdk/bin");
  EXPECT_EQ(reuse(L""), nullptr);
  EXPECT_EQ(reuse(temp.path("missing/bin/java")), nullptr);
  EXPECT_EQ(reuse(temp.path("jdk/bin")), nullptr);  // a folder
  EXPECT_EQ(reuse(L"", temp.path("missing")), nullptr);
}

}  // namespace
}  // namespace launcher
