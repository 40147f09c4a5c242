#include "pdfworker/memory_usage.h"

#include <fstream>
#include <sstream>

#include "pdfworker/leading_number.h"

namespace pdfworker {
namespace {

// The value of a "Name:   1234 kB" line, in bytes.
std::optional<uint64_t> kilobyteField(std::string_view status, std::string_view name) {
  size_t at = 0;
  while (at < status.size()) {
    size_t end = status.find('\n', at);
    if (end == std::string_view::npos) end = status.size();
    std::string_view line = status.substr(at, end - at);
    if (line.starts_with(name) && line.substr(name.size()).starts_with(':')) {
      const int64_t kilobytes = readLeadingNumber(line.substr(name.size() + 1));
      return kilobytes < 0 ? 0 : static_cast<uint64_t>(kilobytes) * 1024;
    }
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> privateBytesFromStatus(std::string_view status) {
  const std::optional<uint64_t> resident = kilobyteField(status, "RssAnon");
  const std::optional<uint64_t> swapped = kilobyteField(status, "VmSwap");
  if (!resident && !swapped) return std::nullopt;
  return resident.value_or(0) + swapped.value_or(0);
}

uint64_t currentPrivateBytes() {
  std::ifstream file("/proc/self/status");
  std::stringstream text;
  text << file.rdbuf();
  return privateBytesFromStatus(text.str()).value_or(0);
}

}  // namespace pdfworker
