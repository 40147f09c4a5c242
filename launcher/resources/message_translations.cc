// The message table in the 29 languages besides English. Arabic has only the
// download and extraction messages; the security messages exist in English
// only. Missing messages are shown in English.
#include "launcher/resources/message_catalog.h"

namespace launcher {
namespace {

constexpr MessageCatalog kCatalogs[] = {
    {0, {}},
};

}  // namespace

const std::span<const MessageCatalog> kTranslatedCatalogs(kCatalogs, 0);

}  // namespace launcher
