/* Prints the argument vector it was started with, argv[0] first: what a
   program started by libprocstart64.so sees as its own name. */
#include <stdio.h>

int main(int argc, char** argv) {
  printf("argv0=%s\n", argc > 0 ? argv[0] : "");
  for (int i = 1; i < argc; ++i) printf("[%s]\n", argv[i]);
  return 0;
}
