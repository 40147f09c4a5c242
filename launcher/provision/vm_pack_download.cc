#include "launcher/provision/vm_pack_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "launcher/provision/curl_library.h"
#include "launcher/provision/vm_pack_url.h"
#include "platform/strings.h"
#include "platform/unique_fd.h"

namespace launcher {
namespace {

// The longest destination path, in UTF-8 bytes, that the pack may be saved to.
constexpr std::size_t kMaxDestinationBytes = 259;

std::string codeLine(const char* format, long code) {
  char line[64];
  std::snprintf(line, sizeof line, format, code);
  return line;
}

// One transfer: the file is created on the first data of an accepted answer.
struct Transfer {
  const CurlLibrary* curl;
  CURL* easy;
  const ProvisionConsole& console;
  // Where the data is written until the pack is whole.
  std::string partPath;
  bool http;
  const DownloadLimits& limits;
  platform::UniqueFd file{};
  // The HTTP status that refused the pack; 0 while none did.
  long refusedStatus = 0;
  // The errno value of a failed create or write; 0 while none failed.
  int fileError = 0;
  std::uint64_t received = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  bool tooLarge = false;
  bool tooSlow = false;
  ProgressMarks marks{};

  bool openFile() {
    ::unlink(partPath.c_str());
    file.reset(::open(partPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.valid()) fileError = errno;
    return file.valid();
  }

  bool write(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t written = ::write(file.get(), data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        fileError = errno;
        return false;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (!transfer->file.valid()) {
      if (transfer->http) {
        long status = 0;
        transfer->curl->easyGetinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
          transfer->refusedStatus = status;
          return 0;
        }
      }
      if (!transfer->openFile()) return 0;
    }
    if (bytes > transfer->limits.maxBytes - transfer->received) {
      transfer->tooLarge = true;
      return 0;
    }
    transfer->received += bytes;
    if (!transfer->write(data, bytes)) return 0;
    transfer->console.say(transfer->marks.add(bytes));
    return bytes;
  }

  // Called by libcurl about once a second: gives up a transfer slower on
  // average than the limit once twice the stall time has passed.
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - transfer->started).count();
    if (seconds <= 2.0 * static_cast<double>(transfer->limits.stallSeconds)) return 0;
    transfer->tooSlow =
        static_cast<double>(transfer->received) < seconds * static_cast<double>(transfer->limits.minAverageBytesPerSecond);
    return transfer->tooSlow ? 1 : 0;
  }
};

// The partial file of a transfer, removed unless the transfer succeeded.
struct PartialFile {
  const std::string& path;
  bool keep = false;
  ~PartialFile() {
    if (!keep) ::unlink(path.c_str());
  }
};

struct EasyCleanup {
  const CurlLibrary* curl;
  void operator()(CURL* easy) const { curl->easyCleanup(easy); }
};

const char* environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Every option is one the libcurl of this host knows; a refusal means an older
// library than the one built against, and the download must not run without
// the option (a protocol or verification limit could be missing).
class Options {
 public:
  Options(const CurlLibrary* curl, CURL* easy) : curl_(curl), easy_(easy) {}
  template <typename Value>
  Options& set(CURLoption option, Value value) {
    if (result_ == CURLE_OK) result_ = curl_->easySetopt(easy_, option, value);
    return *this;
  }
  CURLcode result() const { return result_; }

 private:
  const CurlLibrary* curl_;
  CURL* easy_;
  CURLcode result_ = CURLE_OK;
};

CURLcode configure(Options& options, const std::string& url, bool http, bool https, Transfer* transfer,
                   const DownloadLimits& limits) {
  options.set(CURLOPT_URL, url.c_str())
      .set(CURLOPT_USERAGENT, "InetURL/1.0")
      .set(CURLOPT_NOSIGNAL, 1L)
      .set(CURLOPT_WRITEFUNCTION, &Transfer::onData)
      .set(CURLOPT_WRITEDATA, transfer)
      .set(CURLOPT_BUFFERSIZE, 100L * 1024)
      .set(CURLOPT_CONNECTTIMEOUT, limits.connectSeconds)
      .set(CURLOPT_LOW_SPEED_LIMIT, 1L)
      .set(CURLOPT_LOW_SPEED_TIME, limits.stallSeconds)
      .set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes))
      .set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress)
      .set(CURLOPT_XFERINFODATA, transfer)
      .set(CURLOPT_NOPROGRESS, 0L)
      .set(CURLOPT_SSL_VERIFYPEER, 1L)
      .set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* bundle = environmentValue("CURL_CA_BUNDLE")) {
    options.set(CURLOPT_CAINFO, bundle);
  } else {
    if (const char* folder = environmentValue("SSL_CERT_DIR")) options.set(CURLOPT_CAPATH, folder);
    if (const char* file = environmentValue("SSL_CERT_FILE")) options.set(CURLOPT_CAINFO, file);
  }
  if (http) {
    options.set(CURLOPT_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_FOLLOWLOCATION, 1L)
        .set(CURLOPT_MAXREDIRS, limits.maxRedirects)
        .set(CURLOPT_REDIR_PROTOCOLS_STR, allowedRedirectSchemes(https));
  } else {
    options.set(CURLOPT_PROTOCOLS_STR, "ftp")
        .set(CURLOPT_USERNAME, "anonymous")
        .set(CURLOPT_PASSWORD, "")
        .set(CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.stallSeconds);
  }
  return options.result();
}

}  // namespace

bool downloadVmPack(const std::wstring& url, const std::wstring& destination, const ProvisionConsole& console,
                    const DownloadLimits& limits) {
  console.say(L"\nDownloading VM Pack - Please Wait!!!\n");
  const std::string path = platform::toUtf8(destination);
  if (path.size() > kMaxDestinationBytes) {
    console.say("\nThe path to save the VM pack to is longer than 259 bytes: " + path + "\n");
    return false;
  }

  const PackTransport transport = packTransport(url);
  std::string loadError;
  const CurlLibrary* curl = CurlLibrary::load(&loadError);
  if (curl == nullptr) console.say("\nThe VM pack cannot be fetched without libcurl: " + loadError + "\n");
  CURL* easy = curl != nullptr ? curl->easyInit() : nullptr;
  if (easy == nullptr) {
    console.say("\nAttempt to connect to internet failed." + codeLine("\nWininet Error code: %ld\n", CURLE_FAILED_INIT));
    return false;
  }
  const std::unique_ptr<CURL, EasyCleanup> owner(easy, EasyCleanup{curl});
  if (transport == PackTransport::kOther) {
    // No transfer is defined for the scheme: it fails as a connection would.
    console.say("\nCould not connect to the specified URL\n" +
                codeLine("Wininet Error code: %ld\n", CURLE_UNSUPPORTED_PROTOCOL));
    return false;
  }

  const bool http = transport == PackTransport::kHttp;
  const std::string partPath = path + ".part";
  PartialFile partial{partPath};
  Transfer transfer{.curl = curl, .easy = easy, .console = console, .partPath = partPath, .http = http,
                    .limits = limits};
  Options options(curl, easy);
  CURLcode result = configure(options, platform::toUtf8(url), http, isAuthenticatedTransport(url), &transfer, limits);
  if (result == CURLE_OK) result = curl->easyPerform(easy);
  if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
    console.say("\nThe VM pack is larger than the " + std::to_string(limits.maxBytes) +
                " bytes allowed (build.without.vm.pack.max.megabytes)\n");
  if (transfer.tooSlow)
    console.say("\nThe VM pack arrives slower than " + std::to_string(limits.minAverageBytesPerSecond / 1024) +
                " KiB/s on average\n");
  if (result == CURLE_TOO_MANY_REDIRECTS)
    console.say("\nThe server redirected more than " + std::to_string(limits.maxRedirects) + " times\n");
  long answered = 0;
  curl->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &answered);
  if (http && result == CURLE_UNSUPPORTED_PROTOCOL && answered >= 300 && answered < 400) {
    // A redirect to a scheme the transfer may not follow: libcurl has taken
    // its target as the URL, and refused it before connecting.
    char* target = nullptr;
    curl->easyGetinfo(easy, CURLINFO_EFFECTIVE_URL, &target);
    const std::string scheme = urlScheme(target != nullptr ? target : "");
    console.say("\nThe server redirected the download to a target that is not allowed: its scheme is " +
                (scheme.empty() ? std::string("not one the launcher knows") : "\"" + scheme + "\"") +
                (isAuthenticatedTransport(url) ? "; a pack fetched over HTTPS is redirected only to HTTPS\n"
                                               : "; a pack fetched over HTTP is redirected only to HTTP or HTTPS\n"));
  }

  // Before any data: the answer or the connection refused the pack.
  const bool dataStarted = transfer.file.valid() || transfer.fileError != 0;
  if (!dataStarted && http) {
    long status = transfer.refusedStatus;
    if (status == 0) curl->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0 && result != CURLE_OK)
      console.say("\nError in opening internet connection with URL\n" +
                  codeLine("\nWininet Error code: %ld\n", result));
    if (status != 200) {
      console.say("\nCould not connect to the specified URL\n" + codeLine("HTTP Status code: %ld\n", status));
      return false;
    }
  } else if (!dataStarted && result != CURLE_OK) {
    // The connection, the login or the opening of the file failed.
    console.say("\nCould not connect to the specified URL\n" + codeLine("Wininet Error code: %ld\n", result));
    return false;
  }

  // An accepted answer without a byte of data is an empty pack.
  if (result == CURLE_OK && !dataStarted) transfer.openFile();
  if (transfer.fileError != 0) {
    console.say("\nCould not write the VM pack to " + path + ": " + std::strerror(transfer.fileError) + "\n");
    return false;
  }
  if (result != CURLE_OK) {
    // The transfer broke off (the server closed early or stalled): what
    // arrived is not the pack, and is never unpacked.
    console.say("\nAttempt to download VM failed" + codeLine("\nWininet Error code: %ld\n", result));
    return false;
  }
  transfer.file.reset();
  if (::rename(partPath.c_str(), path.c_str()) != 0) {
    console.say("\nCould not write the VM pack to " + path + ": " + std::strerror(errno) + "\n");
    return false;
  }
  partial.keep = true;
  console.say(transfer.marks.finish());
  return true;
}

}  // namespace launcher
