// Conversions between the worker's wide texts and the encodings at its
// boundaries: UTF-8 on the wire, on the console and at OS calls ("narrow"
// text), UTF-16 in the PDF library's records and text objects.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdfworker {

// Nothing when `text` is not well-formed UTF-8.
std::optional<std::wstring> wideFromUtf8(std::string_view text);
// Characters that UTF-8 cannot hold (lone surrogates, values past U+10FFFF)
// become U+FFFD.
std::string utf8FromWide(std::wstring_view text);

std::u16string utf16FromWide(std::wstring_view text);
// Reads up to the terminating zero; unpaired surrogates become U+FFFD.
std::wstring wideFromUtf16(const char16_t* text);

}  // namespace pdfworker
