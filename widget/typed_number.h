#pragma once

#include <optional>
#include <string>

namespace widget {

// The decimal mark of the user's locale (LC_ALL, LC_NUMERIC, LANG, as the C library reads
// them), whatever the process's own numeric locale is: ',' under de_DE, '.' under en_US
// or where the locale is unknown.
wchar_t UserDecimalMark();

// A number as the user typed it: '.' or the user's decimal mark as the decimal mark,
// blanks around it allowed, no thousands separator, an exponent allowed ("1,5e-3").
// Nothing for anything else, for infinities and NaN, and for a text with two marks
// ("2,5,1"). `mark` is the user's decimal mark.
std::optional<double> ParseTypedNumber(const std::wstring& text, wchar_t mark);
std::optional<double> ParseTypedNumber(const std::wstring& text);

}  // namespace widget
