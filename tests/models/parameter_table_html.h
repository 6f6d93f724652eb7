#pragma once

#include <cstdint>
#include <string>

namespace parameter_table_html {

// The manual's table of parameter ranges in the language `language` (1033 or 1041), as
// UTF-8 HTML: one row per row of the parameter table, in its order, under a heading per
// family. scripts/parameter-table writes it into the manual; a test compares the two.
std::string TableHtml(std::uint32_t language);

// The lines of `page` between its parameter-table markers; empty when it has none.
std::string TableInPage(const std::string& page);

}  // namespace parameter_table_html
