#include "widget/typed_number.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

#include "widget/variant.h"

namespace widget {

wchar_t UserDecimalMark() {
    // Read from the environment rather than the process locale: the program keeps
    // LC_NUMERIC at "C" so that files and shown values always carry '.'.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return L'.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    wchar_t mark = L'.';
    // A multi-byte mark (none of the usual locales has one) is not offered.
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0' &&
        static_cast<unsigned char>(radix[0]) < 0x80)
        mark = static_cast<wchar_t>(radix[0]);
    freelocale(user);
    return mark;
}

std::optional<double> ParseTypedNumber(const std::wstring& text, wchar_t mark) {
    std::wstring classic = text;
    if (mark != L'.') {
        // The user's mark becomes the point; a text with both, or two of either, then
        // holds two points and is refused below.
        for (wchar_t& c : classic) {
            if (c == mark) c = L'.';
        }
    }
    try {
        return Variant::FromBstr(classic).ChangeType(VT_R8).R8();
    } catch (const ComError&) {
        return std::nullopt;
    }
}

std::optional<double> ParseTypedNumber(const std::wstring& text) {
    return ParseTypedNumber(text, UserDecimalMark());
}

}  // namespace widget
