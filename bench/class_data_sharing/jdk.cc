#include "bench/class_data_sharing/jdk.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

int featureVersion(const std::string& javaVersion) {
  std::string version = javaVersion;
  if (version.rfind("1.", 0) == 0) version = version.substr(2);
  const size_t digits = version.find_first_not_of("0123456789");
  return std::atoi(version.substr(0, digits).c_str());
}

std::optional<Jdk> findJdk(const std::string& given, std::string* reason) {
  std::error_code error;
  fs::path java = given;
  if (fs::is_directory(java, error)) java /= fs::path("bin") / "java";
  if (access(java.c_str(), X_OK) != 0) {
    *reason = java.string() + " is not installed";
    return std::nullopt;
  }
  java = fs::canonical(java, error);
  const fs::path release = java.parent_path().parent_path() / "release";
  std::ifstream in(release);
  const std::string key = "JAVA_VERSION=\"";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    const int feature = featureVersion(line.substr(key.size()));
    if (feature > 0) return Jdk{java, feature};
  }
  *reason = "no JAVA_VERSION in " + release.string();
  return std::nullopt;
}
