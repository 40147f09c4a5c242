// What the launcher reads from a VM pack URL before fetching it: whether it
// names a pack at all, the local file name, how it is transferred, and the
// progress marks printed while the pack arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

// The URL ends with ".vm" (exactly; the untrimmed text).
bool isVmPackUrl(std::wstring_view url);

// The text after the URL's last "/" (the whole URL without one), with every
// leading and trailing character up to U+0020 removed.
std::wstring vmPackFileName(std::wstring_view url);

enum class PackTransport {
  kHttp,    // begins with "http" (https too)
  kFtp,     // begins with "ftp"
  kOther,   // no transfer is defined: the download fails
};
PackTransport packTransport(std::wstring_view url);

// The pack arrives over a connection that proves the server: "https:".
bool isAuthenticatedTransport(std::wstring_view url);

// The scheme of `url` (what stands before its first ':', in lower case) as
// it may be shown on one line; empty when it has none, or when that text is
// not a scheme (RFC 3986: a letter, then letters, digits, '+', '-', '.').
std::string urlScheme(std::string_view url);

// The schemes a redirect of the pack's URL may lead to: only "https" from
// an HTTPS URL (a verified server never hands the pack to an unverified
// one), "http" and "https" from an HTTP URL.
const char* allowedRedirectSchemes(bool https);

// Counts the bytes of a transfer in blocks of 1024 and says which marks to
// print: "=" after every 500th block, and " " after every fifth "=". A short
// block at the end counts as a block.
class ProgressMarks {
 public:
  static constexpr std::uint64_t kBlockSize = 1024;
  static constexpr std::uint64_t kBlocksPerMark = 500;
  static constexpr int kMarksPerGap = 5;

  // The marks to print after `bytes` more have arrived.
  std::string add(std::uint64_t bytes);
  // The marks to print when the transfer has ended.
  std::string finish();

 private:
  std::string countBlocks(std::uint64_t blocks);

  std::uint64_t pendingBytes_ = 0;
  std::uint64_t blocks_ = 0;
  int marks_ = 0;
};

}  // namespace launcher
