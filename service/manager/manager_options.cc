/*
 * Turns the command line into a ManagerOptions. parseManagerOptions walks the arguments with a
 * single index and fills one field per option; its local value() moves that index onto an option's
 * argument, while parseCount and parseMechanisms check arguments that have a format. The first
 * word that is no option, or the word after "--", begins the service command, which is copied
 * without being interpreted. Problems are thrown as UsageError, and whether the named files exist
 * is left to the users of the options.
 */
#include "service/manager/manager_options.h"

#include <charconv>

namespace ksvmanager {

// The header's extern declaration gives this const array external linkage, so main.cc can print
// it. The empty last line sets it off from kCommandHelp, which is printed straight after it.
const char kManagerUsage[] =
    "Usage: ksv-manager [OPTION...] [--] [SERVICE [ARG...]]\n"
    "A development manager for native services: it serves the manager and data\n"
    "manager interfaces on the loopback interface, starts SERVICE with\n"
    "\"-IORFile FILE\" and a pipe on its standard input, prints the log records it\n"
    "receives and drives request cycles on command. When the commands end it\n"
    "closes the service's standard input and waits for the service to end.\n"
    "\n"
    "Options:\n"
    "  --properties FILE     configuration properties ([config] section) and\n"
    "                        deployment properties ([deploy QUALIFIER] sections)\n"
    "  --script FILE         read commands from FILE instead of standard input\n"
    "  --trace FILE          write each call received and each command result to\n"
    "                        FILE as one JSON object per line\n"
    "  --ior-file FILE       write the manager's reference to FILE\n"
    "                        (default: manager.ior in the work folder)\n"
    "  --work-dir DIR        folder for temporary files and the service's\n"
    "                        directories (default: a new folder under $TMPDIR,\n"
    "                        removed at the end)\n"
    "  --keep                keep the work folder\n"
    "  --log-delay MS        answer each log call after MS milliseconds\n"
    "  --log-raises          answer each log call with a system exception\n"
    "  --data-manager MODE   what the resource \"DataManagerService\" is: on (the\n"
    "                        data manager, default), none (nil) or wrong (an\n"
    "                        object that is not a data manager)\n"
    "  --exit-on OP          end the manager abruptly (exit code 3) while it\n"
    "                        handles the Manager operation OP\n"
    "  --timeout SEC         limit of wait and gone, of each call on the service,\n"
    "                        and of the service's end (30)\n"
    "  --ssl DIR             speak SSL only, in both directions: DIR/SSLCert.pem\n"
    "                        holds the trusted certificates, DIR/SSLKey.pem the\n"
    "                        private key and its certificate\n"
    "  --key-pass-file FILE  the private key's password, on the first line of FILE\n"
    "  --csiv2 MECH[,MECH]   publish a CSIv2 mechanism list (component 33) in the\n"
    "                        manager's references: null (NULL transport) or tls\n"
    "                        (the SSL port, which then appears only there)\n"
    "  --help                show this text\n"
    "\n";

namespace {

int parseCount(const std::string& option, const std::string& value) {
  int n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  // from_chars stops at the first character it cannot use, so ptr must have reached the end: "200"
  // passes, while "200ms" stops after the digits and is refused. An empty value or one too large
  // for int sets ec, and "-1" parses but fails the sign test. Zero is accepted.
  if (ec != std::errc() || ptr != end || n < 0)
    throw UsageError(option + ": expected a number, got \"" + value + "\"");
  return n;
}

std::vector<std::string> parseMechanisms(const std::string& option, const std::string& value) {
  std::vector<std::string> mechanisms;
  size_t start = 0;
  while (true) {
    // For "tls,null" the first comma is at 3, which gives "tls" and start 4; no other comma
    // follows, so the rest, "null", is the last name. "null," leaves an empty last name, which is
    // refused below.
    const size_t comma = value.find(',', start);
    std::string mechanism = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (mechanism != "null" && mechanism != "tls")
      throw UsageError(option + ": expected null or tls, got \"" + mechanism + "\"");
    mechanisms.push_back(std::move(mechanism));
    if (comma == std::string::npos) return mechanisms;
    start = comma + 1;
  }
}

}  // namespace

ManagerOptions parseManagerOptions(const std::vector<std::string>& args) {
  ManagerOptions options;
  size_t i = 0;
  // Steps i onto the option's argument, so the loop's own ++i then reaches the next option. The
  // argument is taken even when it starts with "-": "--script --keep" names a script called
  // "--keep".
  auto value = [&](const std::string& option) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError(option + ": missing value");
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    // A lone "-" or an empty word begins the service command; any other word with a leading dash
    // must be a known option.
    if (!arg.starts_with("-") || arg == "-") break;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--properties") {
      options.propertiesFile = value(arg);
    } else if (arg == "--script") {
      options.scriptFile = value(arg);
    } else if (arg == "--trace") {
      options.traceFile = value(arg);
    } else if (arg == "--ior-file") {
      options.iorFile = value(arg);
    } else if (arg == "--work-dir") {
      options.workDir = value(arg);
    } else if (arg == "--keep") {
      options.keepWorkDir = true;
    } else if (arg == "--log-delay") {
      options.logDelayMs = parseCount(arg, value(arg));
    } else if (arg == "--log-raises") {
      options.logRaises = true;
    } else if (arg == "--data-manager") {
      const std::string& mode = value(arg);
      if (mode == "on") {
        options.dataManager = DataManagerMode::kOn;
      } else if (mode == "none") {
        options.dataManager = DataManagerMode::kNone;
      } else if (mode == "wrong") {
        options.dataManager = DataManagerMode::kWrong;
      } else {
        throw UsageError(arg + ": expected on, none or wrong, got \"" + mode + "\"");
      }
    } else if (arg == "--exit-on") {
      options.exitOn = value(arg);
    } else if (arg == "--timeout") {
      options.timeoutSeconds = parseCount(arg, value(arg));
    } else if (arg == "--ssl") {
      options.sslDir = value(arg);
    } else if (arg == "--key-pass-file") {
      options.keyPassFile = value(arg);
    } else if (arg == "--csiv2") {
      // A repeated option replaces the earlier value; here that means the whole list, which is not
      // extended.
      options.csiv2 = parseMechanisms(arg, value(arg));
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  // i stands at the first word of the service command, or at args.size() when there is none, which
  // leaves the command empty.
  options.service.assign(args.begin() + static_cast<long>(std::min(i, args.size())), args.end());
  return options;
}

}  // namespace ksvmanager
