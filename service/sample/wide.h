// Narrow (UTF-8) and wide text at the sample's edges: its command line, its
// files and the ORB's strings. The program runs in the C.UTF-8 character type.
#pragma once

#include <string>

namespace ksvsample {

std::wstring widen(const std::string& text);
std::string narrow(const wchar_t* text);

}  // namespace ksvsample
