// The text of the launcher's trace (see trace.h): whether the RUK_TRACE value
// asks for one and where it goes, and one event as one line. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher::trace {

// Whether a RUK_TRACE value turns the trace on: anything but empty or "0".
bool requested(std::string_view value);

// Whether the trace goes to the file the value names (a value holding '/')
// rather than to standard error.
bool namesFile(std::string_view value);

// `text` as it stands when a reader cannot mistake where it ends: empty text,
// text holding blanks, quotes or backslashes, and text holding control
// characters are put in double quotes, with '"' and '\' escaped by '\' and
// control characters written as \n, \r, \t or \xHH. A line of blank-separated
// quoted words reads back as a POSIX shell reads words.
std::wstring quoted(std::wstring_view text);

// Each argument quoted, separated by one blank.
std::wstring joinedArguments(const std::vector<std::wstring>& arguments);

// One event: "ruk-trace: <what>: <details>" and a line feed, in UTF-8. A line
// feed inside `details` would split the event; callers quote what may hold one.
std::string line(std::string_view what, std::wstring_view details);

}  // namespace launcher::trace
