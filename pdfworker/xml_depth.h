// A cheap look at an XML text before it is parsed: how deeply its elements
// nest. The recursive parser needs stack in proportion to the nesting, so a
// hostile body of nothing but opening tags must be turned away beforehand.
//
// The look reads the text as RapidXML reads it (the default parse mode, in
// place): the same constructs in the same order, the same characters in
// names (the parser's own tables), the same terminators. Whatever the parser
// takes for an element is counted, whatever its name.
#pragma once

#include <cstddef>
#include <string_view>

namespace pdfworker {

struct ElementNesting {
  // The greatest element nesting, or the limit + 1 as soon as it goes past
  // the limit.
  size_t depth = 0;
  // Where the text stops being one the parser accepts (the parser reports an
  // error there or earlier); npos when it was read to its end. A zero byte
  // ends the text, as it ends the parser's.
  size_t stoppedAt = std::string_view::npos;
};

// Never less than the nesting the parser reaches on the same text before it
// finishes or fails; equal to the depth of the tree it builds when it
// accepts the text.
ElementNesting measureNesting(std::string_view xml, size_t limit);

}  // namespace pdfworker
