// console: starts the Java application described by the .ruk file that lies
// beside this program, and exits with the application's exit code.
#include <string>
#include <vector>

#include "launcher/run_sequence.h"

int main(int argc, char** argv) {
  return launcher::runLauncher(std::vector<std::string>(argv, argv + argc));
}
