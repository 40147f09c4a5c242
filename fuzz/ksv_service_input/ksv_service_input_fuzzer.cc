// Input: a service command line, its arguments separated by NUL bytes; the
// last argument doubles as the content of the manager's IOR file.
#include <omniORB4/CORBA.h>

#include <cstdint>
#include <string>
#include <vector>

#include "service/command_options.h"

namespace {

CORBA::ORB_ptr orb() {
  static CORBA::ORB_ptr instance = [] {
    int argc = 1;
    char name[] = "fuzz";
    char* argv[] = {name, nullptr};
    return CORBA::ORB_init(argc, argv);
  }();
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args{"svc"};
  size_t start = 0;
  for (size_t nul; (nul = input.find('\0', start)) != std::string::npos; start = nul + 1)
    args.push_back(input.substr(start, nul - start));
  args.push_back(input.substr(start));

  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  VarnoServer::parseServiceOptions(argc, argv.data());
  VarnoServer::findManagerSource(argc, argv.data());
  VarnoServer::orbArguments(argc, argv.data(), {});
  try {
    CORBA::Object_var object = orb()->string_to_object(VarnoServer::firstIorLine(args.back()).c_str());
  } catch (const CORBA::Exception&) {
    // What the library reports as "IOR file is invalid".
  }
  return 0;
}
