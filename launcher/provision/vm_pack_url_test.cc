/*
 * Checks the pack URL functions against literal URLs and the progress marks against known byte
 * counts. The URL cases centre on the limits of the text matching: letter case, trailing
 * characters and malformed schemes. The progress cases feed the same kind of total in different
 * chunks, since the marks must not depend on how the bytes arrive.
 */
#include "launcher/provision/vm_pack_url.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(VmPackUrlTest, OnlyAnExactDotVmEndingNamesAPack) {
  EXPECT_TRUE(isVmPackUrl(L"http://h/dir/jre-win.vm"));
  EXPECT_TRUE(isVmPackUrl(L"ftp://h/x.vm"));
  EXPECT_FALSE(isVmPackUrl(L"http://h/jre.VM"));
  EXPECT_FALSE(isVmPackUrl(L"http://h/jre.vm/"));
  // The ending is tested on the untrimmed text, so a trailing space disqualifies the URL even
  // though vmPackFileName would strip it.
  EXPECT_FALSE(isVmPackUrl(L"http://h/jre.vm "));
  EXPECT_FALSE(isVmPackUrl(L"vm"));
}

TEST(VmPackUrlTest, FileNameIsTheTrimmedLastPart) {
  EXPECT_EQ(vmPackFileName(L"http://h/dir/jre-win.vm"), L"jre-win.vm");
  EXPECT_EQ(vmPackFileName(L"http://h/dir/ \tjre.vm\r"), L"jre.vm");
  EXPECT_EQ(vmPackFileName(L" pack.vm "), L"pack.vm");
  // A URL ending in a slash has an empty file name; isVmPackUrl turns such a URL down, so
  // installVmPack does not get as far as using it.
  EXPECT_EQ(vmPackFileName(L"http://h/dir/"), L"");
}

TEST(VmPackUrlTest, SchemeOfARedirectTarget) {
  struct Case {
    const char* url;
    const char* scheme;
  };
  const Case cases[] = {
      {"ftp://127.0.0.1/x.vm", "ftp"},
      {"file:///etc/passwd", "file"},
      {"HTTP://h/x.vm", "http"},
      {"svn+ssh://h/x", "svn+ssh"},
      {"gopher://x/", "gopher"},
      {"/relative/x.vm", ""},
      {":x", ""},
      {"1ftp://h", ""},
      {"a b://h", ""},
      {"\x1b[31m://h", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(urlScheme(c.url), c.scheme) << c.url;
  EXPECT_STREQ(allowedRedirectSchemes(true), "https");
  EXPECT_STREQ(allowedRedirectSchemes(false), "http,https");
}

TEST(VmPackUrlTest, TransportFromTheSchemeAsWritten) {
  EXPECT_EQ(packTransport(L"http://h/a.vm"), PackTransport::kHttp);
  EXPECT_EQ(packTransport(L"https://h/a.vm"), PackTransport::kHttp);
  EXPECT_EQ(packTransport(L"ftp://h/a.vm"), PackTransport::kFtp);
  // Capitals do not match the lower-case prefix, unlike in urlScheme, which lowers them.
  EXPECT_EQ(packTransport(L"HTTP://h/a.vm"), PackTransport::kOther);
  EXPECT_EQ(packTransport(L"file:///a.vm"), PackTransport::kOther);
  EXPECT_TRUE(isAuthenticatedTransport(L"https://h/a.vm"));
  EXPECT_FALSE(isAuthenticatedTransport(L"http://h/a.vm"));
  EXPECT_FALSE(isAuthenticatedTransport(L"ftp://h/a.vm"));
  EXPECT_FALSE(isAuthenticatedTransport(L"HTTPS://h/a.vm"));
}

TEST(ProgressMarksTest, MarksFollowTheBlockCountWhateverTheChunks) {
  struct Case {
    std::vector<std::uint64_t> chunks;
    std::string marks;
  };
  // In the short-block case, 511,999 bytes are 499 blocks and 1023 bytes; finish counts that rest
  // as the 500th block. The 10240 blocks give 20 marks, and the 240 left over print nothing.
  const Case cases[] = {
      {{2'560'000}, "===== "},                       // 2500 full blocks
      {std::vector<std::uint64_t>(2500, 1024), "===== "},
      {{499 * 1024}, ""},                             // 499 blocks...
      {{500 * 1024 - 1}, "="},                       // ...and a short 500th one counts
      {{10240 * 1024}, "===== ===== ===== ===== "},  // 20 marks
      {{0}, ""},
  };
  for (const Case& c : cases) {
    ProgressMarks marks;
    std::string printed;
    for (std::uint64_t chunk : c.chunks) printed += marks.add(chunk);
    printed += marks.finish();
    std::uint64_t total = 0;
    for (std::uint64_t chunk : c.chunks) total += chunk;
    EXPECT_EQ(printed, c.marks) << total << " bytes";
  }
}

TEST(ProgressMarksTest, SmallChunksAddUpToBlocks) {
  ProgressMarks marks;
  std::string printed;
  // After 499 blocks (510,976 bytes) 924 bytes are pending, so the next 100 fill the block
  // exactly. finish is not called, which shows that add alone prints the mark.
  for (int i = 0; i < 5119; ++i)  // 511,900 bytes: 499 blocks and a part
    printed += marks.add(100);
  EXPECT_EQ(printed, "");
  printed += marks.add(100);  // the 500th block is now complete
  EXPECT_EQ(printed, "=");
}

}  // namespace
}  // namespace launcher
