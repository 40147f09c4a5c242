/* The least a launcher can cost: a statically linked program that starts
 * argv[1] with the remaining arguments through posix_spawn, waits for it and
 * exits with its exit code. Nothing to relocate, no runtime to initialise;
 * launcher_overhead times it as the floor the launcher is measured against. */
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  pid_t pid;
  const int error = posix_spawn(&pid, argv[1], NULL, NULL, argv + 1, environ);
  if (error != 0) {
    fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], argv[1], strerror(error));
    return 127;
  }
  int status;
  if (waitpid(pid, &status, 0) != pid) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
