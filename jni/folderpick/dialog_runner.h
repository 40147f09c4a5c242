// Shows the folder dialog in a helper process of our own (folderpick64-dialog)
// and reads back its answer. The dialog's toolkit then never runs inside the
// caller's process: a Java VM calls from threads that are not its main thread,
// possibly several at once, and may have loaded its own toolkit already.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folderpick {

// The helper's answer travels on this descriptor: the chosen folder's path,
// written once before the helper exits with kChosen.
inline constexpr int kAnswerDescriptor = 3;

// The helper's exit codes; kNotLoaded is the dynamic loader's, when the
// helper's libraries (GTK 3) are not installed.
enum HelperExit : int { kChosen = 0, kCancelled = 1, kNoDisplay = 2, kUsage = 64, kNotLoaded = 127 };

// Starts `helperPath` with the title, waits until its dialog closes and
// returns the chosen folder's path (the bytes of the file name), or nothing
// when the user cancelled, there is no display or the helper failed. A helper
// that cannot start, or whose libraries are missing, is reported in one line
// on standard error.
std::optional<std::string> runFolderDialog(const std::string& helperPath, std::string_view title);

}  // namespace folderpick
