// Long tables. The browser lays out a table that runs over many pages in
// time that grows much faster than its rows (tens of thousands of rows do not
// print at all), while the same rows as consecutive short tables print in
// time linear in their number. So before a page is printed, the bodies of its
// long tables are cut into short tables of the same columns, kept inside the
// original table so that its caption, header and footer stay where they were
// and the browser repeats the header and footer on every page as before.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdfengine {

struct LongTableSettings {
  int minRows = 1000;   // a table with fewer rows is never touched
  int pieceRows = 240;  // rows per short table; a multiple of the usual
                        // periods of :nth-child striping (2, 3, 4, 5, 6, 8, 10, 12)
};

// "MIN" or "MIN,PIECE", both positive whole numbers; nothing when malformed.
std::optional<LongTableSettings> parseLongTableSettings(std::string_view text);

// Scripts to evaluate in a loaded page. The survey is short, to be run on
// every page: it counts the page's elements and its long tables
// ({"elements", "long"}). The cut is run only where the survey found long
// tables ({"elements", "pieces"}); it takes its measurements in the page's
// own layout, which is to be as wide as the printed page.
std::string longTableSurvey(const LongTableSettings& settings);
std::string longTableCut(const LongTableSettings& settings);

}  // namespace pdfengine
