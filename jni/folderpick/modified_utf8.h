// Java's modified UTF-8, the text of JNI's NewStringUTF: characters above U+FFFF
// as two encoded surrogates (3 bytes each), U+0000 as C0 80.
#pragma once

#include <string>
#include <string_view>

namespace folderpick {

// Re-encodes UTF-8 bytes (a file name from the system) as modified UTF-8.
// Bytes that are not valid UTF-8 become U+FFFD, so the result is always a
// string a Java VM accepts.
std::string toModifiedUtf8(std::string_view utf8);

}  // namespace folderpick
