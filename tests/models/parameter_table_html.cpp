#include "tests/models/parameter_table_html.h"

#include "models/parameter_table.h"
#include "platform/wide_string.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace parameter_table_html {

namespace {

using pkg::ParameterFamily;
using pkg::ParameterUnit;

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Text(std::uint32_t id) { return platform::WideToUtf8(resources::LoadText(id)); }

// The unit as the messages write it, without the blanks around it and, in Japanese, the
// brackets.
std::string Unit(ParameterUnit unit) {
    const std::uint32_t id = pkg::UnitTextId(unit);
    if (id == 0) return std::string();
    std::string text = Text(id);
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

const char* Heading(ParameterFamily family, bool japanese) {
    switch (family) {
        case ParameterFamily::kBGA: return "PBGA, FCBGA";
        case ParameterFamily::kQFP: return "QFP, SOP";
        case ParameterFamily::kPowerDevice: return "TO-220, TO-247, TO-263, TO-252, SOT-89, SOT-223";
        default: return japanese ? "プログラムの設定" : "Program settings";
    }
}

// The row as the property grid shows it and the messages name it, above its key.
std::string GridName(const pkg::ParameterRange& row) {
    const auto place = pkg::FindGridPlace(row);
    if (!place) return std::string();
    std::string name = Text(place->group);
    if (place->sub != 0) name += " &gt; " + Text(place->sub);
    name += " &gt; ";
    if (!place->letter.empty()) {
        name += place->letter;
    } else if (place->label != 0) {
        name += Escape(Text(place->label));
    } else {
        name += "<i>n</i>" + Text(resources::IDS_PROP_LAYER);
    }
    return name + "<br>";
}

std::string Bound(const pkg::ParameterRange& row, double value) {
    if (row.derived) return "&mdash;";
    if (row.unit == ParameterUnit::kSwitch) return value > 0 ? "true" : "false";
    return pkg::FormatBound(value);
}

}  // namespace

std::string TableHtml(std::uint32_t language) {
    const std::uint32_t previous = resources::ThreadLanguage();
    resources::SetThreadLanguage(language);
    const bool japanese = language == resources::kLanguageJapanese;
    std::string html = "<table class=\"ranges\">\n";
    html += japanese ? "<tr><th>パラメータ</th><th>最小</th><th>最大</th><th>単位</th>"
                       "<th>理由 (最小; 最大)</th></tr>\n"
                     : "<tr><th>Parameter</th><th>Least</th><th>Largest</th><th>Unit</th>"
                       "<th>Why (least; largest)</th></tr>\n";
    bool first = true;
    ParameterFamily family = ParameterFamily::kBGA;
    for (const pkg::ParameterRange& row : pkg::ParameterTable()) {
        if (first || row.family != family) {
            html += std::string("<tr><th colspan=\"5\">") + Heading(row.family, japanese) +
                    "</th></tr>\n";
            family = row.family;
            first = false;
        }
        std::string why = Text(row.least_why);
        if (row.largest_why != row.least_why) why += "; " + Text(row.largest_why);
        html += "<tr><td>" + GridName(row) + "<code>" + Escape(row.key) + "</code>" +
                (row.type_name.empty() ? std::string() : " (" + row.type_name + ")") + "</td><td>" +
                Bound(row, row.least) + "</td><td>" + Bound(row, row.largest) + "</td><td>" +
                Unit(row.unit) + "</td><td>" + why + "</td></tr>\n";
    }
    html += "</table>\n";
    resources::SetThreadLanguage(previous);
    return html;
}

std::string TableInPage(const std::string& page) {
    const std::size_t begin = page.find("<!-- parameter-table begin");
    const std::size_t end = page.find("<!-- parameter-table end");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return std::string();
    const std::size_t from = page.find('\n', begin);
    if (from == std::string::npos || from > end) return std::string();
    return page.substr(from + 1, end - from - 1);
}

}  // namespace parameter_table_html
