#include "app/violation_text.h"

#include <vector>

#include "models/parameter_table.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

namespace r = resources;

// `format` with %1 to %9 replaced by `arguments` in order; inserted texts are not searched
// again.
std::wstring FormatArguments(const std::wstring& format, const std::vector<std::wstring>& arguments) {
    std::wstring text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
        const std::size_t n = static_cast<std::size_t>(next - L'1');
        if (format[i] == L'%' && next >= L'1' && next <= L'9' && n < arguments.size()) {
            text += arguments[n];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring Named(std::uint32_t name, const std::wstring& literal, int layer) {
    std::wstring text = name != 0 ? r::LoadText(name) : literal;
    if (layer >= 0) text += L" " + std::to_wstring(layer + 1) + r::LoadText(r::IDS_PROP_LAYER);
    return text;
}

}  // namespace

std::wstring ViolationText(const pkg::RuleViolation& v) {
    if (!v) return std::wstring();
    if (const auto facts = pkg::ReadRangeViolation(v)) {
        const pkg::ParameterRange& row = *facts->row;
        const std::string symbol = facts->key.substr(facts->key.rfind('.') + 1);
        const std::uint32_t unit = pkg::UnitTextId(row.unit);
        return FormatArguments(
            r::LoadText(v.message),
            {Named(row.name, Wide(symbol), facts->layer), Wide(facts->key),
             Wide(pkg::FormatBound(row.least)), Wide(pkg::FormatBound(row.largest)),
             unit != 0 ? r::LoadText(unit) : std::wstring(), Wide(pkg::FormatBound(facts->value)),
             r::LoadText(facts->below ? row.least_why : row.largest_why)});
    }
    return r::FormatString1(r::LoadText(v.message), Named(v.name, v.literal, v.layer));
}
