// Fetching a VM pack over HTTP, HTTPS or anonymous FTP (libcurl, loaded when
// the first pack is fetched) into a local file, with the console texts and
// progress marks an installer shows while it waits.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/provision/build_options.h"
#include "launcher/provision/provision_console.h"

namespace launcher {

// Bounds that keep a broken network from holding the launcher for ever.
struct DownloadLimits {
  // Seconds to wait for a connection to be made.
  long connectSeconds = 30;
  // A transfer that moves less than one byte per second for this long is
  // given up (a server that stalls before, during or instead of its answer).
  long stallSeconds = 60;
  // HTTP redirects followed; an HTTPS pack is never redirected to plain HTTP.
  long maxRedirects = 10;
  // A pack that declares more, or whose data runs past it, is given up.
  std::uint64_t maxBytes = kDefaultMaxPackBytes;
  // Once twice stallSeconds have passed (a transfer that stops altogether
  // is given up by the stall rule first), a transfer whose average rate since
  // it began is below this is given up: a server that trickles a byte at a
  // time cannot hold a start for longer than maxBytes takes at this rate
  // (4.5 hours for 1 GiB), and a real pack arrives many times faster.
  std::uint64_t minAverageBytesPerSecond = 64 * 1024;
};

// Fetches `url` into `destination`. The data goes to "<destination>.part",
// created afresh (a link or file left at that name is removed, never written
// through) once the server has answered 200 or the FTP file is open, and
// renamed to `destination` when the whole pack has arrived; a transfer that
// fails leaves neither. True when the whole pack arrived.
// HTTPS peers are always verified, against the system's trust store or the
// certificates named by CURL_CA_BUNDLE, SSL_CERT_FILE or SSL_CERT_DIR;
// proxies come from the usual variables (http_proxy, HTTPS_PROXY, ALL_PROXY,
// NO_PROXY). FTP logs in as "anonymous" in passive mode, on the URL's port
// (21 when it names none). Error codes printed are libcurl's.
bool downloadVmPack(const std::wstring& url, const std::wstring& destination, const ProvisionConsole& console,
                    const DownloadLimits& limits = {});

}  // namespace launcher
