#include "launcher/command_line_args.h"

#include "launcher/file_path.h"
#include "launcher/launcher_errors.h"
#include "launcher/tokenizer.h"
#include "platform/strings.h"

namespace launcher {
namespace {

constexpr wchar_t kQuote = L'"';

bool beginsWithQuote(const std::wstring& s) { return !s.empty() && s.front() == kQuote; }
bool endsWithQuote(const std::wstring& s) { return !s.empty() && s.back() == kQuote; }

// Puts back together the words of a quoted argument that the blank split took
// apart, and drops the quotes. A word holding "*" keeps its quotes: it is a
// pattern for the Java program, not a quoted name.
std::vector<std::wstring> rejoinQuotedWords(const std::vector<std::wstring>& words) {
  std::vector<std::wstring> result;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::wstring& word = words[i];
    if (!beginsWithQuote(word) || word.find(L'*') != std::wstring::npos) {
      result.push_back(word);
      continue;
    }
    std::wstring joined = word;
    bool closed = word.size() > 1 && endsWithQuote(word);
    while (!closed && i + 1 < words.size()) {
      joined += L' ';
      joined += words[++i];
      closed = endsWithQuote(words[i]);
    }
    joined.erase(0, 1);
    if (closed) joined.pop_back();
    result.push_back(std::move(joined));
  }
  return result;
}

}  // namespace

CommandLine parseCommandLineText(std::wstring_view line) {
  CommandLine commandLine;
  std::vector<std::wstring> arguments;

  // A quoted program path may hold blanks: it is taken whole, quotes included.
  std::wstring_view rest = line;
  if (!line.empty() && line.front() == kQuote) {
    const size_t closing = line.find(kQuote, 1);
    if (closing != std::wstring_view::npos) {
      arguments.emplace_back(line.substr(0, closing + 1));
      rest = line.substr(closing + 1);
    }
  }

  const std::vector<std::wstring> tokens = Tokenizer(rest, L" ").tokens();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == L"-qmrukservice") {
      if (i + 1 < tokens.size()) {
        commandLine.service = true;
        commandLine.serviceName = tokens[++i];
      }
    } else if (tokens[i] == L"-i") {
      arguments.push_back(tokens[i]);
      if (i + 1 < tokens.size()) arguments.push_back(tokens[++i]);
    } else {
      arguments.push_back(tokens[i]);
    }
  }

  commandLine.arguments = rejoinQuotedWords(arguments);
  return commandLine;
}

CommandLine CommandLine::fromText(std::wstring_view line) {
  CommandLine commandLine = parseCommandLineText(line);
  // The program path is left as it came: a bare name was found on the search
  // path, and a folder of that name here must not turn it into a path.
  std::vector<std::wstring>& arguments = commandLine.arguments;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (FilePath(arguments[i]).exists()) arguments[i] = FilePath::fullPath(arguments[i], true);
  }
  return commandLine;
}

std::wstring systemCommandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  for (size_t i = 0; i < argv.size(); ++i) {
    std::wstring argument = platform::toWide(argv[i]);
    const bool blank = argument.find(L' ') != std::wstring::npos;
    if (i == 0) {
      // A program path cannot hold a double quote on the system this text
      // comes from.
      std::erase(argument, kQuote);
    } else if (argument.find(kQuote) != std::wstring::npos) {
      throw TerminalError(L"the argument " + argument +
                          L" cannot be passed on to the Java program whole: it holds a double quote");
    } else if (blank && argument.find(L'*') != std::wstring::npos) {
      throw TerminalError(L"the argument " + argument +
                          L" cannot be passed on to the Java program whole: it holds a blank and a \"*\"");
    }
    if (i > 0) line += L' ';
    const bool enclose = argument.empty() || blank;
    if (enclose) line += kQuote;
    line += argument;
    if (enclose) line += kQuote;
  }
  return line;
}

CommandLine CommandLine::fromArgv(const std::vector<std::string>& argv) {
  return fromText(systemCommandLine(argv));
}

}  // namespace launcher
