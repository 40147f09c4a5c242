#include "pdfworker/destination_path.h"

#include <algorithm>

namespace pdfworker {

std::string normaliseDestination(std::string_view destination) {
  std::string path(destination);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::optional<std::string> destinationFolder(std::string_view destination) {
  const size_t last = destination.rfind('/');
  if (last == std::string_view::npos) return std::nullopt;
  if (last == 0) return std::string("/");
  return std::string(destination.substr(0, last));
}

}  // namespace pdfworker
