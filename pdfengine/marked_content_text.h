// The text a page shows inside each of its marked-content sequences, read
// from its content stream through its fonts' ToUnicode maps: what a tagged
// PDF holds of the words of a structure element.
#pragma once

#include <map>
#include <string>

class QPDFObjectHandle;

namespace pdfengine {

// MCID -> text shown inside the sequence with that MCID (and sequences
// nested in it without one of their own), in the order it is shown.
std::map<long long, std::string> markedContentText(QPDFObjectHandle page);

}  // namespace pdfengine
