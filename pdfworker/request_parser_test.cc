/*
 * Checks parseRequest from the outside: small helpers build request texts, and the tests compare
 * the PdfRequest that comes back. They cover which bodies are refused, how single settings are
 * read, how operation settings flow into tasks, and what happens to text that is too long or not
 * UTF-8. Several tests are tables whose failures print the case they belong to. The expected
 * margins rely on the defaults of ConversionTask, such as a top margin of 25.
 */
#include "pdfworker/request_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace pdfworker {
namespace {

// A refused body is reported as a failure but does not stop the test; the caller then goes on with
// an empty request.
PdfRequest parsed(const std::string& body) {
  PdfRequest request;
  EXPECT_TRUE(parseRequest(body, &request)) << body;
  return request;
}

std::string convert(const std::string& inside) {
  return "<Request><PDFOperation name=\"ConvertPDF\">" + inside + "</PDFOperation></Request>";
}

// Name and value go in unescaped, so a caller must write "&amp;" itself.
std::string setting(const std::string& name, const std::string& value) {
  return "<Setting name=\"" + name + "\" value=\"" + value + "\"/>";
}

std::string task(const std::string& settings) { return "<PDFTask>" + settings + "</PDFTask>"; }

// Source and destination together are the least that makes an operation without a PDFTask count as
// a task.
const std::string kPage = setting("SourceURL", "http://h/p") + setting("DestFile", "/tmp/p.pdf");

TEST(RequestParserTest, UnusableBodies) {
  // The bodies with only a declaration or a comment fail for want of an element, not for bad
  // syntax. The explicit length of 20 keeps the zero byte and the closing tag in the string, which
  // a plain literal would cut at the zero.
  const std::string cases[] = {
      "",
      "   ",
      "not xml",
      "<Request>",
      "<?xml version=\"1.0\"?>",
      "<!-- only a comment -->",
      std::string("<Request>\0</Request>", 20),
      std::string(200, '<'),
  };
  for (const std::string& body : cases) {
    PdfRequest request;
    EXPECT_FALSE(parseRequest(body, &request)) << body;
  }
}

TEST(RequestParserTest, NestingBeyondAnyRequestIsRefusedBeforeParsing) {
  PdfRequest request;
  // Whatever the parser takes for an element name nests.
  for (const std::string name : {"a", "1", "-x", "."}) {
    std::string deep = "<r>";
    // These elements are never closed, so the parser would refuse them too. But RapidXML recurses
    // for each level, and 200000 levels can exhaust the stack, so the depth check has to come
    // first.
    for (int i = 0; i < 200000; ++i) deep += "<" + name + ">";
    EXPECT_FALSE(parseRequest(deep, &request)) << name;
  }
  std::string fine;
  // The "/>" stands inside a quoted attribute value and closes nothing. Ten levels are well within
  // the limit of 64.
  for (int i = 0; i < 10; ++i) fine += "<a x='/>'>";
  for (int i = 0; i < 10; ++i) fine += "</a>";
  EXPECT_TRUE(parseRequest(fine, &request));
}

TEST(RequestParserTest, DocumentShapes) {
  struct Case {
    const char* what;
    std::string body;
    size_t tasks;
    bool terminate;
  };
  // The cases fix which parts ignore case: element, attribute and setting names do, operation
  // names do not. They also show that a PDFTask is listed even without a source, while bare
  // operation settings need both source and destination to be non-empty.
  const Case cases[] = {
      {"no operation at all", "<Request/>", 0, false},
      {"BOM and declaration skipped",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><R>" + std::string("<PDFOperation name=\"Terminate\"/>") + "</R>",
       0, true},
      {"a PDFOperation as root is not an operation",
       "<PDFOperation name=\"ConvertPDF\">" + task(kPage) + "</PDFOperation>", 0, false},
      {"element and attribute names ignore case",
       "<R><pdfoperation NAME=\"ConvertPDF\"><pdftask>" + std::string("<setting NAME=\"sourceurl\" VALUE=\"u\"/>") +
           "</pdftask></pdfoperation></R>",
       1, false},
      {"operation names do not", "<R><PDFOperation name=\"convertpdf\">" + task(kPage) + "</PDFOperation></R>", 0,
       false},
      {"operation without name", "<R><PDFOperation>" + task(kPage) + "</PDFOperation></R>", 0, false},
      {"only children of the root count",
       "<R><Wrap><PDFOperation name=\"Terminate\"/></Wrap></R>", 0, false},
      {"Terminate beside ConvertPDF",
       "<R><PDFOperation name=\"ConvertPDF\">" + task(kPage) + "</PDFOperation><PDFOperation name=\"Terminate\"/></R>",
       1, true},
      {"operation-level settings only", convert(kPage), 1, false},
      {"operation-level settings with an empty DestFile",
       convert(setting("SourceURL", "http://h/p") + setting("DestFile", "")), 0, false},
      {"a task without source stays listed", convert(task(setting("DestFile", "/tmp/x.pdf"))), 1, false},
  };
  for (const Case& c : cases) {
    const PdfRequest request = parsed(c.body);
    EXPECT_EQ(request.tasks.size(), c.tasks) << c.what;
    EXPECT_EQ(request.terminate, c.terminate) << c.what;
  }
}

// The last two elements must change nothing: one is a Setting without a value, the other is not a
// Setting. If either were applied, the left margin would no longer be 7.
TEST(RequestParserTest, TaskSettings) {
  const PdfRequest request = parsed(convert(task(
      setting("SourceURL", "http://h/a?x=1&amp;y=2") + setting("DestFile", "/tmp/a.pdf") +
      setting("BaseURL", "http://h/") + setting("MarginLeft", "  7") + setting("marginright", "8pt") +
      setting("MarginTop", "-3") + setting("MarginBottom", "none") + setting("PageWidth", "842") +
      setting("PageHeight", "595") + setting("Bookmarks", "true") + setting("PageOrientation", "LANDSCAPE") +
      setting("Unknown", "x") + "<Setting name=\"MarginLeft\"/>" + "<Other name=\"MarginLeft\" value=\"1\"/>")));
  ASSERT_EQ(request.tasks.size(), 1u);
  const ConversionTask& t = request.tasks[0];
  // The parser has already decoded "&amp;" when the value is stored.
  EXPECT_EQ(t.sourceUrl, L"http://h/a?x=1&y=2");
  EXPECT_EQ(t.destinationFile, L"/tmp/a.pdf");
  EXPECT_EQ(t.baseUrl, L"http://h/");
  EXPECT_EQ(t.leftMargin, 7);
  // "8pt" is read up to the first character that is not a digit.
  EXPECT_EQ(t.rightMargin, 8);
  EXPECT_EQ(t.topMargin, -3);
  // "none" holds no number and gives 0, not the default margin.
  EXPECT_EQ(t.bottomMargin, 0);
  EXPECT_EQ(t.pageWidth, 842);
  EXPECT_EQ(t.pageHeight, 595);
  EXPECT_TRUE(t.headerFooter);
  EXPECT_TRUE(t.landscape);
  // No setting reaches the fields from here on, so these are the values a new ConversionTask
  // starts with.
  EXPECT_TRUE(t.isUrl);
  EXPECT_FALSE(t.getEntireSite);
  EXPECT_TRUE(t.sameServer);
  EXPECT_TRUE(t.samePath);
  EXPECT_FALSE(t.result);
  EXPECT_FALSE(t.error);
}

TEST(RequestParserTest, FlagSettings) {
  struct Case {
    std::string settings;
    bool headerFooter, headerFooterGiven, landscape, landscapeGiven;
  };
  // A later Bookmarks value cannot take back a TRUE, whereas a later Orientation value replaces
  // the earlier one. The last case stays unset because "orientation" in lower case does not
  // contain "Orientation".
  const Case cases[] = {
      {"", false, false, false, false},
      {setting("Bookmarks", "TRUE"), true, true, false, false},
      {setting("BOOKMARKS", "false"), false, true, false, false},
      {setting("Bookmarks", "TRUE") + setting("Bookmarks", "no"), true, true, false, false},
      {setting("Orientation", "landscape"), false, false, true, true},
      {setting("PageOrientation", "Portrait"), false, false, false, true},
      {setting("Orientation", "Landscape") + setting("Orientation", "x"), false, false, false, true},
      {setting("orientation", "Landscape"), false, false, false, false},
  };
  for (const Case& c : cases) {
    const PdfRequest request = parsed(convert(task(kPage + c.settings)));
    ASSERT_EQ(request.tasks.size(), 1u) << c.settings;
    const ConversionTask& t = request.tasks[0];
    EXPECT_EQ(t.headerFooter, c.headerFooter) << c.settings;
    EXPECT_EQ(t.headerFooterGiven, c.headerFooterGiven) << c.settings;
    EXPECT_EQ(t.landscape, c.landscape) << c.settings;
    EXPECT_EQ(t.landscapeGiven, c.landscapeGiven) << c.settings;
  }
}

// The three tasks share one set of operation settings, and each overrides a different part of it.
TEST(RequestParserTest, OperationSettingsMergeIntoTasks) {
  const PdfRequest request = parsed(convert(
      setting("MarginTop", "40") + setting("Bookmarks", "TRUE") + setting("Orientation", "Landscape") +
      setting("SourceURL", "http://h/op") + setting("DestFile", "/tmp/op.pdf") +
      task(setting("MarginTop", "30") + setting("Bookmarks", "false") + setting("SourceURL", "http://h/1")) +
      task(setting("MarginLeft", "5") + setting("Orientation", "Portrait")) +
      task(setting("MarginTop", "25") + setting("PageWidth", "612"))));
  ASSERT_EQ(request.tasks.size(), 3u);
  const ConversionTask& first = request.tasks[0];
  EXPECT_EQ(first.topMargin, 30);
  EXPECT_FALSE(first.headerFooter);  // its own "false" blocks the operation's TRUE
  // This task names no orientation, so it takes the operation's.
  EXPECT_TRUE(first.landscape);
  EXPECT_EQ(first.sourceUrl, L"http://h/1");
  // Text fields merge one by one: the source is the task's own, the destination comes from the
  // operation.
  EXPECT_EQ(first.destinationFile, L"/tmp/op.pdf");

  const ConversionTask& second = request.tasks[1];
  EXPECT_EQ(second.topMargin, 40);
  EXPECT_EQ(second.leftMargin, 5);
  EXPECT_TRUE(second.headerFooter);
  // "Portrait" leaves the flag false but marks it as given, which keeps the operation's Landscape
  // out.
  EXPECT_FALSE(second.landscape);
  EXPECT_EQ(second.sourceUrl, L"http://h/op");

  // A value equal to the default counts as not given.
  EXPECT_EQ(request.tasks[2].topMargin, 40);
  // The operation gives no page width, so its default must not replace the task's value.
  EXPECT_EQ(request.tasks[2].pageWidth, 612);
}

// 25 is the default top margin, so the operation counts as not having given one, and the task
// keeps its 30.
TEST(RequestParserTest, OperationLevelDefaultDoesNotOverrideTask) {
  const PdfRequest request =
      parsed(convert(setting("MarginTop", "25") + task(kPage + setting("MarginTop", "30"))));
  ASSERT_EQ(request.tasks.size(), 1u);
  EXPECT_EQ(request.tasks[0].topMargin, 30);
}

// The second operation has no PDFTask, but the list already holds one task. Its settings are
// therefore merged into that task instead of forming a second: the margin of 50 fills a default,
// while the source is already taken.
TEST(RequestParserTest, LaterConvertOperationsMergeIntoEarlierTasks) {
  const PdfRequest request = parsed(
      "<R><PDFOperation name=\"ConvertPDF\">" + task(kPage) + "</PDFOperation>" +
      "<PDFOperation name=\"ConvertPDF\">" + setting("MarginTop", "50") + setting("SourceURL", "http://h/2") +
      setting("DestFile", "/tmp/2.pdf") + "</PDFOperation></R>");
  ASSERT_EQ(request.tasks.size(), 1u);
  EXPECT_EQ(request.tasks[0].topMargin, 50);
  EXPECT_EQ(request.tasks[0].sourceUrl, L"http://h/p");
}

TEST(RequestParserTest, FontSettings) {
  const PdfRequest request = parsed(
      "<R><PDFOperation name=\"InitialisePDF\">" + setting("customerFont", "/a;/b") +
      setting("VARNOFONT", "/maker") + setting("SystemFont", "/old") + setting("systemfont", "/sys") +
      setting("Other", "x") + "</PDFOperation></R>");
  // "/sys" replaces "/old" because the names differ only in case and the later value wins. The
  // unknown setting leaves no trace.
  EXPECT_EQ(request.fonts, (FontSettings{L"/a;/b", L"/maker", L"/sys"}));
  EXPECT_TRUE(request.tasks.empty());
}

TEST(RequestParserTest, TextValuesMustFitAndBeUtf8) {
  const std::string longest(kMaxTextSettingLength, 'x');
  std::string euros;
  // Each euro sign takes three bytes, so this text has 259 characters in 777 bytes. A limit
  // counted in bytes would refuse it.
  for (size_t i = 0; i < kMaxTextSettingLength; ++i) euros += "\xE2\x82\xAC";
  struct Case {
    std::string value;
    std::wstring expected;
    size_t tooLong;  // the length the task is refused for; 0 when it is not
  };
  // In the value that is not UTF-8, the byte C3 opens a two-byte character but a dot follows. Such
  // a value is dropped without marking the task as refused, so its expected length is 0.
  const Case cases[] = {
      {longest, std::wstring(kMaxTextSettingLength, L'x'), 0},
      {longest + "x", L"", kMaxTextSettingLength + 1},
      {"/tmp/caf\xC3\xA9.pdf", L"/tmp/caf\u00E9.pdf", 0},
      {"/tmp/\xC3.pdf", L"", 0},  // not UTF-8
      {euros, std::wstring(kMaxTextSettingLength, L'\u20AC'), 0},  // characters count, not bytes
      {euros + "\xE2\x82\xAC", L"", kMaxTextSettingLength + 1},
  };
  for (const Case& c : cases) {
    const PdfRequest request =
        parsed(convert(task(setting("SourceURL", "http://h/") + setting("DestFile", c.value))));
    ASSERT_EQ(request.tasks.size(), 1u);
    EXPECT_EQ(request.tasks[0].destinationFile, c.expected) << c.value;
    EXPECT_EQ(request.tasks[0].tooLongSetting, c.tooLong ? "DestFile" : "") << c.value;
    EXPECT_EQ(request.tasks[0].tooLongLength, c.tooLong) << c.value;
  }
}

// An operation's value that is too long counts only against tasks that would have needed it.
TEST(RequestParserTest, AnOperationsTooLongValueRefusesTheTasksThatTakeIt) {
  const std::string tooLong(kMaxTextSettingLength + 1, 'x');
  const PdfRequest request =
      parsed(convert(setting("sourceurl", tooLong) + task(setting("DestFile", "/tmp/a.pdf")) +
                     task(setting("SourceURL", "http://h/") + setting("DestFile", "/tmp/b.pdf")) +
                     task(setting("BaseURL", tooLong) + setting("DestFile", "/tmp/c.pdf"))));
  ASSERT_EQ(request.tasks.size(), 3u);
  // The name is kept as the request spelled it, and finding its field again ignores case.
  EXPECT_EQ(request.tasks[0].tooLongSetting, "sourceurl");
  EXPECT_EQ(request.tasks[1].tooLongSetting, "");  // it gives its own
  // This task has no source either, but its own error was recorded first and the merge does not
  // replace it.
  EXPECT_EQ(request.tasks[2].tooLongSetting, "BaseURL");
}

}  // namespace
}  // namespace pdfworker
