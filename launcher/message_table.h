// The launcher's localized messages (IDs 101 to 119). The language is the
// user's (from the locale); a message that the language lacks is given in
// English; an ID that no language has throws StringTableException.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace launcher {

// IDs of the messages.
enum MessageId : std::uint32_t {
  kMessageNoValidJvm = 101,
  kMessagePropertiesMissing = 102,
  kMessageJvmStartFailed = 103,  // holds a %d for the system error code
  kMessagePropertiesInvalid = 104,
  kMessageUrlUnreachable = 105,
  kMessageJvmDownloadError = 106,
  kMessageDownloadFailed = 109,
  kMessageErrorCaption = 110,
  kMessageNetworkError = 111,
  kMessageJvmExtractionError = 112,
  kMessageExtractionFailed = 113,
  kMessageDownloading = 114,
  kMessageDownloadingPack = 115,
  kMessageExtracting = 116,
  kMessageExtractingPack = 117,
  kMessageSecurityError = 118,
  kMessageUnsecuredLocation = 119,
};

class MessageTable {
 public:
  // The process-wide table in the user's language.
  static MessageTable& instance();

  // A table in the language with this Windows language ID.
  explicit MessageTable(std::uint16_t languageId) : languageId_(languageId) {}

  // The text of message `id`. Throws StringTableException "invalid key" when
  // the ID does not exist.
  std::wstring get(std::uint32_t id);

  std::uint16_t languageId() const { return languageId_; }

 private:
  std::uint16_t languageId_;
  std::map<std::uint32_t, std::wstring> cache_;
};

}  // namespace launcher
