// The input is three texts separated by newlines: program, folder and
// arguments of a start call. The whole input is also taken as a helper's
// answer and re-encoded for Java.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "jni/folderpick/modified_utf8.h"
#include "jni/procstart/exec_command.h"

namespace {

// What a Java VM requires of NewStringUTF's bytes: no NUL byte, and no lead
// byte of a four-byte sequence (or any byte that cannot start one).
bool isModifiedUtf8(std::string_view s) {
  for (unsigned char c : s) {
    if (c == 0 || c >= 0xF0) return false;
  }
  return true;
}

std::string_view nextField(std::string_view& rest) {
  const size_t end = rest.find('\n');
  const std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (!isModifiedUtf8(folderpick::toModifiedUtf8(input))) __builtin_trap();

  std::string_view rest = input;
  const std::string_view program = nextField(rest);
  const std::string_view folder = nextField(rest);
  const procstart::ExecCommand command = procstart::composeExecCommand(program, folder, rest);
  if (command.argv.empty() || command.executable.find('\\') != std::string::npos ||
      command.argv[0].find('/') != std::string::npos)
    __builtin_trap();
  return 0;
}
