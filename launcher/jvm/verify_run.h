// The Verify run: a candidate VM found through a JVM specification file runs
// the Verify program (class "Verify" in "Verify.jar"), which prints a banner
// line and then the value of each property it is asked for, one per line. The
// candidate is accepted when each line matches the file's pattern for it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "launcher/jvm/jvm_spec.h"

namespace launcher {

// How long the Verify program may run, and how much of its output is read.
inline constexpr std::chrono::milliseconds kVerifyTimeLimit{5000};
inline constexpr std::size_t kVerifyOutputLimit = 4096;

// Whether a reported value matches a pattern: "*" matches everything; a
// pattern ending in "*" matches lines starting with its text before the first
// "*"; one ending in "..." lines starting with it without its trailing dots;
// any other pattern only the same text.
bool propertyValueMatches(std::wstring_view line, std::wstring_view pattern);

// Whether Verify's output (decoded) confirms `properties`: the first line is
// the banner; then each property in table order is compared with the next
// line, and once the lines run out the last one is compared with every
// property left. Output without a banner and a second line never does.
bool verifyOutputMatches(std::wstring_view output, const JvmPropertyTable& properties);

// Why the output does not confirm `properties` (verifyOutputMatches): "no
// banner and value lines", or the first property whose line differed, with
// the line and the pattern. Empty when it confirms them.
std::wstring verifyOutputMismatch(std::wstring_view output, const JvmPropertyTable& properties);

// Runs Verify with `executable` in `folder` (the specification file's folder,
// where "Verify.jar" lies, or in its "jvmspecs" folder) and compares its
// output with `properties`. A missing archive, a run past the time limit or
// output that does not match rejects the candidate.
bool verifyCandidate(const std::wstring& folder, const std::wstring& executable, const JvmPropertyTable& properties);

}  // namespace launcher
