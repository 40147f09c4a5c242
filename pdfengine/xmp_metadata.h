// The XMP metadata packet of a document (the catalog's /Metadata stream):
// what readers and accessibility checkers take its title, language, producer
// and the standard it claims to meet from.
#pragma once

#include <string>

namespace pdfengine {

struct XmpFields {
  std::string title;     // UTF-8; no dc:title when empty
  std::string language;  // a language tag; "x-default" names the title when empty
  std::string producer;
  bool pdfUa = false;    // claims PDF/UA-1 (pdfuaid:part 1)
};

// A complete packet; characters XML cannot hold (C0 controls but tab and
// line ends) are left out of the texts.
std::string composeXmp(const XmpFields& fields);

}  // namespace pdfengine
