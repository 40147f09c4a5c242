#include "pdfengine/page_source.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(PageSourceTest, ResolvesUrlsAndPaths) {
  struct Case {
    const char* source;
    const char* url;
    const char* filePath;
  };
  const Case cases[] = {
      {"http://example.test/a?b=1", "http://example.test/a?b=1", ""},
      {"HTTPS://example.test/", "HTTPS://example.test/", ""},
      {"file:///srv/in/page.html", "file:///srv/in/page.html", "/srv/in/page.html"},
      {"file://localhost/srv/a%20b.html", "file://localhost/srv/a%20b.html", "/srv/a b.html"},
      {"file:///srv/p.html#top", "file:///srv/p.html#top", "/srv/p.html"},
      {"/srv/in/page.html", "file:///srv/in/page.html", "/srv/in/page.html"},
      {"in/my page#1.html", "file:///work/in/my%20page%231.html", "/work/in/my page#1.html"},
      {"in\\sub\\p.html", "file:///work/in/sub/p.html", "/work/in/sub/p.html"},
      {"/srv/\xC3\xA9t\xC3\xA9.html", "file:///srv/%C3%A9t%C3%A9.html",
       "/srv/\xC3\xA9t\xC3\xA9.html"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto source = resolvePageSource(c.source, "/work", &error);
    ASSERT_TRUE(source) << c.source << ": " << error;
    EXPECT_EQ(source->url, c.url) << c.source;
    EXPECT_EQ(source->filePath, c.filePath) << c.source;
  }
}

TEST(PageSourceTest, RefusesWhatItDoesNotLoad) {
  const char* refused[] = {"", "javascript:alert(1)", "chrome://settings", "ftp://host/p.html",
                           "file://otherhost/p.html"};
  for (const char* source : refused) {
    std::string error;
    EXPECT_FALSE(resolvePageSource(source, "/work", &error)) << source;
    EXPECT_FALSE(error.empty()) << source;
  }
}

TEST(PageSourceTest, BaseGoesFirstIntoTheHead) {
  struct Case {
    const char* html;
    const char* expected;
  };
  const Case cases[] = {
      {"<html><head><title>t</title></head></html>",
       "<html><head><base href=\"B\"><title>t</title></head></html>"},
      {"<HTML><HEAD lang=en><base href=old></HEAD>",
       "<HTML><HEAD lang=en><base href=\"B\"><base href=old></HEAD>"},
      {"<html><header>x</header></html>", "<html><base href=\"B\"><header>x</header></html>"},
      {"<!DOCTYPE html><p>x", "<!DOCTYPE html><base href=\"B\"><p>x"},
      {"\xEF\xBB\xBF<p>x", "\xEF\xBB\xBF<base href=\"B\"><p>x"},
      {"plain", "<base href=\"B\">plain"},
      {"", "<base href=\"B\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(withBaseHref(c.html, "B"), c.expected) << c.html;
  EXPECT_EQ(withBaseHref("<p>", "http://h/?a=1&b=\"2\""),
            "<base href=\"http://h/?a=1&amp;b=&quot;2&quot;\"><p>");
}

}  // namespace
}  // namespace pdfengine
