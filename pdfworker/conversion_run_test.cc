#include "pdfworker/conversion_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdfworker {
namespace {

using ::testing::ElementsAre;

// An in-process stand-in for the library's tables that records what the
// worker asks of it. A source "fail:<code>:<message>" fails through the error
// callback, "quietfail" fails without calling it, anything else converts to a
// one-page document named after the source. A save to a path that holds
// "unsaved" fails through the callback of the request's monitor.
struct FakeText {
  std::u16string content;
};
struct FakeDict {
  std::vector<std::string> entries;  // "key=value" in the order stored
  std::unique_ptr<FakeText> text;
};
struct FakeDocument {
  std::vector<std::string> pages;
  bool closed = false;
};

struct FakeLibrary {
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<FakeDict>> dicts;
  std::vector<std::unique_ptr<FakeDocument>> documents;
  std::vector<std::unique_ptr<std::string>> paths;
  std::vector<std::string> dictionaryOfFirstConversion;
  std::string fontVariableSeen = "unset";
  std::string savedTo;
  std::vector<std::string> savedPages;
  int releasedDicts = 0;
  const ConversionMonitor* monitor = nullptr;  // of the request's conversions
  LibraryErrors errors;
};
FakeLibrary* fake = nullptr;

QdlSupport kSupport = reinterpret_cast<QdlSupport>(0x5);

QdlSupport getSupport() {
  fake->calls.push_back("getSupport");
  return kSupport;
}
QdlPath makePath(QdlSupport support, QdlAtom type, const char* text, void*) {
  EXPECT_EQ(support, nullptr);
  EXPECT_EQ(type, 77);
  return reinterpret_cast<QdlPath>(fake->paths.emplace_back(std::make_unique<std::string>(text)).get());
}
std::string pathText(QdlPath path) { return *reinterpret_cast<std::string*>(path); }
FakeDict& dictOf(QdlDict dict) { return *reinterpret_cast<FakeDict*>(dict); }

QdlDict newDict() {
  return reinterpret_cast<QdlDict>(fake->dicts.emplace_back(std::make_unique<FakeDict>()).get());
}
void releaseDict(QdlDict) { ++fake->releasedDicts; }
void putBool(QdlDict dict, const char* key, QdlBool value) {
  dictOf(dict).entries.push_back(std::string(key) + (value ? "=true" : "=false"));
}
void putInt(QdlDict dict, const char* key, int32_t value) {
  dictOf(dict).entries.push_back(std::string(key) + "=" + std::to_string(value));
}
QdlText makeText(const char* text, int32_t length) {
  auto* made = new FakeText{std::u16string(text, text + length)};
  return reinterpret_cast<QdlText>(made);
}
void prepareText(QdlText) { fake->calls.push_back("prepareText"); }
void putText(QdlDict dict, const char* key, QdlText text) {
  FakeText* owned = reinterpret_cast<FakeText*>(text);
  dictOf(dict).entries.push_back(std::string(key) + "=" + std::string(owned->content.begin(), owned->content.end()));
  dictOf(dict).text.reset(owned);
}
const QdlUniChar* textContent(QdlText text) {
  auto* t = reinterpret_cast<FakeText*>(text);
  return t->content.empty() ? nullptr : t->content.c_str();
}

int16_t convertToPDF(QdlDict settings, void*, QdlPath source, QdlSupport support, QdlDocument* document,
                     const ConversionMonitor* monitor, void*) {
  EXPECT_EQ(support, kSupport);
  fake->monitor = monitor;
  const std::string url = pathText(source);
  fake->calls.push_back("convert " + url);
  if (fake->dictionaryOfFirstConversion.empty()) fake->dictionaryOfFirstConversion = dictOf(settings).entries;
  const char* font = ::getenv("RENDR_HTML_FONT");
  fake->fontVariableSeen = font ? font : "unset";
  if (url.starts_with("fail:")) {
    const size_t colon = url.find(':', 5);
    FakeText message{std::u16string(url.begin() + colon + 1, url.end())};
    monitor->errorCallback(nullptr, std::stoi(url.substr(5, colon - 5)), reinterpret_cast<QdlText>(&message),
                           nullptr, nullptr, monitor->clientData);
    return 0;
  }
  if (url == "quietfail") return 0;
  FakeDocument* made = fake->documents.emplace_back(std::make_unique<FakeDocument>()).get();
  made->pages.push_back(url);
  *document = reinterpret_cast<QdlDocument>(made);
  return 1;
}
FakeDocument& documentOf(QdlDocument doc) { return *reinterpret_cast<FakeDocument*>(doc); }
void insertPages(QdlDocument target, int32_t after, QdlDocument source, int32_t first, int32_t count, void*,
                 void*, void*, void*, int32_t) {
  EXPECT_EQ(after, QDL_AFTER_LAST_PAGE);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, QDL_ALL_PAGES);
  auto& pages = documentOf(target).pages;
  pages.insert(pages.end(), documentOf(source).pages.begin(), documentOf(source).pages.end());
}
void saveDocument(QdlDocument doc, int32_t flags, QdlPath path, QdlSupport support, void*, void*) {
  EXPECT_EQ(flags, QDL_SAVE_FLAGS);
  EXPECT_EQ(support, kSupport);
  if (pathText(path).find("unsaved") != std::string::npos) {
    FakeText message{u"Could not save: full"};
    fake->monitor->errorCallback(nullptr, 1010, reinterpret_cast<QdlText>(&message), nullptr, nullptr,
                                 fake->monitor->clientData);
    return;
  }
  fake->savedTo = pathText(path);
  fake->savedPages = documentOf(doc).pages;
}
void closeDocument(QdlDocument doc) { documentOf(doc).closed = true; }

void onError(void*, int32_t code, QdlText message, void*, void*, void* clientData);

class ConversionRunTest : public ::testing::Test {
 protected:
  ConversionRunTest() {
    fake = &library_;
    support_.getSupport = &getSupport;
    support_.makePath = &makePath;
    px_.newDict = &newDict;
    px_.releaseDict = &releaseDict;
    px_.putBool = &putBool;
    px_.putInt = &putInt;
    px_.makeText = &makeText;
    px_.prepareText = &prepareText;
    px_.putText = &putText;
    px_.textContent = &textContent;
    spider_.convertToPDF = &convertToPDF;
    model_.insertPages = &insertPages;
    model_.saveDocument = &saveDocument;
    model_.closeDocument = &closeDocument;
    tables_.parxSupport = &support_;
    tables_.pxExtra = &px_;
    tables_.parxSpider = &spider_;
    tables_.pdModel = &model_;
    tables_.cstringAtom = 77;
    monitor_.errorCallback = &onError;
    monitor_.clientData = &library_.errors;
    textTable = &px_;
  }
  ~ConversionRunTest() override { fake = nullptr; }

  std::vector<ConversionTask> run(std::vector<ConversionTask> tasks) {
    performTasks(tables_, monitor_, library_.errors, &tasks);
    return tasks;
  }

  static inline const QdlPXExtraHFT* textTable = nullptr;
  FakeLibrary library_;
  QdlParxSupportHFT support_{};
  QdlPXExtraHFT px_{};
  QdlParxSpiderHFT spider_{};
  QdlPDModelHFT model_{};
  LibraryTables tables_;
  ConversionMonitor monitor_{};

  friend void onError(void*, int32_t, QdlText, void*, void*, void*);
};

void onError(void*, int32_t code, QdlText message, void*, void*, void* clientData) {
  recordLibraryError(*ConversionRunTest::textTable, code, message, static_cast<LibraryErrors*>(clientData));
}

ConversionTask page(const std::string& source, const std::string& destination) {
  ConversionTask task;
  task.sourceUrl.assign(source.begin(), source.end());
  task.destinationFile.assign(destination.begin(), destination.end());
  return task;
}

const std::string kDir = "/tmp";
const std::string kMissing = "/no/such/folder/out.pdf";

TEST_F(ConversionRunTest, TasksMergeIntoTheFirstDestination) {
  ConversionTask first = page("http://h/a", kDir + "/a.pdf");
  first.baseUrl = L"http://h/";
  first.landscape = true;
  first.headerFooter = true;
  first.topMargin = 40;
  const auto tasks = run({first, page("http://h/b", kDir + "/b.pdf")});

  EXPECT_TRUE(tasks[0].result);
  EXPECT_TRUE(tasks[1].result);
  EXPECT_EQ(library_.savedTo, kDir + "/a.pdf");
  EXPECT_THAT(library_.savedPages, ElementsAre("http://h/a", "http://h/b"));
  EXPECT_TRUE(library_.documents[0]->closed && library_.documents[1]->closed);
  EXPECT_EQ(library_.releasedDicts, 2);
  EXPECT_EQ(library_.calls.front(), "getSupport");
  EXPECT_EQ(std::count(library_.calls.begin(), library_.calls.end(), "getSupport"), 1);
  EXPECT_EQ(library_.fontVariableSeen, "");
  EXPECT_THAT(library_.dictionaryOfFirstConversion,
              ElementsAre("GetEntireSite=false", "IsSameServer=true", "IsSamePath=true", "IsURL=true",
                          "Bookmarks=false", "LeftMargin=10", "RightMargin=10", "TopMargin=40",
                          "BottomMargin=63", "PageWidth=612", "PageHeight=792", "Structure=true",
                          "HeaderFooter=true", "IsLandscape=true", "ScaleToFit=true", "AutoLandscape=false",
                          "BaseURL=http://h/"));
}

TEST_F(ConversionRunTest, UnusableTasksAreNotConverted) {
  ConversionTask noSeparator = page("http://h/c", "out.pdf");
  ConversionTask tooLong = page("http://h/e", kDir + "/e.pdf");
  tooLong.tooLongSetting = "DestFile";
  tooLong.tooLongLength = 300;
  const auto tasks = run({page("http://h/a", kDir + "/a.pdf"), page("", kDir + "/x.pdf"),
                          page("http://h/b", ""), page("http://h/d", kMissing), noSeparator,
                          tooLong});
  EXPECT_THAT(library_.calls, ElementsAre("getSupport", "convert http://h/a"));
  EXPECT_TRUE(tasks[0].result);
  EXPECT_FALSE(tasks[1].result || tasks[1].error || tasks[2].result || tasks[2].error);
  const TaskError invalid{400, L"Invalid output file path"};
  EXPECT_EQ(tasks[3].error, invalid);
  EXPECT_EQ(tasks[4].error, invalid);
  EXPECT_FALSE(tasks[5].result);
  EXPECT_EQ(tasks[5].error,
            (TaskError{1008, L"The DestFile value is too long: 300 characters, at most 259"}));
}

TEST_F(ConversionRunTest, DestinationMayUseBackslashes) {
  const auto tasks = run({page("http://h/a", "\\tmp\\a.pdf")});
  EXPECT_TRUE(tasks[0].result);
  EXPECT_EQ(library_.savedTo, "/tmp/a.pdf");
}

TEST_F(ConversionRunTest, PagesWithoutAUsableFirstDestinationAreNotReportedAsSaved) {
  const auto tasks = run({page("http://h/a", kMissing), page("http://h/b", kDir + "/b.pdf")});
  EXPECT_EQ(library_.savedTo, "");
  const TaskError invalid{400, L"Invalid output file path"};
  EXPECT_EQ(tasks[0].error, invalid);
  EXPECT_FALSE(tasks[1].result);
  EXPECT_EQ(tasks[1].error, invalid);
  EXPECT_TRUE(library_.documents[0]->closed);
}

TEST_F(ConversionRunTest, PagesOfADocumentThatIsNotSavedFail) {
  const TaskError unsaved{1010, L"Could not save: full"};
  auto tasks = run({page("http://h/a", kDir + "/unsaved.pdf"), page("fail:503:down", kDir + "/b.pdf"),
                    page("http://h/c", kDir + "/c.pdf")});
  EXPECT_FALSE(tasks[0].result || tasks[2].result);
  EXPECT_EQ(tasks[0].error, unsaved);
  EXPECT_EQ(tasks[1].error, (TaskError{503, L"down"}));
  EXPECT_EQ(tasks[2].error, unsaved);

  // The same report again, with nothing in between, is a failure again.
  tasks = run({page("http://h/a", kDir + "/unsaved.pdf")});
  EXPECT_FALSE(tasks[0].result);
  EXPECT_EQ(tasks[0].error, unsaved);
  // A save that reports nothing succeeds, whatever was reported before.
  tasks = run({page("http://h/a", kDir + "/a.pdf")});
  EXPECT_TRUE(tasks[0].result);
  EXPECT_FALSE(tasks[0].error);
}

TEST_F(ConversionRunTest, FailedConversionsCopyTheLastReportedError) {
  ::setenv("RENDR_HTML_FONT", "inherited", 1);
  const auto tasks = run({page("quietfail", kDir + "/a.pdf"), page("fail:503:down", kDir + "/b.pdf"),
                          page("quietfail", kDir + "/c.pdf"), page("fail:404:", kDir + "/d.pdf"),
                          page("http://h/ok", kDir + "/e.pdf")});
  EXPECT_EQ(tasks[0].error, (TaskError{0, L""}));
  EXPECT_EQ(tasks[1].error, (TaskError{503, L"down"}));
  EXPECT_EQ(tasks[2].error, (TaskError{503, L"down"}));
  // A report without text keeps the message and takes the code.
  EXPECT_EQ(tasks[3].error, (TaskError{404, L"down"}));
  EXPECT_TRUE(tasks[4].result);
  EXPECT_EQ(library_.fontVariableSeen, "");
  // The output still goes to the first task's destination.
  EXPECT_EQ(library_.savedTo, kDir + "/a.pdf");
}

TEST_F(ConversionRunTest, OnlyTheFirstHundredTasksArePerformed) {
  std::vector<ConversionTask> many(kMaxTasks + 2, page("http://h/p", kDir + "/p.pdf"));
  const auto tasks = run(many);
  EXPECT_EQ(library_.savedPages.size(), kMaxTasks);
  EXPECT_TRUE(tasks[kMaxTasks - 1].result);
  EXPECT_FALSE(tasks[kMaxTasks].result || tasks[kMaxTasks].error);
}

}  // namespace
}  // namespace pdfworker
