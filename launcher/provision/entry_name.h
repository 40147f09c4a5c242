// Where a zip entry of a VM pack lands: its stored name is made relative so
// that, taken below the base folder, it cannot name anything outside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The longest entry name, in characters, that is unpacked.
inline constexpr std::size_t kMaxEntryNameLength = 259;

// The stored name of an entry as the unpacking reads it: decoded as UTF-8,
// with every byte that is not part of a valid UTF-8 sequence kept as the
// character U+DC00 + byte (U+DC80 to U+DCFF, which no valid sequence
// decodes to). Two different stored names never read the same, and the
// name's bytes reach the file system unchanged (entryPathSteps): this host
// takes any byte but NUL and '/' in a file name, so a runtime packed with
// names in another encoding is unpacked with exactly those names.
std::wstring decodeEntryName(std::string_view stored);

// The bytes of a name read by decodeEntryName, as the file system gets them:
// UTF-8, and each kept byte as itself.
std::string encodeEntryName(std::wstring_view name);

// Repeats until none applies: a drive ("C:") is dropped; one leading "\" or
// "/" is dropped; everything up to and including the first of "\..\",
// "\../", "/../", "/..\" (looked for in this order) is dropped; a leading
// "..\" or "../" is dropped.
std::wstring sanitizeEntryName(std::wstring_view name);

// A control character (U+0000 to U+001F, or U+007F) in the name. No file
// system a runtime is packed on lets one into a file name, and the file
// system here reads a name only up to its first NUL: such an entry is not
// unpacked.
bool holdsControlCharacter(std::wstring_view name);

// The name as it may be shown on one line: control characters and bytes that
// were not UTF-8 as \xNN.
std::string printableEntryName(std::wstring_view name);

// The folder steps of a sanitised name ("\" and "/" both separate; empty and
// "." steps are skipped), in the bytes of encodeEntryName. Each step is
// exactly what the file system will read as one name below the previous one. Nothing when a step is ".." (a
// name such as "a/.." that the rules above leave) or the name holds a control
// character: such an entry is not unpacked.
std::optional<std::vector<std::string>> entryPathSteps(std::wstring_view sanitizedName);

// Whether a symbolic link at `linkSteps` (below the base) pointing to
// `target` is recreated: the target is relative, holds no control
// character, and is some ".." steps followed by plain names, never climbing
// above the base. Every folder on the way to the link is a real folder (the
// unpacking never follows a link), so the leading ".." steps land inside the
// base, and the names below them are folders, files or links of the same
// kind: whatever chain of such links the system follows stays inside.
bool linkStaysInside(const std::vector<std::string>& linkSteps, std::string_view target);

}  // namespace launcher
