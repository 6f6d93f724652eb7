#pragma once

#include <functional>
#include <utility>

#include <wx/panel.h>
#include <wx/string.h>

class wxTextCtrl;

// The output pane: one multi-line text box that keeps the program's log while it runs.
// Lines end with "\n", the newest last.
class OutputView : public wxPanel {
public:
    explicit OutputView(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Appends `line`, ending it with exactly one "\n" (a "\r\n" or "\n" it ends with is
    // replaced), and moves the caret to the end so the newest line is in view.
    void AppendLine(wxString line);

    wxTextCtrl* TextBox() const { return text_; }

private:
    wxTextCtrl* text_ = nullptr;
};

// Where the program's log lines go: the main frame installs its output pane once the pane
// exists and removes it when the frame goes, so the code that logs never looks for the
// frame. `owner` is whoever installed the sink; removing it is a no-op once another owner
// has installed one of its own.
using OutputSink = std::function<void(const wxString& line)>;
void InstallOutputSink(const void* owner, OutputSink sink);
void RemoveOutputSink(const void* owner);
// A line logged now reaches a sink: on the UI thread, with one installed.
bool OutputSinkInstalled();
void SendToOutput(const wxString& line);

// Appends a line formatted with wxString::Format's type-checked rules (a "%s" takes
// any string type, std::wstring included) to the installed sink. The line has no length
// limit. Off the UI thread, or while no sink is installed (before the main frame has its
// output pane, after it is gone, in tests without one), nothing happens.
template <typename... Args>
void LogToOutput(const wxFormatString& format, Args&&... args) {
    if (!OutputSinkInstalled()) return;
    SendToOutput(wxString::Format(format, std::forward<Args>(args)...));
}
