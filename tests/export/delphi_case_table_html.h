#pragma once

#include <string>

namespace delphi_case_table_html {

enum class Table { kLeaded, kBallGrid };

// The manual's table of one set of DELPHI boundary cases in English (japanese false) or
// Japanese, as UTF-8 HTML: one row per case in the order the solver numbers them, with the
// heat-transfer coefficients of TOP, BOTTOM, LEAD and SIDE. scripts/delphi-case-table
// writes it into the manual; a test compares the two.
std::string TableHtml(Table table, bool japanese);

// The marker name of a table in the page: "delphi-cases-leaded" or "delphi-cases-bga".
std::string MarkerName(Table table);

// The lines of `page` between the begin and end markers named `marker`; empty when it has
// none.
std::string TableInPage(const std::string& page, const std::string& marker);

}  // namespace delphi_case_table_html
