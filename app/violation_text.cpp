#include "app/violation_text.h"

#include <algorithm>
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

std::wstring UnitText(const pkg::ParameterRange& row) {
    const std::uint32_t unit = pkg::UnitTextId(row.unit);
    return unit != 0 ? r::LoadText(unit) : std::wstring();
}

// The faults of a built model, whose literal names the model's own groups and solids.
bool ModelFault(std::uint32_t message) {
    switch (message) {
        case r::IDS_MODEL_SOLID_NO_SIZE:
        case r::IDS_MODEL_SOLID_BELOW_BOARD:
        case r::IDS_MODEL_SOLID_OUTSIDE:
        case r::IDS_MODEL_SOLID_OUTSIDE_MOLD:
        case r::IDS_MODEL_SOLID_NO_ROLE:
        case r::IDS_MODEL_SOLIDS_OVERLAP:
        case r::IDS_MODEL_SOLIDS_TOUCH:
        case r::IDS_MODEL_SOLID_UNSUPPORTED:
        case r::IDS_RULE_BLOCK_EMPTY:
            return true;
        default:
            return false;
    }
}

// Messages that name their one row themselves.
bool NamesItsRow(std::uint32_t message) {
    return message == r::IDS_SPECIFY_GREATER_THAN_ZERO || message == r::IDS_RULE_LISTED_CHOICE;
}

std::wstring RowList(const std::vector<const pkg::ParameterRange*>& rows) {
    std::wstring text;
    for (const pkg::ParameterRange* row : rows) {
        if (!text.empty()) text += r::LoadText(r::IDS_REFUSAL_AND);
        text += GridRowText(*row);
    }
    return text;
}

}  // namespace

std::wstring GridRowText(const pkg::ParameterRange& row, int layer) {
    const auto place = pkg::FindGridPlace(row);
    if (!place) {
        const std::string symbol = row.key.substr(row.key.rfind('.') + 1);
        return Named(row.name, Wide(symbol), layer);
    }
    const std::wstring between = r::LoadText(r::IDS_REFUSAL_ROW_PATH);
    std::wstring text = r::LoadText(place->group);
    if (place->sub != 0) text += between + r::LoadText(place->sub);
    text += between;
    if (!place->letter.empty()) {
        text += Wide(place->letter);
    } else if (place->label != 0) {
        text += r::LoadText(place->label);
    } else {
        // A layer table lists its layers by number, as the grid does.
        text += std::to_wstring(std::max(layer, 0) + 1) + r::LoadText(r::IDS_PROP_LAYER);
    }
    return text;
}

std::wstring ViolationText(const pkg::RuleViolation& v) {
    if (!v) return std::wstring();
    if (const auto facts = pkg::ReadRangeViolation(v)) {
        const pkg::ParameterRange& row = *facts->row;
        return FormatArguments(
            r::LoadText(v.message),
            {GridRowText(row, facts->layer), std::wstring(), Wide(pkg::FormatBound(row.least)),
             Wide(pkg::FormatBound(row.largest)), UnitText(row),
             Wide(pkg::FormatBound(facts->value)),
             r::LoadText(facts->below ? row.least_why : row.largest_why)});
    }
    if (v.rows.empty()) {
        return r::FormatString1(r::LoadText(v.message), Named(v.name, v.literal, v.layer));
    }
    std::wstring text =
        NamesItsRow(v.message)
            ? r::FormatString1(r::LoadText(v.message), GridRowText(*v.rows.front(), v.layer))
        : v.message == r::IDS_MODEL_MATERIAL_VALUE || v.message == r::IDS_MODEL_MIXTURE_OUT_OF_RANGE
            ? r::FormatString1(r::LoadText(r::IDS_MODEL_ROWS_MATERIAL), RowList(v.rows))
        : ModelFault(v.message)
            ? r::FormatString1(r::LoadText(r::IDS_MODEL_ROWS_DO_NOT_FIT), RowList(v.rows))
            : r::FormatString1(r::LoadText(v.message), Named(v.name, v.literal, v.layer)) + L" " +
                  r::FormatString1(r::LoadText(r::IDS_REFUSAL_ROWS), RowList(v.rows));
    if (v.side != pkg::BoundSide::kNone && NamesItsRow(v.message)) {
        // The message has just named the row.
        text +=
            L" " + FormatArguments(r::LoadText(r::IDS_REFUSAL_LEAST_PASSES),
                                   {Wide(pkg::FormatBound(v.bound)), UnitText(*v.rows.front())});
    } else if (v.side != pkg::BoundSide::kNone) {
        const pkg::ParameterRange& row = *v.rows.front();
        text += L" " + FormatArguments(
                           r::LoadText(v.side == pkg::BoundSide::kAtLeast ? r::IDS_REFUSAL_AT_LEAST
                                                                          : r::IDS_REFUSAL_AT_MOST),
                           {GridRowText(row, v.layer), Wide(pkg::FormatBound(v.value)),
                            Wide(pkg::FormatBound(v.bound)), UnitText(row)});
    }
    return text;
}
