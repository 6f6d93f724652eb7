#include "parts_ui/output_progress_dialog.h"

#include <algorithm>
#include <utility>

#include <wx/display.h>

#include <wx/button.h>
#include <wx/sizer.h>

#include "parts_ui/export_job.h"
#include "parts_ui/output_resistance_dialog.h"
#include "platform/gtk_window.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "widget/ui_thread.h"

namespace parts_ui {

namespace {

// Rows the list shows without scrolling, where the screen has room for them.
constexpr int kRowsInView = 15;

std::wstring ValueText(const std::shared_ptr<widget::WTreeItem>& item) {
    if (!item || item->value.IsEmpty()) return std::wstring();
    try {
        if (item->value.Type() == widget::VT_BSTR) return item->value.Bstr();
        return item->value.ChangeType(widget::VT_BSTR).Bstr();
    } catch (const widget::ComError&) {
        return std::wstring();
    }
}

// Characters a line of a message tip holds at most.
constexpr size_t kTipLineLength = 80;

}  // namespace

wxString MessageTipText(const std::wstring& message) {
    wxString tip;
    size_t line = 0;
    for (size_t at = 0; at < message.size();) {
        if (message[at] == L'\n') {
            tip += L'\n';
            line = 0;
            ++at;
            continue;
        }
        // A word with the blanks before it; it goes on a line of its own when the line it
        // would end has no room for it.
        size_t end = at;
        while (end < message.size() && message[end] == L' ') ++end;
        while (end < message.size() && message[end] != L' ' && message[end] != L'\n') ++end;
        std::wstring word = message.substr(at, end - at);
        if (line > 0 && line + word.size() > kTipLineLength) {
            tip += L'\n';
            line = 0;
            word.erase(0, word.find_first_not_of(L' '));
        }
        tip += word;
        line += word.size();
        at = end;
    }
    return tip;
}

// A caption but no system menu, hence no close box, nor any other button on the title bar.
OutputProgressDialog::OutputProgressDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(resources::LoadText(resources::IDS_OUTPUT_VIEW)), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER) {
    platform::TitleBarWithoutButtons(GetHandle());
    SetSize(ConvertDialogToPixels(wxSize(351, 153)));
    SetMinSize(GetSize());
    listView = new widget::WListView(this, wxID_ANY);
    listView->SetFitColumnsToTexts(true);
    okButton = new wxButton(this, wxID_OK);
    okButton->SetDefault();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(listView, 1, wxEXPAND | wxALL, 7);
    sizer->Add(okButton, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(sizer);
    Layout();

    Bind(wxEVT_INIT_DIALOG, &OutputProgressDialog::OnInitDialog, this);
    listView->Bind(wxEVT_LIST_ITEM_ACTIVATED, &OutputProgressDialog::OnListDoubleClick, this);
    // A window manager can close a dialog that has no close box.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (running_ && event.CanVeto()) {
            event.Veto();
            return;
        }
        event.Skip();
    });
    // A window manager can still minimise it by a key of its own. A modal dialog minimised
    // where no task bar lists it leaves the program looking hung, so it comes straight back.
    Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& event) {
        if (event.IsIconized()) CallAfter([this] { Iconize(false); });
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (running_ && (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) return;
        event.Skip();
    });
    for (const int id : {wxID_OK, wxID_CANCEL}) {
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            if (!running_) event.Skip();
        }, id);
    }
}

OutputProgressDialog::~OutputProgressDialog() {
    if (worker_.joinable()) worker_.join();
    followConnection_.disconnect();
}

void OutputProgressDialog::FollowRunningRow(widget::WTreeItem* item) {
    if (item == nullptr || item->column != kProgressState) return;
    if (item->row < 0 || item->row >= listView->GetItemCount()) return;
    if (ValueText(listView->listModel->root->Child(item->row, kProgressState)) ==
        resources::LoadText(resources::IDS_STATE_RUNNING))
        listView->EnsureVisible(item->row);
}

void OutputProgressDialog::FitToRows() {
    const int rows = listView->GetItemCount();
    wxRect row;
    if (rows == 0 || !listView->GetItemRect(0, row)) return;
    int columns = 0;
    for (int c = 0; c < listView->GetColumnCount(); ++c) columns += listView->GetColumnWidth(c);
    // The list's header and frame: what its client area lacks of its size, and the header.
    const wxSize frame = listView->GetSize() - listView->GetClientSize();
    wxSize list(columns + frame.x + 4, row.y + row.height * std::min(rows, kRowsInView) + frame.y + 4);
    const wxRect screen = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(this))))
                              .GetClientArea();
    const wxSize around = GetSize() - listView->GetSize();
    wxSize size = list + around;
    size.IncTo(GetMinSize());
    size.DecTo(wxSize(screen.width * 9 / 10, screen.height * 9 / 10));
    SetSize(size);
    CentreOnParent();
}

void OutputProgressDialog::ShowMessageTip(wxMouseEvent& event) {
    event.Skip();
    wxWindow* rows = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (rows == nullptr) return;
    int flags = 0;
    // The list finds a row from a point of the window its rows are drawn in, below the
    // header: a point of the list's own client area would name the row below.
    const long row = listView->HitTest(event.GetPosition(), flags);
    const wxString tip =
        row < 0 ? wxString()
                : MessageTipText(ValueText(
                      listView->listModel->root->Child(static_cast<int>(row), kProgressMessage)));
    if (rows->GetToolTipText() != tip) {
        if (tip.empty()) {
            rows->UnsetToolTip();
        } else {
            rows->SetToolTip(tip);
        }
    }
}

void OutputProgressDialog::AddJob(std::function<void()> job) { jobs_.push_back(std::move(job)); }

void OutputProgressDialog::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    // The jobs run once, on the first showing.
    if (worker_.joinable()) return;
    okButton->Disable();
    listView->Rebuild();
    FitToRows();
    if (listView->listModel) {
        followConnection_ = listView->listModel->dataChanged.connect([this](widget::WTreeItem* item) {
            widget::RunOnUiThread(this, [this, item] { FollowRunningRow(item); });
        });
    }
    // The rows are drawn in the list's tallest child; the other is its header.
    wxWindow* rows = nullptr;
    for (wxWindow* child : listView->GetChildren()) {
        if (rows == nullptr || child->GetSize().y > rows->GetSize().y) rows = child;
    }
    if (rows != nullptr) rows->Bind(wxEVT_MOTION, &OutputProgressDialog::ShowMessageTip, this);
    running_ = true;
    worker_ = std::thread([this] { RunJobs(); });
}

void OutputProgressDialog::RunJobs() {
    while (!jobs_.empty()) {
        try {
            jobs_.front()();
        } catch (...) {
            // A job that fails must not keep the dialog from being closed.
        }
        jobs_.pop_front();
    }
    widget::RunOnUiThread(this, [this] {
        running_ = false;
        okButton->Enable();
    });
}

std::shared_ptr<widget::WTreeItem> OutputProgressDialog::GetSelectedItem(
    const widget::WListView& list, int column) {
    const long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || !list.listModel) return nullptr;
    return list.listModel->root->Child(static_cast<int>(row), column);
}

std::wstring OutputProgressDialog::GetSelectedPartName(const widget::WListView& list) {
    const auto item = GetSelectedItem(list, kProgressPartName);
    return item ? item->text : std::wstring();
}

void OutputProgressDialog::OnListDoubleClick(wxListEvent&) {
    const std::wstring state = ValueText(GetSelectedItem(*listView, kProgressState));
    const std::wstring message = ValueText(GetSelectedItem(*listView, kProgressMessage));
    if (state != resources::LoadText(resources::IDS_STATE_FINISHED) || message.empty()) return;
    OutputResistanceDialog report(this,
                                  FormatResistanceReport(GetSelectedPartName(*listView), message));
    report.ShowModal();
}

}  // namespace parts_ui
