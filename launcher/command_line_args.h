// The launcher's own command line: which arguments go on to the Java program,
// and whether the launcher runs as a service (and under which name).
//
// The command line is read as one text, as the system hands it over, and split
// on blanks; quoted words are joined back together afterwards. "-qmrukservice"
// and its value select service mode and are taken out; "-i" protects the token
// after it from being read as an option; everything else is kept in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct CommandLine {
  // The first entry is the program path (when the line has one).
  std::vector<std::wstring> arguments;
  bool service = false;
  std::wstring serviceName;

  // The whole parse of the system command line text: split, options, quoted
  // words rejoined, and arguments after the program path naming an existing
  // file or folder replaced by their full path.
  static CommandLine fromText(std::wstring_view line);

  // The same for this process: fromText of systemCommandLine(argv).
  static CommandLine fromArgv(const std::vector<std::string>& argv);
};

// An argument vector written as the system command line, so that the parse
// gives every argument back (a run of blanks comes back as one blank): an
// argument that is empty or holds a blank is enclosed in double quotes;
// nothing is escaped. Throws TerminalError for an argument (after the program
// path) that the parse cannot give back, rather than hand it to the Java
// program changed: one that holds a double quote, or a blank and a "*" (a
// quoted word with a "*" keeps its quotes).
std::wstring systemCommandLine(const std::vector<std::string>& argv);

// The parse without touching the file system: the quoted program path taken
// first, the rest split on blanks, the service and "-i" options, quoted words
// rejoined.
CommandLine parseCommandLineText(std::wstring_view line);

}  // namespace launcher
