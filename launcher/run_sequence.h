// The launcher's entry: the command line, the launcher object, the run, the
// closing pause prompt and the exit code, with every error that ends the
// launcher reported as one line on standard error.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace launcher {

// Runs the launcher for the argument vector `argv` (argv[0] is the program
// path) and returns the process exit code: the Java program's own exit code,
// or 1 after a reported error.
int runLauncher(const std::vector<std::string>& argv);

// Runs `body`, reporting an error it raises as the launcher reports every
// error that ends it: one error line on standard error. Returns whether `body`
// returned normally.
bool runReportingErrors(const std::function<void()>& body);

}  // namespace launcher
