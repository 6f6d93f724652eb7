#include "widget/typed_number.h"

#include <gtest/gtest.h>

#include "tests/support/user_locale.h"

namespace {

using widget::ParseTypedNumber;

TEST(TypedNumber, TheUsersMarkAndThePointReadAlikeAndNothingElsePasses) {
    for (const wchar_t* text : {L"2,5", L"2.5", L" 2,5 ", L"+2,5", L"25e-1", L"0,25e1"})
        EXPECT_EQ(ParseTypedNumber(text, L','), 2.5) << text;
    EXPECT_EQ(ParseTypedNumber(L"-0,001", L','), -0.001);
    // Two marks, a thousands separator of either kind, no number or no finite one.
    for (const wchar_t* text : {L"2,5,1", L"2.5,1", L"1.234,5", L"1,234.5", L"1 234", L"2,5x",
                                L"", L",", L"nan", L"inf", L"1e999", L"0x10"})
        EXPECT_FALSE(ParseTypedNumber(text, L',')) << text;
    // Where the mark is the point a comma is no decimal mark.
    EXPECT_EQ(ParseTypedNumber(L"2.5", L'.'), 2.5);
    EXPECT_FALSE(ParseTypedNumber(L"2,5", L'.'));
}

// The mark is the user's, from the environment, not the process's numeric locale, which
// the program keeps at "C".
TEST(TypedNumber, TheMarkIsTheUsersLocales) {
    {
        zentrik_test::ScopedUserLocale german("de_DE.UTF-8");
        ASSERT_TRUE(german.ok()) << "scripts/setup generates de_DE.UTF-8";
        std::setlocale(LC_NUMERIC, "C");
        EXPECT_EQ(widget::UserDecimalMark(), L',');
        EXPECT_EQ(ParseTypedNumber(L"2,5"), 2.5);
    }
    zentrik_test::ScopedUserLocale plain("C");
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(widget::UserDecimalMark(), L'.');
    EXPECT_FALSE(ParseTypedNumber(L"2,5"));
}

}  // namespace
