// A cheap look at an XML text before it is parsed: how deeply its elements
// nest. The recursive parser needs stack in proportion to the nesting, so a
// hostile body of nothing but opening tags must be turned away beforehand.
#pragma once

#include <cstddef>
#include <string_view>

namespace pdfworker {

// The greatest element nesting in `xml`, or `limit` + 1 as soon as it goes
// past `limit`. Never less than what an XML parser would build from the same
// text: comments, CDATA sections, processing instructions and declarations are
// stepped over, and quoted attribute values may hold '>' and "/>".
size_t elementDepth(std::string_view xml, size_t limit);

}  // namespace pdfworker
