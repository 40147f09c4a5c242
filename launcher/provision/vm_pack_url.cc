/*
 * Reads a pack URL by plain text comparison and turns byte counts into progress marks. The URL
 * functions hold no state and take letter case as written, except urlScheme, which lowers it.
 * ProgressMarks carries unfinished bytes, blocks and marks from call to call, so the marks depend
 * on the total and not on the chunks; finish belongs after the last add.
 */
#include "launcher/provision/vm_pack_url.h"

namespace launcher {

bool isVmPackUrl(std::wstring_view url) { return url.ends_with(L".vm"); }

std::wstring vmPackFileName(std::wstring_view url) {
  const std::size_t slash = url.rfind(L'/');
  std::wstring_view name = slash == std::wstring_view::npos ? url : url.substr(slash + 1);
  while (!name.empty() && name.front() <= L' ') name.remove_prefix(1);
  while (!name.empty() && name.back() <= L' ') name.remove_suffix(1);
  return std::wstring(name);
}

PackTransport packTransport(std::wstring_view url) {
  if (url.starts_with(L"http")) return PackTransport::kHttp;
  if (url.starts_with(L"ftp")) return PackTransport::kFtp;
  return PackTransport::kOther;
}

bool isAuthenticatedTransport(std::wstring_view url) { return url.starts_with(L"https:"); }

std::string urlScheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool letter = c >= 'a' && c <= 'z';
    // Digits and signs are allowed after the first character only: "svn+ssh" passes, "1ftp" does
    // not. Any other character, such as an escape, empties the result instead of reaching the
    // output.
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return {};
    scheme += c;
  }
  return scheme;
}

const char* allowedRedirectSchemes(bool https) { return https ? "https" : "http,https"; }

std::string ProgressMarks::add(std::uint64_t bytes) {
  // The remainder waits for the next call: eleven calls of 100 bytes make one block and leave 76
  // bytes pending.
  pendingBytes_ += bytes;
  const std::uint64_t blocks = pendingBytes_ / kBlockSize;
  pendingBytes_ %= kBlockSize;
  return countBlocks(blocks);
}

std::string ProgressMarks::finish() {
  const std::uint64_t blocks = pendingBytes_ > 0 ? 1 : 0;
  pendingBytes_ = 0;
  return countBlocks(blocks);
}

std::string ProgressMarks::countBlocks(std::uint64_t blocks) {
  std::string marks;
  for (; blocks > 0; --blocks) {
    // Both counters restart at their limit, so 2500 blocks give five "=" and then one space.
    if (++blocks_ < kBlocksPerMark) continue;
    blocks_ = 0;
    marks += '=';
    if (++marks_ < kMarksPerGap) continue;
    marks_ = 0;
    marks += ' ';
  }
  return marks;
}

}  // namespace launcher
