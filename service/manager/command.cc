/*
 * Turns one line of text into a Command without carrying anything out. The line is split into
 * words, the first word selects the kind, and the switch checks the argument count and fills the
 * fields which that kind uses. Blank lines and comment lines give nothing, while malformed ones
 * throw CommandError with a text that says what was expected.
 */
#include "service/manager/command.h"

#include <charconv>
#include <map>

namespace ksvmanager {

// The verbs and arguments described here are matched by hand with kVerbs and the switch in
// parseCommand; a new command has to be added in all three places.
const char kCommandHelp[] =
    "Commands (one per line, from --script FILE or standard input):\n"
    "  new                      ask the controller for a request handler\n"
    "  call OP [ARG...]         call OP on the current handler with string arguments;\n"
    "                           OP returns a string\n"
    "  prepare                  ask the controller to prepare; prints true or false\n"
    "  done [commit|rollback]   end the request (default commit)\n"
    "  cycle [N] [OP [ARG...]]  N request cycles (default 1): new, call OP, prepare, done\n"
    "  gone                     wait until the last handler no longer exists\n"
    "  loglevel N               set the service's log threshold\n"
    "  wait registered|ready|exit\n"
    "                           wait for the controller, the READY event or the\n"
    "                           service's end (prints its exit code)\n"
    "  wait log TEXT            wait for a log record whose text holds TEXT\n"
    "  sleep MS                 pause\n"
    "  echo TEXT...             print TEXT\n"
    "  close                    close the service's standard input (ends it)\n"
    "  quit                     stop reading commands\n"
    "  crash                    end the manager at once (exit code 3), leaving the\n"
    "                           service without its manager\n"
    "  context [TEXT...]        send TEXT as the CSIv2 security context (service\n"
    "                           context 15) with the following calls; without\n"
    "                           TEXT, send none\n";

// Splits at spaces, tabs and carriage returns, so a line ending in CR LF leaves no stray
// character. A quote is special just at the start of a word: ab"c d" gives ab"c and d", while "a
// b" gives one word and "" gives an empty one. A closing quote ends the word even without a blank
// after it, so "a"b gives a and b.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i == line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Inside quotes a backslash escapes a quote or another backslash; before other characters
        // it is kept, so "C:\temp" stays as written.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word.push_back(line[i++]);
        } else {
          word.push_back(c);
        }
      }
      if (!closed) throw CommandError("unterminated quote");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word.push_back(line[i++]);
    }
    words.push_back(std::move(word));
  }
  return words;
}

namespace {

// The whole word must be a decimal int. "12ms" fails because parsing stops before the end, an
// empty word has no digits, and a value too large for int sets ec. A leading minus is accepted, so
// callers check the sign where it matters.
int parseNumber(const std::string& word, const char* what) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) throw CommandError(std::string("expected ") + what + ", got \"" + word + "\"");
  return value;
}

// Counts the words after the verb, so words must not be empty. The largest size_t as most means no
// upper limit. For example, "done a b" with limits 0 and 1 reports "expected 0 to 1 arguments, got
// 2".
void expectCount(const std::vector<std::string>& words, size_t least, size_t most) {
  const size_t given = words.size() - 1;
  if (given >= least && given <= most) return;
  std::string expected = std::to_string(least);
  if (most == static_cast<size_t>(-1)) {
    expected = "at least " + expected;
  } else if (most != least) {
    expected += " to " + std::to_string(most);
  }
  throw CommandError(words[0] + ": expected " + expected + " arguments, got " + std::to_string(given));
}

// Words are joined by single spaces, so runs of blanks survive only inside quotes. When first is
// past the last word the result is empty.
std::string joinFrom(const std::vector<std::string>& words, size_t first) {
  std::string text;
  for (size_t i = first; i < words.size(); ++i) text += (i > first ? " " : "") + words[i];
  return text;
}

}  // namespace

std::optional<Command> parseCommand(std::string_view line) {
  const std::vector<std::string> words = splitWords(line);
  // Just the first word is tested for '#', so "echo #1" is still a command.
  if (words.empty() || words[0].starts_with('#')) return std::nullopt;
  const std::string& verb = words[0];
  constexpr size_t kAny = static_cast<size_t>(-1);
  static const std::map<std::string, CommandKind> kVerbs = {
      {"new", CommandKind::kNew},       {"call", CommandKind::kCall},   {"prepare", CommandKind::kPrepare},
      {"done", CommandKind::kDone},     {"cycle", CommandKind::kCycle}, {"gone", CommandKind::kGone},
      {"loglevel", CommandKind::kLogLevel}, {"wait", CommandKind::kWait}, {"sleep", CommandKind::kSleep},
      {"echo", CommandKind::kEcho},     {"close", CommandKind::kClose}, {"quit", CommandKind::kQuit},
      {"crash", CommandKind::kCrash},   {"context", CommandKind::kContext},
  };
  const auto known = kVerbs.find(verb);
  if (known == kVerbs.end()) throw CommandError("unknown command \"" + verb + "\"");
  // Fields that the chosen case does not set keep the defaults of Command.
  Command command;
  command.kind = known->second;
  command.verb = verb;
  switch (command.kind) {
    case CommandKind::kNew:
    case CommandKind::kPrepare:
    case CommandKind::kGone:
    case CommandKind::kClose:
    case CommandKind::kQuit:
    case CommandKind::kCrash:
      expectCount(words, 0, 0);
      break;
    case CommandKind::kCall:
      expectCount(words, 1, kAny);
      command.operation = words[1];
      // The count check above guarantees at least two words, so begin() + 2 is at most end(); with
      // no arguments the range is empty.
      command.arguments.assign(words.begin() + 2, words.end());
      break;
    case CommandKind::kDone:
      expectCount(words, 0, 1);
      if (words.size() == 2) {
        if (words[1] != "commit" && words[1] != "rollback")
          throw CommandError("done: expected commit or rollback, got \"" + words[1] + "\"");
        command.commit = words[1] == "commit";
      }
      break;
    case CommandKind::kCycle: {
      size_t next = 1;
      // The count is optional, and a leading digit decides whether it is there. "cycle 5 greet a"
      // gives number 5, operation greet and argument a; "cycle greet a" leaves the number at its
      // default. "cycle 5x" is an error, not an operation name.
      if (words.size() > 1 && !words[1].empty() && words[1][0] >= '0' && words[1][0] <= '9') {
        command.number = parseNumber(words[1], "a cycle count");
        next = 2;
      }
      if (next < words.size()) {
        command.operation = words[next];
        command.arguments.assign(words.begin() + static_cast<long>(next) + 1, words.end());
      }
      break;
    }
    case CommandKind::kLogLevel:
      expectCount(words, 1, 1);
      command.number = parseNumber(words[1], "a log level");
      break;
    case CommandKind::kSleep:
      expectCount(words, 1, 1);
      command.number = parseNumber(words[1], "milliseconds");
      if (command.number < 0) throw CommandError("sleep: milliseconds must not be negative");
      break;
    case CommandKind::kEcho:
    case CommandKind::kContext:
      // No count check is needed: without words the text is empty, which for context means that
      // none is sent.
      command.text = joinFrom(words, 1);
      break;
    case CommandKind::kWait: {
      // This first check makes words[1] valid to read; the exact count depends on the target and
      // is checked again below. "wait log" alone fails there, as it needs a text, and "wait ready
      // now" fails for having one word too many.
      expectCount(words, 1, kAny);
      static const std::map<std::string, WaitTarget> kTargets = {
          {"registered", WaitTarget::kRegistered}, {"ready", WaitTarget::kReady},
          {"exit", WaitTarget::kExit},             {"log", WaitTarget::kLog}};
      const auto target = kTargets.find(words[1]);
      if (target == kTargets.end())
        throw CommandError("wait: expected registered, ready, exit or log, got \"" + words[1] + "\"");
      command.target = target->second;
      if (command.target == WaitTarget::kLog) {
        expectCount(words, 2, kAny);
        command.text = joinFrom(words, 2);
      } else {
        expectCount(words, 1, 1);
      }
      break;
    }
  }
  return command;
}

}  // namespace ksvmanager
