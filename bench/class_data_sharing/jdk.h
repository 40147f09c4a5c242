// The VMs the benchmark runs: a java program named by itself or by its JDK's
// home, with the feature version (17 of "17.0.13") that its home's `release`
// file gives, as the launcher reads it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct Jdk {
  std::filesystem::path java;  // bin/java, links resolved
  int feature = 0;
};

// The JDK of `given` (bin/java or the home above it); nothing, with the reason
// in *reason, when it is not installed or its release file names no version.
std::optional<Jdk> findJdk(const std::string& given, std::string* reason);

// The feature version of a JAVA_VERSION value: "17.0.13" -> 17, "25" -> 25,
// "1.8.0_392" -> 8; 0 when the value is none.
int featureVersion(const std::string& javaVersion);
