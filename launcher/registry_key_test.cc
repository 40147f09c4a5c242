/*
 * Checks RegistryKey, path expansion and root parsing against an in-memory registry rather than
 * the machine's own. SetUp parses a .reg text into a store and installs it as the process-wide
 * instance, and TearDown replaces it again. The keys sit mostly under Wow6432Node, the 32-bit view
 * that RegistryKey reads by default, so the tests can tell the two views apart. Failures are
 * compared as one string holding message and path.
 */
#include "launcher/registry_key.h"

#include <gtest/gtest.h>

#include "platform/registry_store.h"

namespace launcher {
namespace {

class RegistryKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    // 300 characters take 600 bytes as UTF-16 and the terminator two more, which puts the value
    // over the 512-byte limit.
    const std::string longValue(300, 'x');
    // Vendor exists only in the 32-bit view. Other exists in both, but its subkey 64only lies
    // outside Wow6432Node, so finding it proves which view was read.
    platform::RegistryStore::replaceInstance(platform::RegistryStore::parse(
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor\\1.6]\n"
        "\"Home\"=\"C:\\\\Program Files\\\\Java\"\n"
        "\"Number\"=dword:00000001\n"
        "\"Binary\"=hex:41,00,00,00\n"
        "\"Expand\"=hex(2):25,00,50,00,25,00,00,00\n"
        "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
        "\"Long\"=\"" + longValue + "\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor\\1.8]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor\\2.0]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Other]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\64only]\n"
        "[HKEY_CURRENT_USER\\Software\\Mine\\a1]\n"));
  }
  void TearDown() override { platform::RegistryStore::replaceInstance({}); }

  // The message of the KeyException that `read` throws.
  template <typename Read>
  std::wstring failure(Read read) {
    try {
      // An exception of another type is not caught here and fails the test.
      read();
    } catch (const KeyException& error) {
      return error.message() + L"|" + error.path();
    }
    // No case expects this text, so a read that unexpectedly succeeds shows up as a mismatch.
    return L"(no exception)";
  }
};

TEST_F(RegistryKeyTest, QueryString) {
  RegistryKey key(L"SOFTWARE\\Vendor\\1.6", kKeyRead);
  EXPECT_EQ(key.path(), L"SOFTWARE\\Vendor\\1.6");
  EXPECT_EQ(key.queryString(L"Home"), L"C:\\Program Files\\Java");
  EXPECT_EQ(key.queryString(L"Expand"), L"%P%");  // not expanded
  EXPECT_EQ(key.queryString(L"Multi"), L"ab");    // parts joined
  struct Case {
    const wchar_t* name;
    const wchar_t* failure;
  };
  const Case cases[] = {
      {L"Number", L"value not a string|SOFTWARE\\Vendor\\1.6"},
      {L"Binary", L"value not a string|SOFTWARE\\Vendor\\1.6"},
      {L"Missing", L"key query failed|SOFTWARE\\Vendor\\1.6"},
      {L"Long", L"key query failed|SOFTWARE\\Vendor\\1.6"},  // 602 bytes, more than the 512 read
  };
  for (const Case& c : cases) EXPECT_EQ(failure([&] { key.queryString(c.name); }), c.failure) << c.name;
  key.close();
  // Home was readable before close(), so the failure comes from the closed state alone. The part
  // after the bar is empty because a closed key reports no path.
  EXPECT_EQ(failure([&] { key.queryString(L"Home"); }), L"key not open|");
  EXPECT_EQ(failure([&] { key.subKeyNames(); }), L"key not open|");
}

TEST_F(RegistryKeyTest, CharactersBeyondLatin1ComeThroughWhole) {
  // The d is written as \x64 because a plain d after \xB3 would be taken as a further hex digit.
  platform::RegistryStore::replaceInstance(platform::RegistryStore::parse(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\V]\n\"Home\"=\"C:\\\\\xC5\x81\xC3\xB3\x64\xC5\xBA\"\n"));
  EXPECT_EQ(RegistryKey(L"SOFTWARE\\V", kKeyRead).queryString(L"Home"), L"C:\\\u0141\u00F3d\u017A");
}

TEST_F(RegistryKeyTest, ViewsAndSubKeys) {
  // The default view is the 32-bit one; the 64-bit flag reads the other.
  RegistryKey vendor(L"SOFTWARE\\Vendor", kKeyRead);
  EXPECT_EQ(vendor.subKeyNames(), (std::vector<std::wstring>{L"1.6", L"1.8", L"2.0"}));
  // A key without subkeys gives an empty list, not an exception.
  EXPECT_TRUE(RegistryKey(L"SOFTWARE\\Other", kKeyRead).subKeyNames().empty());
  RegistryKey native(L"SOFTWARE\\Other", kKeyRead | kKeyWow64_64Key);
  EXPECT_EQ(native.subKeyNames(), std::vector<std::wstring>{L"64only"});

  RegistryKey sub(vendor, L"1.6", kKeyRead);
  EXPECT_EQ(sub.path(), L"SOFTWARE\\Vendor\\1.6");
  EXPECT_EQ(sub.queryString(L"Home"), L"C:\\Program Files\\Java");
  // The parent's view holds no such subkey, and the reported path is the joined one.
  EXPECT_EQ(failure([&] { RegistryKey(vendor, L"64only", kKeyRead); }),
            L"The system cannot find the file specified.|SOFTWARE\\Vendor\\64only");
  // The view comes from the parent: kKeyRead alone has no 64-bit flag, yet 64only is found.
  EXPECT_EQ(RegistryKey(native, L"64only", kKeyRead).path(), L"SOFTWARE\\Other\\64only");
  EXPECT_EQ(failure([&] { RegistryKey(L"SOFTWARE\\Nothing", kKeyRead); }),
            L"The system cannot find the file specified.|SOFTWARE\\Nothing");
}

TEST_F(RegistryKeyTest, PathExpansion) {
  struct Case {
    const wchar_t* templatePath;
    const wchar_t* keyPath;
    const wchar_t* prefix;
    std::vector<std::wstring> expanded;
  };
  // In the first case "1.*" gives way to "1.6" and then "1.8", while 2.0 lacks the prefix. An
  // empty prefix matches each subkey.
  const Case cases[] = {
      // Found in the 32-bit view only.
      {L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\1.*\\Home", L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", L"1.",
       {L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\1.6\\Home", L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\1.8\\Home"}},
      {L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\*\\Home", L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", L"",
       {L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\1.6\\Home", L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\1.8\\Home",
        L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\2.0\\Home"}},
      // Only the last "*" is replaced.
      {L"\\X*\\2*\\Home", L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", L"2", {L"\\X*\\2.0\\Home"}},
      // Blanks around the path below the root are trimmed; other roots.
      {L"a*", L"\\HKEY_CURRENT_USER\\  Software\\Mine ", L"a", {L"a1"}},
      {L"*", L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing", L"", {}},
      {L"*", L"\\HKEY_NOWHERE\\SOFTWARE", L"", {}},
      {L"*", L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", L"", {}},  // no leading backslash: no root
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandRegistryPath(c.templatePath, c.keyPath, c.prefix), c.expanded) << c.templatePath << " " << c.keyPath;
}

TEST(RegistryRootTest, RootOfPath) {
  EXPECT_EQ(registryRootOf(L"\\HKEY_LOCAL_MACHINE\\SOFTWARE"), L"HKEY_LOCAL_MACHINE");
  EXPECT_EQ(registryRootOf(L"\\HKEY_PERFORMANCE_NLSTEXT\\x"), L"HKEY_PERFORMANCE_NLSTEXT");
  EXPECT_EQ(registryRootOf(L"\\HKEY_DYN_DATA"), L"HKEY_DYN_DATA");
  // Root names are matched with case.
  EXPECT_EQ(registryRootOf(L"\\hkey_local_machine\\SOFTWARE"), L"");
  EXPECT_EQ(registryRootOf(L"HKEY_USERS\\x"), L"");
}

}  // namespace
}  // namespace launcher
