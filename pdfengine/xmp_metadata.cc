#include "pdfengine/xmp_metadata.h"

#include "pdfengine/xml_escape.h"

namespace pdfengine {
namespace {

std::string text(const std::string& value) {
  std::string kept;
  for (const char c : value)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') kept += c;
  return escapeXml(kept);
}

}  // namespace

std::string composeXmp(const XmpFields& fields) {
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
      " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"";
  if (fields.pdfUa) xmp += " xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\"";
  xmp += ">\n<dc:format>application/pdf</dc:format>\n";
  if (!fields.title.empty()) {
    // The title in the document's language, which is also the default one.
    xmp += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + text(fields.title) + "</rdf:li>";
    if (!fields.language.empty())
      xmp += "<rdf:li xml:lang=\"" + text(fields.language) + "\">" + text(fields.title) + "</rdf:li>";
    xmp += "</rdf:Alt></dc:title>\n";
  }
  if (!fields.language.empty())
    xmp += "<dc:language><rdf:Bag><rdf:li>" + text(fields.language) + "</rdf:li></rdf:Bag></dc:language>\n";
  if (!fields.producer.empty()) xmp += "<pdf:Producer>" + text(fields.producer) + "</pdf:Producer>\n";
  if (fields.pdfUa) xmp += "<pdfuaid:part>1</pdfuaid:part>\n";
  xmp += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return xmp;
}

}  // namespace pdfengine
