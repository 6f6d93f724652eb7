#include "app/message_box.h"

#include <utility>

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include "platform/gtk_window.h"

namespace {

MessageBoxAnswerer& Answerer() {
    static MessageBoxAnswerer answerer;
    return answerer;
}

// The toolkit's native box on GTK 3 draws no icon at all, so an error could not be told
// from a question: the generic box draws the icon the style names.
int ShowBox(wxGenericMessageDialog& dialog, long style) {
    // Escape and the close box answer Cancel where there is one. Without it the toolkit
    // would press the affirmative button (Escape on "Delete?" deleted): they answer No.
    if ((style & wxYES_NO) != 0 && (style & wxCANCEL) == 0) dialog.SetEscapeId(wxID_NO);
    // The box's window is made only when it is shown, just before it is initialised.
    dialog.Bind(wxEVT_INIT_DIALOG, [&dialog](wxInitDialogEvent& event) {
        event.Skip();
        platform::MarkAsAlert(dialog.GetHandle());
    });
    switch (dialog.ShowModal()) {
        case wxID_YES:
            return wxYES;
        case wxID_NO:
            return wxNO;
        case wxID_OK:
            return wxOK;
        default:
            return wxCANCEL;
    }
}

}  // namespace

wxString WrapLongRuns(const wxString& message, size_t width) {
    wxString wrapped;
    size_t run = 0;
    for (wxString::const_iterator it = message.begin(); it != message.end(); ++it) {
        const wxUniChar c = *it;
        if (c == ' ' || c == '\t' || c == '\n') {
            run = 0;
        } else if (run == width) {
            wrapped += '\n';
            run = 1;
        } else {
            ++run;
        }
        wrapped += c;
    }
    return wrapped;
}

// The answerer gets the text as the program wrote it; only the box on screen breaks it.
int ShowMessageBox(const wxString& message, const wxString& caption, long style) {
    if (Answerer()) return Answerer()(message, caption, style);
    // A box with OK alone shows it however it was asked for.
    if ((style & (wxYES_NO | wxCANCEL)) == 0) style |= wxOK;
    wxGenericMessageDialog dialog(nullptr, WrapLongRuns(message, kMessageRunWidth), caption,
                                  style | wxCENTRE);
    return ShowBox(dialog, style);
}

int ShowMessageBox(const wxString& message, const wxString& caption, long style,
                   const wxString& yes, const wxString& no, const wxString& cancel) {
    if (Answerer()) return Answerer()(message, caption, style);
    wxGenericMessageDialog dialog(nullptr, WrapLongRuns(message, kMessageRunWidth), caption,
                                  style | wxCENTRE);
    dialog.SetYesNoCancelLabels(yes, no, cancel);
    return ShowBox(dialog, style);
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) { Answerer() = std::move(answerer); }
