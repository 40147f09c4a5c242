// The commands that drive a service from the manager's standard input or a
// script file, one per line. Words are separated by blanks; a word in double
// quotes may hold blanks, \" and \\. A line whose first word begins with '#' is
// a comment.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ksvmanager {

enum class CommandKind {
  kNew,       // new                       newRequestHandler on the controller
  kCall,      // call OP [ARG...]          OP on the current request handler
  kPrepare,   // prepare
  kDone,      // done [commit|rollback]
  kCycle,     // cycle [N] [OP [ARG...]]   N request cycles, calling OP in each
  kGone,      // gone                      wait until the last handler no longer exists
  kLogLevel,  // loglevel N
  kWait,      // wait registered|ready|exit | wait log TEXT
  kSleep,     // sleep MS
  kEcho,      // echo TEXT...
  kClose,     // close                     close the service's standard input
  kQuit,      // quit
  kCrash,     // crash                     end the manager at once, as a crash would
  kContext,   // context [TEXT...]         security context sent with the following calls
};

enum class WaitTarget { kRegistered, kReady, kExit, kLog };

struct Command {
  CommandKind kind = CommandKind::kQuit;
  std::string verb;           // the command's first word
  int number = 1;             // cycle count, log level, milliseconds
  bool commit = true;         // done
  WaitTarget target = WaitTarget::kReady;
  std::string text;           // wait log, echo, context
  std::string operation;      // call, cycle
  std::vector<std::string> arguments;
};

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits a line into words (the quoting rules above). Throws CommandError on an
// unterminated quote.
std::vector<std::string> splitWords(std::string_view line);

// Nothing for a blank or comment line; throws CommandError with a message that
// names the problem for anything else that is not a command.
std::optional<Command> parseCommand(std::string_view line);

// The command summary printed by --help.
extern const char kCommandHelp[];

}  // namespace ksvmanager
