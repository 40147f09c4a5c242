/*
 * Checks substituteParams on a table of texts and parameter lists, and formatRecord on whole
 * records, which exercises splitMessageKey as well.
 */
#include "service/manager/log_text.h"

#include <gtest/gtest.h>

namespace ksvmanager {
namespace {

TEST(LogTextTest, SubstitutesPlaceholders) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> params;
    const wchar_t* expected;
  };
  // The ^10 row needs eleven parameters to show that all digits are read: stopping after ^1 would
  // give "10 is the eleventh". The long run of nines is more than a 64-bit size_t can hold and
  // must come back unchanged.
  const Case cases[] = {
      {L"^0: Caught a CORBA::Exception.", {L"KsvSample"}, L"KsvSample: Caught a CORBA::Exception."},
      {L"^1 before ^0", {L"a", L"b"}, L"b before a"},
      {L"^0^0", {L"x"}, L"xx"},
      {L"missing ^1", {L"x"}, L"missing ^1"},            // no such parameter: left as it is
      {L"caret ^ alone ^", {}, L"caret ^ alone ^"},
      {L"^10 is the eleventh", {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"ten"},
       L"ten is the eleventh"},
      {L"^99999999999999999999999 overflows", {L"x"}, L"^99999999999999999999999 overflows"},
      {L"^0 holds ^1", {L"^1", L"y"}, L"^1 holds y"},    // a parameter is not substituted again
  };
  for (const Case& c : cases) EXPECT_EQ(substituteParams(c.text, c.params), c.expected) << c.text;
}

TEST(LogTextTest, FormatsKeysAndPlainMessages) {
  EXPECT_EQ(formatRecord(3, L"$$$/KSV/getTempFilePath=Cannot get DataManager resource", {}),
            L"[3] KSV/getTempFilePath: Cannot get DataManager resource");
  // The second ": " in the result belongs to the default text, not to the separator after the key.
  EXPECT_EQ(formatRecord(7, L"$$$/varnoserver/controller/msg.exCOMM_FAILURE=^0: Caught COMM_FAILURE", {L"KsvSample"}),
            L"[7] varnoserver/controller/msg.exCOMM_FAILURE: KsvSample: Caught COMM_FAILURE");
  EXPECT_EQ(formatRecord(7, L"Controller is signalling SIG_PID", {}), L"[7] Controller is signalling SIG_PID");
  // A key without "=" is shown whole; "=" in the default text stays.
  EXPECT_EQ(formatRecord(1, L"$$$/no/default", {}), L"[1] $$$/no/default");
  // The split gives the key "a/b" and the text "x=^0", where ^0 becomes "1".
  EXPECT_EQ(formatRecord(1, L"$$$/a/b=x=^0", {L"1"}), L"[1] a/b: x=1");
}

}  // namespace
}  // namespace ksvmanager
