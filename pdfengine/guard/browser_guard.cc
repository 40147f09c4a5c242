// qdl-browser-guard: runs the browser for the PDF library and makes sure it
// does not outlive the library's host process.
//
//   qdl-browser-guard <scratch folder> <browser> [browser arguments...]
//
// Descriptors 3 and 4 (the debugging pipe) go to the browser; descriptor 5 is
// the life line, whose other end only the host holds. The guard leads a
// process group of its own, which the browser and its processes belong to.
// When the life line closes (the host let go of the browser or ended, however
// it ended), when the guard is asked to stop, or when the browser ends, the
// guard kills every process the browser started (it is their subreaper),
// removes the scratch folder (its name begins with "qdl-browser-") and exits
// with the browser's exit code (127 when it could not be run). Should the
// guard itself be killed, the host ends its process group (the guard's pid),
// and the browser, which asked for SIGKILL when the guard dies, ends too.
#include <errno.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

constexpr int kCommandFd = 3;
constexpr int kReplyFd = 4;
constexpr int kLifeLineFd = 5;
// How the names of the library's scratch folders begin.
constexpr const char* kScratchPrefix = "qdl-browser-";

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Sends SIGKILL to every child of the guard (orphans of the browser become
// its children).
void killChildren() {
  const std::string list = "/proc/self/task/" + std::to_string(getpid()) + "/children";
  std::ifstream children(list);
  for (pid_t pid; children >> pid;) kill(pid, SIGKILL);
}

// Kills and collects everything the browser started, round after round, as
// the processes of one that was killed become the guard's children; records
// the browser's own status when it is among them.
void endAll(pid_t browser, bool* browserEnded, int* browserStatus) {
  const timespec pause{0, 10 * 1000 * 1000};
  for (int round = 0; round < 1000; ++round) {  // 10 s at most
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
      if (pid == browser) *browserEnded = true, *browserStatus = status;
    }
    if (pid < 0 && errno == ECHILD) return;
    killChildren();
    nanosleep(&pause, nullptr);
  }
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s <scratch folder> <browser> [arguments...]\n", argv[0]);
    return 2;
  }
  const char* scratchFolder = argv[1];
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  setpgid(0, 0);

  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, s);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

  const pid_t guard = getpid();
  const pid_t browser = fork();
  if (browser < 0) {
    perror("fork");
    return 127;
  }
  if (browser == 0) {
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
    close(kLifeLineFd);
    // A guard gone before this took effect is seen by the parent having changed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != guard) _exit(127);
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  close(kCommandFd);
  close(kReplyFd);

  bool browserEnded = false;
  int browserStatus = 0;
  pollfd watched[2] = {{kLifeLineFd, POLLIN, 0}, {signalFd, POLLIN, 0}};
  for (bool stop = false; !stop && !browserEnded;) {
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[0].revents) break;  // the host closed its end or has ended
    if (watched[1].revents) {
      signalfd_siginfo info;
      if (read(signalFd, &info, sizeof info) != sizeof info) continue;
      stop = info.ssi_signo != SIGCHLD;
      int status = 0;
      for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
        if (pid == browser) browserEnded = true, browserStatus = status;
    }
  }
  endAll(browser, &browserEnded, &browserStatus);
  // Only a folder the library made is removed, whatever the guard was given.
  const char* name = strrchr(scratchFolder, '/');
  if (name && strncmp(name + 1, kScratchPrefix, strlen(kScratchPrefix)) == 0)
    nftw(scratchFolder, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  return browserEnded ? exitCodeOf(browserStatus) : 0;
}
