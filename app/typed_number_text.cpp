#include "app/typed_number_text.h"

#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "widget/typed_number.h"

std::wstring TypedNumberText(bool wholeNumber) {
    using namespace resources;
    if (wholeNumber) return LoadText(IDS_TYPED_WHOLE_NUMBER);
    const wchar_t mark = widget::UserDecimalMark();
    if (mark == L'.') return LoadText(IDS_TYPED_NUMBER_POINT);
    return FormatString1(LoadText(IDS_TYPED_NUMBER_MARK), std::wstring(1, mark));
}
