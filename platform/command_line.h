// Windows command-line text and argument vectors. Programs here are described in
// terms of one command-line string (what CreateProcess receives); this host starts
// programs with an argument vector. splitCommandLine turns the string into argv
// with the rules of CommandLineToArgvW; joinCommandLine writes argv back as the
// Windows C runtime would need it, so that the two round-trip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The first word follows the program-name rule: quoted, it runs to the next
// quote; otherwise to the next blank or tab. Every later word follows the
// backslash and quote rules: 2n backslashes before a quote give n backslashes and
// the quote toggles quoting; 2n+1 give n backslashes and a literal quote; inside
// quotes, "" gives a literal quote and ends the quoted part (the
// CommandLineToArgvW behaviour, not the newer C runtime one). An empty or blank
// line gives an empty vector.
std::vector<std::wstring> splitCommandLine(std::wstring_view line);
std::vector<std::string> splitCommandLine(std::string_view line);

// One argument (not the program name) quoted when it is empty or holds a blank,
// tab, newline, vertical tab or double quote; backslashes before a quote or the
// closing quote are doubled, inner quotes escaped.
std::wstring quoteArgument(std::wstring_view arg);
std::string quoteArgument(std::string_view arg);

// argv[0] quoted when it holds a blank or tab (a program name cannot hold a
// quote), then every argument through quoteArgument, joined with single blanks.
std::wstring joinCommandLine(const std::vector<std::wstring>& argv);
std::string joinCommandLine(const std::vector<std::string>& argv);

}  // namespace platform
