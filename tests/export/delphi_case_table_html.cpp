#include "tests/export/delphi_case_table_html.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "export/delphi_bc_cases.h"

namespace delphi_case_table_html {

namespace {

// Coefficients as an engineer reads them: whole numbers in full, the "fixed temperature"
// 1e9 as a power of ten rather than nine zeros.
std::string Coefficient(double value) {
    const double exponent = std::log10(value);
    char text[32];
    if (value >= 1.0e6 && exponent == std::floor(exponent)) {
        std::snprintf(text, sizeof text, "10<sup>%d</sup>", static_cast<int>(exponent));
    } else {
        std::snprintf(text, sizeof text, "%g", value);
    }
    return text;
}

}  // namespace

std::string TableHtml(Table table, bool japanese) {
    const bool leaded = table == Table::kLeaded;
    const std::vector<pkg::DelphiBcCase> cases =
        leaded ? pkg::BuildLeadedDelphiBcTable() : pkg::BuildBgaDelphiBcTable();
    std::string html = "<table class=\"cases\">\n<caption>";
    if (japanese) {
        html += leaded ? "QFP・SOP の境界条件 (38 条件、W/(m&sup2;&middot;K))"
                       : "PBGA・FCBGA の境界条件 (58 条件、W/(m&sup2;&middot;K))";
    } else {
        html += leaded ? "Boundary cases of QFP and SOP (38 cases, W/(m&sup2;&middot;K))"
                       : "Boundary cases of PBGA and FCBGA (58 cases, W/(m&sup2;&middot;K))";
    }
    html += "</caption>\n<tr><th>";
    html += japanese ? "条件" : "Case";
    html += "</th><th>TOP</th><th>BOTTOM</th><th>LEAD</th><th>SIDE</th></tr>\n";
    int number = 0;
    for (const pkg::DelphiBcCase& c : cases) {
        html += "<tr><td>" + std::to_string(++number) + "</td><td>" + Coefficient(c.top) +
                "</td><td>" + Coefficient(c.bottom) + "</td><td>" + Coefficient(c.lead) +
                "</td><td>" + Coefficient(c.side) + "</td></tr>\n";
    }
    html += "</table>\n";
    return html;
}

std::string MarkerName(Table table) {
    return table == Table::kLeaded ? "delphi-cases-leaded" : "delphi-cases-bga";
}

std::string TableInPage(const std::string& page, const std::string& marker) {
    const std::size_t begin = page.find("<!-- " + marker + " begin");
    const std::size_t end = page.find("<!-- " + marker + " end");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return std::string();
    const std::size_t from = page.find('\n', begin);
    if (from == std::string::npos || from > end) return std::string();
    return page.substr(from + 1, end - from - 1);
}

}  // namespace delphi_case_table_html
