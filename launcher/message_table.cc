#include "launcher/message_table.h"

#include "launcher/launcher_errors.h"
#include "launcher/resources/message_strings.h"
#include "platform/locale_language.h"

namespace launcher {

MessageTable& MessageTable::instance() {
  static MessageTable* table = new MessageTable(platform::userLanguageId());
  return *table;
}

std::wstring MessageTable::get(std::uint32_t id) {
  if (const auto cached = cache_.find(id); cached != cache_.end()) return cached->second;
  const wchar_t* text = findMessageString(messageLanguageFor(languageId_), id);
  // A message the language lacks is shown in English rather than not at all.
  if (text == nullptr) text = findMessageString(platform::kLanguageEnglishUs, id);
  if (text == nullptr) throw StringTableException(L"invalid key");
  return cache_.emplace(id, text).first->second;
}

}  // namespace launcher
