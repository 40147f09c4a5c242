#include "launcher/jvm/verify_run.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

#include "launcher/file_path.h"
#include "launcher/jvm/control_trim.h"
#include "launcher/trace.h"
#include "platform/process.h"
#include "platform/strings.h"

namespace launcher {

namespace {

constexpr std::wstring_view kArchiveName = L"Verify.jar";

// The archive to run: in `folder`, else in its "jvmspecs" folder unless
// `folder` is that one already. Empty when there is none.
std::wstring verifyArchive(const std::wstring& folder) {
  FilePath archive(folder + L"/" + std::wstring(kArchiveName));
  const std::wstring normalised = FilePath(folder).path();
  if (!archive.exists() && !normalised.ends_with(L"jvmspecs") && !normalised.ends_with(L"jvmspecs/"))
    archive.setPath(folder + L"/jvmspecs/" + std::wstring(kArchiveName));
  return archive.exists() && !archive.isDirectory() ? archive.path() : std::wstring();
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Reads the pipe until its end or the deadline and keeps the first
// kVerifyOutputLimit bytes. The rest is read too, so that a program with more
// to say is not stalled on a full pipe.
std::string readOutput(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string output;
  char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, std::min(static_cast<std::size_t>(n), kVerifyOutputLimit - output.size()));
  }
  return output;
}

// Writes the "refused" event for a candidate Verify did not confirm.
void traceRefusal(const std::wstring& executable, const std::wstring& reason) {
  if (trace::on()) trace::event("refused", trace::quoted(executable) + L": Verify: " + reason);
}

}  // namespace

bool propertyValueMatches(std::wstring_view line, std::wstring_view pattern) {
  if (pattern == L"*") return true;
  if (pattern.ends_with(L'*')) return line.starts_with(pattern.substr(0, pattern.find(L'*')));
  if (pattern.ends_with(L"...")) {
    while (pattern.ends_with(L'.')) pattern.remove_suffix(1);
    return line.starts_with(pattern);
  }
  return line == pattern;
}

std::wstring verifyOutputMismatch(std::wstring_view output, const JvmPropertyTable& properties) {
  std::wstring_view text = trimControls(output);
  std::size_t lineFeed = text.find(L'\n');
  if (text.empty() || lineFeed == std::wstring_view::npos) return L"no banner and value lines";
  text = trimControls(text.substr(lineFeed + 1));  // the banner
  for (const auto& [name, pattern] : properties) {
    lineFeed = text.find(L'\n');
    const std::wstring_view line = text.substr(0, lineFeed);
    if (!propertyValueMatches(line, pattern))
      return L"property " + name + L" is " + trace::quoted(line) + L", not " +
             trace::quoted(pattern);
    if (lineFeed != std::wstring_view::npos) text = trimControls(text.substr(lineFeed + 1));
  }
  return L"";
}

bool verifyOutputMatches(std::wstring_view output, const JvmPropertyTable& properties) {
  return verifyOutputMismatch(output, properties).empty();
}

bool verifyCandidate(const std::wstring& folder, const std::wstring& executable, const JvmPropertyTable& properties) {
  const std::wstring archive = verifyArchive(folder);
  if (archive.empty()) {
    traceRefusal(executable, L"no " + std::wstring(kArchiveName) + L" in " + trace::quoted(folder) +
                                 L" or its jvmspecs folder");
    return false;
  }

  std::vector<std::string> argv = {platform::toUtf8(executable), "-classpath", platform::toUtf8(archive), "Verify"};
  for (const auto& [name, pattern] : properties) argv.push_back(platform::toUtf8(name));

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  Descriptor readEnd(ends[0]);
  Descriptor writeEnd(ends[1]);
  Descriptor noInput(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (noInput.get() < 0) return false;

  platform::StartOptions options;
  options.workingDirectory = platform::toUtf8(FilePath(folder).path());
  options.passDescriptors = {{noInput.get(), 0}, {writeEnd.get(), 1}, {writeEnd.get(), 2}};
  int error = 0;
  const auto deadline = std::chrono::steady_clock::now() + kVerifyTimeLimit;
  platform::Process process = platform::startProcess(argv, options, &error);
  writeEnd.reset();
  if (!process.valid()) {
    traceRefusal(executable, L"not started (error " + std::to_wstring(error) + L")");
    return false;
  }

  // Output is read while the program runs, so that a program that fills the
  // pipe is not stalled until the limit; the limit counts from the start.
  const std::string output = readOutput(readEnd.get(), deadline);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (!process.waitFor(std::max(left, std::chrono::milliseconds(0)))) {
    // Still running at the limit: rejected, and left to end by itself; the
    // reaper collects it then.
    process.release();
    traceRefusal(executable, L"still running at the time limit");
    return false;
  }
  const std::wstring mismatch = verifyOutputMismatch(platform::toWide(output), properties);
  if (mismatch.empty()) {
    if (trace::on())
      trace::event("taken", trace::quoted(executable) + L": Verify confirmed every property");
    return true;
  }
  traceRefusal(executable, mismatch);
  return false;
}

}  // namespace launcher
