// Message boxes on screen: an error and a question each show their icon, and the button
// the user presses is the answer the caller gets; Escape is the safe answer.
#include "app/message_box.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include "tests/support/wx_test.h"

namespace {

wxDialog* ShownBox() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* box = dynamic_cast<wxDialog*>(window); box != nullptr && box->IsShown())
            return box;
    }
    return nullptr;
}

TEST(MessageBox, ErrorAndQuestionShowTheirIconAndGiveTheButtonPressed) {
    for (const long style : {wxOK | wxICON_ERROR, wxYES_NO | wxICON_QUESTION}) {
        const int button = (style & wxYES_NO) != 0 ? wxID_NO : wxID_OK;
        bool icon = false;
        wxTheApp->CallAfter([&] {
            wxDialog* box = nullptr;
            ASSERT_TRUE(zentrik_test::WaitUntil([&] {
                box = ShownBox();
                return box != nullptr && box->IsShownOnScreen();
            }));
            for (wxWindow* child : box->GetChildren()) {
                auto* bitmap = dynamic_cast<wxStaticBitmap*>(child);
                if (bitmap != nullptr && bitmap->GetBitmap().IsOk()) icon = true;
            }
            wxWindow* pressed = box->FindWindow(button);
            ASSERT_NE(pressed, nullptr);
            zentrik_test::ClickAt(pressed, wxPoint(pressed->GetSize().x / 2, pressed->GetSize().y / 2));
        });
        const int answer = ShowMessageBox("Something to say", "Zentrik", style);
        EXPECT_TRUE(icon) << style;
        EXPECT_EQ(answer, button == wxID_NO ? wxNO : wxOK) << style;
    }
}

// Escape on a question without Cancel is No, never the affirmative Yes the toolkit would
// give it; with Cancel it is Cancel.
TEST(MessageBox, EscapeAnswersNoOrCancel) {
    for (const long style : {long{wxYES_NO | wxICON_QUESTION}, long{wxYES_NO | wxCANCEL}}) {
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(zentrik_test::WaitUntil([&] {
                wxDialog* box = ShownBox();
                wxWindow* focus = wxWindow::FindFocus();
                return box != nullptr && box->IsShownOnScreen() && focus != nullptr &&
                       box->IsDescendant(focus);
            }));
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        EXPECT_EQ(ShowMessageBox("Delete it?", "Zentrik", style),
                  (style & wxCANCEL) != 0 ? wxCANCEL : wxNO)
            << style;
    }
}

}  // namespace
