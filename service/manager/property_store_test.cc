/*
 * Checks the property store through its public methods, from parsing to typed lookups. One sample
 * text serves the tests of good values and of failed lookups, while malformed texts are tried
 * separately. Messages are compared in full, because the manager passes lookup errors on to the
 * service.
 */
#include "service/manager/property_store.h"

#include <gtest/gtest.h>

namespace ksvmanager {
namespace {

// Mixes the special cases: a line before any section, a CRLF line end, padded values, a repeated
// name, a UTF-8 letter and a number too large for 32 bits.
const char kFile[] =
    "# sample settings\n"
    "early = before any section\n"
    "[config]\r\n"
    "  sample.greeting =  Hello, world  \n"
    "sample.count=42\n"
    "sample.count=43\n"
    "sample.enabled = True\n"
    "sample.ratio = 0.25\n"
    "sample.name = K\xc3\xa4se\n"
    "sample.huge = 4294967296\n"
    "[deploy]\n"
    "url = http://localhost/\n"
    "[deploy production]\n"
    "url = http://example.invalid/\n";

TEST(PropertyStoreTest, ReadsSectionsAndTypedValues) {
  const PropertyStore store = PropertyStore::parse(kFile);
  EXPECT_EQ(store.configString(L"early"), L"before any section");
  EXPECT_EQ(store.configString(L"sample.greeting"), L"Hello, world");
  EXPECT_EQ(store.configString(L"sample.name"), L"K\u00e4se");
  EXPECT_EQ(store.configInt(L"sample.count"), 43);  // the later line wins
  EXPECT_TRUE(store.configBoolean(L"sample.enabled"));
  EXPECT_FLOAT_EQ(store.configFloat(L"sample.ratio"), 0.25f);
  EXPECT_EQ(store.deployString(L"url", L""), L"http://localhost/");
  EXPECT_EQ(store.deployString(L"url", L"production"), L"http://example.invalid/");
}

// The last two cases show that an unknown qualifier does not fall back to the plain [deploy]
// section, and that a [config] name is invisible to deployment lookups.
TEST(PropertyStoreTest, MissingOrMistypedPropertiesRaiseWithAMessage) {
  const PropertyStore store = PropertyStore::parse(kFile);
  struct Case {
    std::function<void()> lookup;
    const char* message;
  };
  const Case cases[] = {
      {[&] { store.configString(L"no.such"); }, "No such property: no.such"},
      {[&] { store.configInt(L"sample.greeting"); }, "Property sample.greeting is not an integer: Hello, world"},
      {[&] { store.configInt(L"sample.huge"); }, "Property sample.huge is not an integer: 4294967296"},
      {[&] { store.configBoolean(L"sample.count"); }, "Property sample.count is not a boolean: 43"},
      {[&] { store.configFloat(L"sample.greeting"); }, "Property sample.greeting is not a number: Hello, world"},
      {[&] { store.deployString(L"url", L"staging"); }, "No such deployment property: url (qualifier staging)"},
      {[&] { store.deployString(L"sample.count", L""); }, "No such deployment property: sample.count"},
  };
  for (const Case& c : cases) {
    try {
      c.lookup();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no exception for: " << c.message;
    } catch (const PropertyError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Putting a good line first in two of the cases shows that the number reported is that of the bad
// line.
TEST(PropertyStoreTest, BadLinesNameTheirNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"a = 1\njust words\n", "line 2: expected name = value"},
      {"= value\n", "line 1: expected name = value"},
      {"[config]\n[settings]\n", "line 2: unknown section [settings]"},
  };
  for (const Case& c : cases) {
    try {
      PropertyStore::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const PropertyFileError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Starts from a store that was never parsed, and shows that text set by hand goes through the same
// conversion as text from a file.
TEST(PropertyStoreTest, SetValuesAreReadBackTyped) {
  PropertyStore store;
  store.setConfig(L"n", L"7");
  EXPECT_EQ(store.configInt(L"n"), 7);
}

}  // namespace
}  // namespace ksvmanager
