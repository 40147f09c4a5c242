/*
 * Parses small exports given as string literals and checks the resulting store through its public
 * lookups, without touching the registry file or the process-wide instance. The tests share one
 * well-formed export for value types and key structure; the others build their own text for
 * malformed lines, deletions, encodings and extreme depth. Path mapping between the views is
 * tested on its own, since it works on strings and needs no store.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The strings are escaped twice, once for C++ and once for the export format: four backslashes
// here are two in the file and one in the parsed value. Blob is split over two lines to exercise
// the joining of continued hex data, and the lines end in CRLF so that trimming is covered as
// well.
constexpr std::string_view kExport =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; Java installations\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17]\r\n"
    "\"JavaHome\"=\"C:\\\\Program Files\\\\Java\\\\jdk-17\"\r\n"
    "\"Quoted\"=\"say \\\"hi\\\"\"\r\n"
    "@=\"default\"\r\n"
    "\"MicroVersion\"=dword:0000000a\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "  ff\r\n"
    "\"Expand\"=hex(2):25,00,58,00,25,00,00,00\r\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\1.8]\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\JavaSoft\\JRE\\1.8]\r\n"
    "\"JavaHome\"=\"C:\\\\x86\\\\jre\"\r\n";

// Adds no terminator, so the expected strings below append '\0' themselves and a store that left
// it out would fail.
std::vector<std::uint8_t> utf16(std::u16string_view text) {
  std::vector<std::uint8_t> data;
  for (char16_t unit : text) {
    data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return data;
}

TEST(RegistryStoreTest, ReadsEveryValueType) {
  const RegistryStore store = RegistryStore::parse(kExport);
  const std::wstring key = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17";
  struct Case {
    const wchar_t* name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
  };
  // The empty name stands for the "@" line. The dword 0000000a is expected as 10, 0, 0, 0, low
  // byte first, and the hex(N) data exactly as listed in the file, with no terminator added.
  const Case cases[] = {
      {L"JavaHome", kRegSz, utf16(std::u16string(u"C:\\Program Files\\Java\\jdk-17") + u'\0')},
      {L"Quoted", kRegSz, utf16(std::u16string(u"say \"hi\"") + u'\0')},
      {L"", kRegSz, utf16(std::u16string(u"default") + u'\0')},
      {L"MicroVersion", kRegDword, {10, 0, 0, 0}},
      {L"Blob", kRegBinary, {1, 2, 0xFF}},
      {L"Expand", kRegExpandSz, {0x25, 0, 0x58, 0, 0x25, 0, 0, 0}},
      {L"Multi", kRegMultiSz, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
      {L"javahome", kRegSz, utf16(std::u16string(u"C:\\Program Files\\Java\\jdk-17") + u'\0')},  // any case
  };
  for (const Case& c : cases) {
    const RegistryValue* value = store.value(key, c.name);
    // Ends the test at a missing value, because the lines below dereference the pointer.
    ASSERT_NE(value, nullptr) << c.name;
    EXPECT_EQ(value->type, c.type) << c.name;
    EXPECT_EQ(value->data, c.data) << c.name;
  }
  EXPECT_EQ(store.value(key, L"Missing"), nullptr);
  // A missing key gives null as well, even though its parent has a value of that name.
  EXPECT_EQ(store.value(key + L"\\nothing", L"JavaHome"), nullptr);
}

TEST(RegistryStoreTest, KeysAndTheirParents) {
  const RegistryStore store = RegistryStore::parse(kExport);
  // Parents exist without sections of their own; subkeys in registry order.
  EXPECT_TRUE(store.hasKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE"));
  EXPECT_TRUE(store.hasKey(L"hkey_local_machine\\software\\javasoft\\jdk"));
  // The file lists 17 before 1.8. The expected order comes from comparing characters, '.' before
  // '7', and not from the file or from numeric value.
  EXPECT_EQ(store.subKeyNames(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK"),
            (std::vector<std::wstring>{L"1.8", L"17"}));
  EXPECT_EQ(store.subKeyNames(L"HKEY_LOCAL_MACHINE\\SOFTWARE"),
            (std::vector<std::wstring>{L"JavaSoft", L"Wow6432Node"}));
  // An existing key without subkeys and a missing key both give an empty list; hasKey() is what
  // tells them apart.
  EXPECT_TRUE(store.subKeyNames(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JDK\\17").empty());
  EXPECT_TRUE(store.subKeyNames(L"HKEY_USERS").empty());
}

TEST(RegistryStoreTest, Views) {
  struct Case {
    const wchar_t* path;
    RegistryView view;
    const wchar_t* stored;
  };
  // Besides the plain mapping, these cover the edges: SOFTWARE itself, a path already below
  // Wow6432Node that must not get a second one, a longer name that merely begins with SOFTWARE,
  // and another root.
  const Case cases[] = {
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JRE", RegistryView::k64Bit, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JRE"},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\JavaSoft\\JRE", RegistryView::k32Bit,
       L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\JavaSoft\\JRE"},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE", RegistryView::k32Bit, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node"},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\X", RegistryView::k32Bit,
       L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\X"},
      {L"HKEY_LOCAL_MACHINE\\SOFTWAREX", RegistryView::k32Bit, L"HKEY_LOCAL_MACHINE\\SOFTWAREX"},
      {L"HKEY_CURRENT_USER\\SOFTWARE\\X", RegistryView::k32Bit, L"HKEY_CURRENT_USER\\SOFTWARE\\X"},
  };
  for (const Case& c : cases) EXPECT_EQ(registryViewPath(c.path, c.view), c.stored) << c.path;
}

TEST(RegistryStoreTest, SkipsMalformedLines) {
  // Good comes before the malformed lines and Last after them, in a reopened section A, so the
  // test shows that bad lines neither stop the parser nor discard what was read. LongDword has
  // nine digits, one more than 32 bits hold.
  const RegistryStore store = RegistryStore::parse(
      "\"Orphan\"=\"before any section\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n"
      "\"Good\"=\"1\"\n"
      "\"Unclosed=\"x\"\n"
      "\"NoEquals\" \"x\"\n"
      "\"BadDword\"=dword:xyz\n"
      "\"LongDword\"=dword:123456789\n"
      "\"BadHex\"=hex:1,zz\n"
      "\"BadType\"=hex(q):01\n"
      "\"Trailing\"=\"x\" junk\n"
      "garbage line\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\B\n"
      "\"AfterBadSection\"=\"x\"\n"
      "[NOT_A_ROOT\\X]\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n"
      "\"Last\"=\"2\"\n");
  const std::wstring a = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\A";
  EXPECT_NE(store.value(a, L"Good"), nullptr);
  EXPECT_NE(store.value(a, L"Last"), nullptr);
  // All are looked up in A, the section open when most of them were read. AfterBadSection must be
  // missing there because a header without its closing bracket still ends the section before it.
  for (const wchar_t* name : {L"Orphan", L"Unclosed", L"NoEquals", L"BadDword", L"LongDword", L"BadHex", L"BadType",
                              L"Trailing", L"AfterBadSection"})
    EXPECT_EQ(store.value(a, name), nullptr) << name;
  EXPECT_FALSE(store.hasKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\B"));
  // A header whose path does not begin with HKEY_ creates no key.
  EXPECT_FALSE(store.hasKey(L"NOT_A_ROOT\\X"));
}

TEST(RegistryStoreTest, DeletionsAndEncodings) {
  // Covers both forms of deletion: a "-" before the path removes A together with Sub, and a "-" as
  // data removes one value while its key B remains.
  const RegistryStore store = RegistryStore::parse(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\Sub]\n\"V\"=\"1\"\n\"W\"=\"2\"\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\B]\n\"V\"=\"1\"\n\"V\"=-\n");
  EXPECT_FALSE(store.hasKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\Sub"));
  EXPECT_EQ(store.subKeyNames(L"HKEY_LOCAL_MACHINE\\SOFTWARE"), std::vector<std::wstring>{L"B"});
  EXPECT_EQ(store.value(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\B", L"V"), nullptr);

  // What the registry editor writes: UTF-16LE with a byte order mark.
  std::string utf16File = "\xFF\xFE";
  // Widens each byte to a code unit by adding a zero high byte, which turns 0xC5 into U+00C5. The
  // UTF-8 file below spells the same character as C3 85, so both must give the same name.
  for (char c : std::string("[HKEY_USERS\\K]\r\n\"\xC5\"=\"v\"\r\n")) {
    utf16File += c;
    utf16File += '\0';
  }
  const RegistryStore wide = RegistryStore::parse(utf16File);
  EXPECT_NE(wide.value(L"HKEY_USERS\\K", L"\u00C5"), nullptr);
  const RegistryStore utf8 = RegistryStore::parse("\xEF\xBB\xBF[HKEY_USERS\\K]\n\"\xC3\x85\"=\"v\"\n");
  EXPECT_NE(utf8.value(L"HKEY_USERS\\K", L"\u00C5"), nullptr);
}

// One key 60,000 levels deep (a 120 KB line): read, looked up, listed and
// deleted without a stack frame per level.
TEST(RegistryStoreTest, DeeplyNestedKey) {
  constexpr int kDepth = 60000;
  std::wstring deep = L"HKEY_LOCAL_MACHINE";
  for (int i = 0; i < kDepth; ++i) deep += L"\\x";
  // Copying the wide characters into a narrow string loses nothing here, as the path is plain
  // ASCII.
  const std::string section = "[" + std::string(deep.begin(), deep.end()) + "]\n";
  const RegistryStore store = RegistryStore::parse(section + "\"V\"=\"1\"\n");
  EXPECT_TRUE(store.hasKey(deep));
  EXPECT_NE(store.value(deep, L"V"), nullptr);
  // Cutting off the last two characters, "\x", gives the parent of the deepest key.
  EXPECT_EQ(store.subKeyNames(deep.substr(0, deep.size() - 2)), std::vector<std::wstring>{L"x"});
  EXPECT_FALSE(store.hasKey(deep + L"\\x"));

  // Deletes the topmost x, so the 59,999 levels beneath it have to go with it while the root above
  // stays.
  const RegistryStore deleted = RegistryStore::parse(section + "[-HKEY_LOCAL_MACHINE\\x]\n");
  EXPECT_FALSE(deleted.hasKey(deep));
  EXPECT_FALSE(deleted.hasKey(L"HKEY_LOCAL_MACHINE\\x"));
  EXPECT_TRUE(deleted.hasKey(L"HKEY_LOCAL_MACHINE"));
}

}  // namespace
}  // namespace platform
