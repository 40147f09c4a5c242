#include "pdfengine/browser_process.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace pdfengine {
namespace {

// Descriptor numbers the guard finds its pipes at.
constexpr int kCommandFd = 3;  // the browser reads commands here
constexpr int kReplyFd = 4;    // and writes replies here
constexpr int kLifeLineFd = 5;

// A copy of fd at number 10 or above, so that handing descriptors to the
// guard at 0 to 5 never overwrites one that is still to be handed over.
platform::UniqueFd highCopy(int fd) {
  return platform::UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, 10));
}

std::string systemError(const std::string& what, int error) {
  return what + ": " + strerror(error);
}

// Where the scratch folder is made: in $TMPDIR, unless that path is too long
// for the socket the browser makes in its temporary folder (a socket path has
// at most 107 bytes, and the browser adds up to 47 to it).
std::string scratchFolderTemplate() {
  constexpr size_t kLongestFolder = 107 - 47;
  const std::string name = "/qdl-browser-XXXXXX";  // the guard removes only folders named so
  const char* tmp = getenv("TMPDIR");
  if (tmp && *tmp && strlen(tmp) + name.size() <= kLongestFolder) return tmp + name;
  return "/tmp" + name;
}

// Variables of the host's environment the browser gets values of its own
// for, or none: where the user's files are kept would lead back to them.
bool replacedVariable(const char* entry) {
  for (const char* name : {"FONTCONFIG_FILE=", "TMPDIR=", "HOME=", "XDG_CONFIG_HOME=",
                           "XDG_CACHE_HOME=", "XDG_DATA_HOME=", "XDG_DOWNLOAD_DIR="})
    if (strncmp(entry, name, strlen(name)) == 0) return true;
  return false;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

std::vector<std::string> browserArguments(const std::string& executable,
                                          const std::string& profileFolder, bool runningAsRoot) {
  std::vector<std::string> args = {
      executable,
      "--headless",
      "--remote-debugging-pipe",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-dev-shm-usage",
      "--user-data-dir=" + profileFolder,
  };
  // The browser refuses to run as root with its sandbox.
  if (runningAsRoot) args.push_back("--no-sandbox");
  args.push_back("about:blank");
  return args;
}

std::unique_ptr<BrowserProcess> BrowserProcess::start(const BrowserOptions& options,
                                                      std::string* error) {
  std::unique_ptr<BrowserProcess> browser(new BrowserProcess());

  std::string folder = scratchFolderTemplate();
  if (!mkdtemp(folder.data())) {
    *error = systemError("Could not create a scratch folder for the browser in " + folder, errno);
    return nullptr;
  }
  browser->scratchFolder_ = folder;

  // The browser keeps its temporary files in the scratch folder too, so that
  // they go with it, and it has the folder as its home: whatever it would
  // keep in the user's home (downloads above all, should one ever get
  // through) stays out of the host user's files and goes with the folder.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (!replacedVariable(*e)) environment.emplace_back(*e);
  environment.push_back("TMPDIR=" + folder);
  environment.push_back("HOME=" + folder);
  if (!options.fontconfigText.empty()) {
    const std::string fontconfigFile = folder + "/fonts.conf";
    if (!writeFile(fontconfigFile, options.fontconfigText)) {
      *error = "Could not write " + fontconfigFile;
      return nullptr;
    }
    environment.push_back("FONTCONFIG_FILE=" + fontconfigFile);
  }

  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    *error = systemError("Could not create the browser's pipe", errno);
    return nullptr;
  }
  platform::UniqueFd ours(pair[0]), theirs(pair[1]);
  int life[2];
  if (pipe2(life, O_CLOEXEC) != 0) {
    *error = systemError("Could not create the browser's life line", errno);
    return nullptr;
  }
  platform::UniqueFd lifeRead(life[0]), lifeWrite(life[1]);

  platform::UniqueFd input(open("/dev/null", O_RDONLY | O_CLOEXEC));
  platform::UniqueFd output(options.logFile.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                                          : open(options.logFile.c_str(),
                                                 O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (!input.valid() || !output.valid()) {
    *error = systemError("Could not open the browser's output " + options.logFile, errno);
    return nullptr;
  }
  platform::UniqueFd inputHigh = highCopy(input.get()), outputHigh = highCopy(output.get()),
           pipeHigh = highCopy(theirs.get()), lifeHigh = highCopy(lifeRead.get());
  if (!inputHigh.valid() || !outputHigh.valid() || !pipeHigh.valid() || !lifeHigh.valid()) {
    *error = systemError("Could not prepare the browser's descriptors", errno);
    return nullptr;
  }

  platform::StartOptions start;
  start.environment = std::move(environment);
  start.passDescriptors = {{inputHigh.get(), 0},       {outputHigh.get(), 1},
                           {outputHigh.get(), 2},      {pipeHigh.get(), kCommandFd},
                           {pipeHigh.get(), kReplyFd}, {lifeHigh.get(), kLifeLineFd}};
  std::vector<std::string> argv = {options.guard, folder};
  for (std::string& arg : browserArguments(options.executable, folder + "/profile", geteuid() == 0))
    argv.push_back(std::move(arg));
  int startError = 0;
  platform::Process guard = platform::startProcess(argv, start, &startError);
  if (!guard.valid()) {
    *error = systemError("Could not start " + options.guard, startError);
    return nullptr;
  }
  browser->guard_ = guard.pid();
  browser->watcher_ = std::thread(&BrowserProcess::watch, browser.get(), std::move(guard));
  browser->pipe_ = std::move(ours);
  browser->lifeLine_ = std::move(lifeWrite);
  return browser;
}

void BrowserProcess::watch(platform::Process guard) {
  // The guard is left unreaped until the lock is held, so that its pid
  // cannot be taken by another process while kill() may still be sent to it.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(guard_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  // Normally the guard has ended the browser and removed the folder already;
  // not when it was killed. Its process group, which the browser's processes
  // belong to, keeps its number while the guard is not collected.
  kill(-guard_, SIGKILL);
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder_, ignored);
  std::lock_guard<std::mutex> lock(mutex_);
  exitCode_ = guard.wait();
  ended_.notify_all();
}

std::optional<int> BrowserProcess::exitCode(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  ended_.wait_for(lock, limit, [this] { return exitCode_.has_value(); });
  return exitCode_;
}

BrowserProcess::~BrowserProcess() {
  pipe_.reset();
  lifeLine_.reset();  // the guard ends every process of the browser and exits
  if (watcher_.joinable()) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!ended_.wait_for(lock, std::chrono::seconds(10), [this] { return exitCode_.has_value(); }))
        kill(guard_, SIGKILL);
    }
    watcher_.join();
  }
  if (!scratchFolder_.empty()) {
    std::error_code ignored;  // normally the guard or the watching thread removed it
    std::filesystem::remove_all(scratchFolder_, ignored);
  }
}

}  // namespace pdfengine
