/*
 * Splits a command line into arguments and writes arguments back as a command line. The work is
 * done by templates over the character type, and the wide and narrow public overloads just
 * instantiate them. The program name and the later words follow different quoting rules, so split
 * and join each treat the first word apart. What quote escapes must stay what split undoes, or a
 * joined line would no longer split into the same arguments.
 */
#include "platform/command_line.h"

namespace platform {
namespace {

template <typename Char>
bool isBlank(Char c) {
  return c == Char(' ') || c == Char('\t');
}

template <typename Char>
std::vector<std::basic_string<Char>> split(std::basic_string_view<Char> s) {
  using String = std::basic_string<Char>;
  std::vector<String> argv;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && isBlank(s[i])) ++i;
  if (i == n) return argv;

  // The program name: no escapes at all.
  String program;
  if (s[i] == Char('"')) {
    ++i;
    while (i < n && s[i] != Char('"')) program += s[i++];
    // Text touching the closing quote still belongs to the name: "a b"c gives a bc.
    if (i < n) ++i;  // the closing quote
  }
  while (i < n && !isBlank(s[i])) program += s[i++];
  argv.push_back(std::move(program));
  while (i < n && isBlank(s[i])) ++i;
  if (i == n) return argv;

  // The arguments. quoteCount counts quotes modulo 3 as CommandLineToArgvW does:
  // 1 = inside quotes, 2 = just closed, 3 = "" inside quotes (a literal quote).
  String arg;
  int quoteCount = 0;
  int backslashes = 0;
  while (i < n) {
    const Char c = s[i];
    if (isBlank(c) && quoteCount == 0) {
      argv.push_back(std::move(arg));
      arg.clear();
      backslashes = 0;
      while (i < n && isBlank(s[i])) ++i;
      // Trailing blanks end the line here, before the push after the loop could add an empty
      // argument.
      if (i == n) return argv;
      continue;
    }
    if (c == Char('\\')) {
      arg += c;
      ++backslashes;
      ++i;
      continue;
    }
    if (c == Char('"')) {
      if (backslashes % 2 == 0) {
        // The backslashes are already in arg, so half of them are taken off again. With three
        // before a quote, the odd branch erases 3 / 2 + 1 = 2, leaving one backslash and then the
        // literal quote.
        arg.erase(arg.size() - backslashes / 2);
        ++quoteCount;
      } else {
        arg.erase(arg.size() - backslashes / 2 - 1);
        arg += Char('"');
      }
      backslashes = 0;
      ++i;
      while (i < n && s[i] == Char('"')) {
        if (++quoteCount == 3) {
          arg += Char('"');
          quoteCount = 0;
        }
        ++i;
      }
      // Two means the quoted part has closed; back to zero, so that the next blank ends the
      // argument.
      if (quoteCount == 2) quoteCount = 0;
      continue;
    }
    arg += c;
    backslashes = 0;
    ++i;
  }
  // Reached when the last word runs to the end of the line. It is pushed even when empty, which
  // keeps a final "", and even when its quote was never closed.
  argv.push_back(std::move(arg));
  return argv;
}

template <typename Char>
std::basic_string<Char> quote(std::basic_string_view<Char> arg) {
  using String = std::basic_string<Char>;
  bool needsQuotes = arg.empty();
  for (Char c : arg)
    needsQuotes = needsQuotes || c == Char(' ') || c == Char('\t') || c == Char('\n') ||
                  c == Char('\v') || c == Char('"');
  if (!needsQuotes) return String(arg);
  String out(1, Char('"'));
  // Each round takes a run of backslashes and the character after it; the way out is the break
  // once the run reaches the end of arg.
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == Char('\\')) {
      ++backslashes;
      ++i;
    }
    if (i == arg.size()) {
      // Doubled, so that the closing quote added below is not read as escaped.
      out.append(backslashes * 2, Char('\\'));
      break;
    }
    if (arg[i] == Char('"')) {
      // One backslash before a quote becomes 1 * 2 + 1 = 3: two for the backslash, one for the
      // quote.
      out.append(backslashes * 2 + 1, Char('\\'));
      out += Char('"');
    } else {
      out.append(backslashes, Char('\\'));
      out += arg[i];
    }
  }
  out += Char('"');
  return out;
}

template <typename Char>
std::basic_string<Char> join(const std::vector<std::basic_string<Char>>& argv) {
  std::basic_string<Char> line;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) line += Char(' ');
    if (i == 0) {
      // The program name is read back without escapes, so a quote inside it could not be expressed
      // and is left out.
      const auto& program = argv[0];
      bool blank = program.empty();
      for (Char c : program) blank = blank || isBlank(c);
      if (blank) line += Char('"');
      for (Char c : program)
        if (c != Char('"')) line += c;
      if (blank) line += Char('"');
    } else {
      line += quote<Char>(argv[i]);
    }
  }
  return line;
}

}  // namespace

std::vector<std::wstring> splitCommandLine(std::wstring_view line) { return split(line); }
std::vector<std::string> splitCommandLine(std::string_view line) { return split(line); }
std::wstring quoteArgument(std::wstring_view arg) { return quote(arg); }
std::string quoteArgument(std::string_view arg) { return quote(arg); }
std::wstring joinCommandLine(const std::vector<std::wstring>& argv) { return join(argv); }
std::string joinCommandLine(const std::vector<std::string>& argv) { return join(argv); }

}  // namespace platform
