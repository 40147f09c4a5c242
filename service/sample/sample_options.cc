/*
 * Turns the command line into a SampleOptions value in one pass from left to right. Helpers check
 * numbers and property requests, and each problem they or the main loop find is thrown as
 * SampleUsageError with a text that names the option. Arguments without a leading "--" are passed
 * over, because they belong to the service library.
 */
#include "service/sample/sample_options.h"

#include <charconv>

namespace ksvsample {

// This text is separate from the comparisons in parseSampleOptions, so a new option must be added
// in both places.
const char kSampleUsage[] =
    "Usage: ksv-sample -IORFile FILE [OPTION...]\n"
    "A native service (it names itself KsvSample) for trying out a manager: it\n"
    "registers a request handler whose servants answer KsvSample::Request, and\n"
    "runs until its standard input ends.\n"
    "\n"
    "Options of the service library: -IORFile FILE, -IOR REFERENCE, -ipv6,\n"
    "-CertPath DIR, -KeyPass TEXT, -SSLNativeDir DIR, -AppServer NAME, -ORB...\n"
    "\n"
    "Options of the sample:\n"
    "  --property KIND:NAME   read a configuration property at start-up; KIND is\n"
    "                         string, int, bool or float; deploy:NAME[@QUALIFIER]\n"
    "                         reads a deployment property\n"
    "  --directories          log the three directories the manager gives\n"
    "  --temp-file            ask for a temporary file, write it, and read it back\n"
    "                         through a file data buffer\n"
    "  --data-buffer PATH     ask for a file data buffer over PATH\n"
    "  --null-buffer          ask for the file path of a null buffer\n"
    "  --manage PATH          hand PATH to the data manager as a temporary file\n"
    "  --burst N              log N events at once when ready\n"
    "  --threads N            log the burst from N threads at the same time\n"
    "  --odd-texts            log a null message and a 100,000-character one\n"
    "  --disable              tell the manager the service is disabled, once ready\n"
    "  --prepare-answer N     what the handler's prepare returns (1 = prepared)\n"
    "  --no-handler           do not register a request handler\n"
    "  --work-loop            drive the ORB with workPending, waitForWork and\n"
    "                         performWork instead of runController\n"
    "  --log-before-init      log an event before the controller exists\n"
    "  --help                 show this text\n";

namespace {

// Accepts a whole decimal int, negative ones included; callers get no further range check.
int parseNumber(const std::string& option, const std::string& value) {
  int n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  // from_chars stops at the first character that does not fit, so "12x" leaves ptr short of end.
  // Empty text and values beyond int, such as "99999999999", set ec instead.
  if (ec != std::errc() || ptr != end) throw SampleUsageError(option + ": expected a number, got \"" + value + "\"");
  return n;
}

PropertyRequest parseProperty(const std::string& value) {
  const size_t colon = value.find(':');
  // Rejects "int" and "int:". An empty kind, as in ":x", passes here and fails below as unknown.
  if (colon == std::string::npos || colon + 1 == value.size())
    throw SampleUsageError("--property: expected KIND:NAME, got \"" + value + "\"");
  // Only the first colon separates, so "string:a:b" asks for the name "a:b".
  PropertyRequest request{value.substr(0, colon), value.substr(colon + 1), ""};
  if (request.kind == "deploy") {
    // The first '@' separates, so "deploy:a@b@c" gives the name "a" and the qualifier "b@c".
    // Without one the qualifier stays empty. The other kinds keep an '@' as part of the name.
    const size_t at = request.name.find('@');
    if (at != std::string::npos) {
      // The qualifier must be copied out before the name is cut at the same position.
      request.qualifier = request.name.substr(at + 1);
      request.name.resize(at);
    }
  } else if (request.kind != "string" && request.kind != "int" && request.kind != "bool" && request.kind != "float") {
    throw SampleUsageError("--property: unknown kind \"" + request.kind + "\"");
  }
  return request;
}

}  // namespace

// A repeated number option keeps its last value, while repeated paths and properties add up in the
// order given. Parsing goes on after "--help", so a later unknown option still throws.
SampleOptions parseSampleOptions(const std::vector<std::string>& args) {
  SampleOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) continue;  // the library's options and their values
    // Consumes the next argument, whatever it looks like: after "--data-buffer", even "--help" is
    // taken as the path. Moving i forward keeps the loop from reading the value as an option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw SampleUsageError(arg + ": missing value");
      return args[++i];
    };
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--burst") {
      // arg is bound to the option's own element, so it still names the option in an error after
      // value() has moved i.
      options.burst = parseNumber(arg, value());
    } else if (arg == "--threads") {
      options.loggingThreads = parseNumber(arg, value());
    } else if (arg == "--odd-texts") {
      options.oddTexts = true;
    } else if (arg == "--disable") {
      options.disable = true;
    } else if (arg == "--prepare-answer") {
      options.prepareAnswer = parseNumber(arg, value());
    } else if (arg == "--no-handler") {
      options.registerHandler = false;
    } else if (arg == "--work-loop") {
      options.workLoop = true;
    } else if (arg == "--log-before-init") {
      options.logBeforeInit = true;
    } else if (arg == "--temp-file") {
      options.tempFile = true;
    } else if (arg == "--data-buffer") {
      options.dataBuffers.push_back(value());
    } else if (arg == "--manage") {
      options.managedFiles.push_back(value());
    } else if (arg == "--null-buffer") {
      options.nullBuffer = true;
    } else if (arg == "--directories") {
      options.directories = true;
    } else if (arg == "--property") {
      // The request is checked here, so a malformed one is reported before any property is read.
      options.properties.push_back(parseProperty(value()));
    } else {
      throw SampleUsageError("unknown option " + arg);
    }
  }
  return options;
}

}  // namespace ksvsample
