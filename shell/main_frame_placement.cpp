#include "shell/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <wx/aui/floatpane.h>
#include <wx/display.h>
#include <wx/modalhook.h>

#include "app/home_folder.h"
#include "app/output_view.h"
#include "parts_ui/part_file_operations.h"
#include "platform/gtk_window.h"
#include "platform/registry.h"
#include "platform/wide_string.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

const wchar_t MainFrame::kRectValue[] = L"MainFrameRect";
const wchar_t MainFrame::kLayoutValue[] = L"MainFrameLayout";

namespace {

// The display that holds most of a rectangle, or wxNOT_FOUND when it overlaps none.
int DisplayMostUnder(int x, int y, int width, int height) {
    int best = wxNOT_FOUND;
    long long most = 0;
    for (unsigned d = 0; d < wxDisplay::GetCount(); ++d) {
        const wxRect screen = wxDisplay(d).GetGeometry();
        const long long across =
            std::min<long long>(static_cast<long long>(x) + width, screen.GetRight() + 1LL) -
            std::max<long long>(x, screen.x);
        const long long down =
            std::min<long long>(static_cast<long long>(y) + height, screen.GetBottom() + 1LL) -
            std::max<long long>(y, screen.y);
        if (across > 0 && down > 0 && across * down > most) {
            most = across * down;
            best = static_cast<int>(d);
        }
    }
    return best;
}

// Counts the program's open modal windows, message boxes included, which a floating pane
// must never cover.
class ModalWindows : public wxModalDialogHook {
public:
    ModalWindows() { Register(); }
    ~ModalWindows() override { Unregister(); }
    int open = 0;

protected:
    int Enter(wxDialog*) override {
        ++open;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --open; }
};

ModalWindows& OpenModalWindows() {
    static ModalWindows windows;
    return windows;
}

}  // namespace

void MainFrame::RestoreRectangle() {
    keyRefusedAtStart_ = platform::Registry::IsKeyRefused(GetProductKey());
    const auto text =
        platform::Registry::ReadString(platform::RegistryRoot::CurrentUser, GetProductKey(),
                                       kRectValue);
    if (!text) return;
    wxRect saved;
    bool maximized = false;
    if (!ReadFrameRecord(wxString(*text), saved, maximized)) {
        frameRecordDamaged_ = *text;  // said once the output pane can show it
        return;
    }
    // A rectangle off every screen (a display that is gone) keeps the default place; one
    // larger than its screen is fitted onto it, and so is one whose corner stood just off
    // it, as a window manager may report a frame it is placing.
    const int display = DisplayMostUnder(saved.x, saved.y, saved.width, saved.height);
    if (saved.width >= 200 && saved.height >= 150 && display != wxNOT_FOUND) {
        const wxRect rect = MovedOnto(saved, wxDisplay(display).GetClientArea());
        SetSize(rect);
        normalRect_ = rect;
    }
    // Wherever its rectangle lay, a frame left maximised comes back maximised.
    if (maximized) Maximize();
}

void MainFrame::KeepNormalRect() {
    if (!IsShown() || IsMaximized() || IsIconized() || IsFullScreen()) return;
    // Asked of the display server: a frame resized just before it is closed has not yet
    // been told its new size.
    platform::ScreenRect now;
    const wxRect known = GetRect();
    if (!platform::FrameRectangle(GetHandle(), now)) {
        normalRect_ = known;
        return;
    }
    // On a scaled screen the server rounds the frame's borders up to whole logical pixels:
    // a size one pixel off ours is that rounding, and keeping it would grow the frame by a
    // pixel at every start.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    normalRect_ = wxRect(now.x, now.y, near(now.width, known.width) ? known.width : now.width,
                         near(now.height, known.height) ? known.height : now.height);
}

void MainFrame::KeepNormalRectLater() {
    // A window manager that maximises the frame moves and sizes it first and says that it
    // is maximised afterwards; the rectangle is taken once those messages have all come in,
    // so that the maximised one is never kept as the frame's own.
    if (normalRectPending_) return;
    normalRectPending_ = true;
    CallAfter([this] {
        normalRectPending_ = false;
        KeepNormalRect();
    });
}

void MainFrame::ArrangeFloatingPanes() {
    if (!frameRecordDamaged_.empty()) {
        constexpr size_t kShown = 60;
        std::wstring shown = frameRecordDamaged_.substr(0, kShown);
        if (frameRecordDamaged_.size() > kShown) shown += L'\u2026';
        LogToOutput("%s", resources::FormatString1(
                              resources::LoadText(resources::IDS_FRAME_RECORD_DAMAGED), shown));
        frameRecordDamaged_.clear();
    }
    const auto layout =
        platform::Registry::ReadString(platform::RegistryRoot::CurrentUser, GetProductKey(),
                                       kLayoutValue);
    // A layout of another version, or of other panes, gives way to the first-start layout.
    if (layout && manager_.LoadLayout(wxString(*layout))) {
        RaiseFloatingPanes();
        return;
    }
    const wxSize client = GetClientSize();
    const wxPoint clientTopLeft = ClientToScreen(wxPoint(0, 0));
    const wxPoint topLeft(clientTopLeft.x + client.GetWidth() - kOutputWidth,
                          clientTopLeft.y + client.GetHeight() - kOutputHeight);
    wxAuiPaneInfo& pane = manager_.GetPane(output_);
    pane.Float().FloatingPosition(topLeft).FloatingSize(kOutputWidth, kOutputHeight).Show();
    manager_.Relayout();
    if (pane.frame != nullptr) pane.frame->SetSize(wxRect(topLeft, wxSize(kOutputWidth, kOutputHeight)));
    RaiseFloatingPanes();
}

void MainFrame::ArrangeFloatingPanesWhenPlaced() {
    // The frame is placed when it is first activated, or when the manager moves it once it
    // is on screen (a manager that does not give it the focus), or maximises it.
    const auto arrange = [this](wxEvent& event) {
        event.Skip();
        if (floatingArranged_) return;
        if (event.GetEventType() == wxEVT_MOVE && !platform::IsMapped(GetHandle())) return;
        floatingArranged_ = true;
        // A frame closed meanwhile has let its panes go.
        CallAfter([this] {
            if (!closing_) ArrangeFloatingPanes();
        });
    };
    Bind(wxEVT_MOVE, arrange);
    Bind(wxEVT_ACTIVATE, arrange);
    Bind(wxEVT_MAXIMIZE, arrange);
}

bool MainFrame::IsModalWindowOpen() { return OpenModalWindows().open > 0; }

void MainFrame::RaiseFloatingPanes() {
    // Only over the active frame: never over a dialog or message box of the program, which
    // may be on its way to the screen while the frame is still active.
    if (!IsActive() || IsModalWindowOpen()) return;
    // Not the toolkit's raise: it would take the keyboard focus from the frame.
    wxAuiPaneInfoArray& panes = manager_.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        if (panes[i].IsFloating() && panes[i].IsShown() && panes[i].frame != nullptr)
            platform::RaiseWithoutFocus(panes[i].frame->GetHandle());
    }
}

void MainFrame::OnActivate(wxActivateEvent& event) {
    event.Skip();
    // The frame comes to the front when it is activated; without a window manager nothing
    // else would keep its floating panes above it. The one place they are raised: after the
    // activation is handled, when a dialog opened meanwhile is known.
    if (event.GetActive()) CallAfter(&MainFrame::RaiseFloatingPanes);
}

std::wstring MainFrame::SaveLayout() {
    KeepNormalRect();
    const wxRect rect = normalRect_.IsEmpty() ? GetRect() : normalRect_;
    std::wostringstream out;
    out << rect.x << L',' << rect.y << L',' << rect.width << L',' << rect.height << L','
        << (IsMaximized() ? 1 : 0);
    // Both values in one write: a refused or failed write keeps the older place and layout
    // together, as the report says.
    std::string reason;
    if (platform::Registry::WriteStrings(
            GetProductKey(),
            {{kRectValue, out.str()}, {kLayoutValue, manager_.SaveLayout().ToStdWstring()}},
            &reason))
        return std::wstring();
    // A key file refused since the start was said then to be left as it is.
    if (keyRefusedAtStart_ && platform::Registry::IsKeyRefused(GetProductKey()))
        return std::wstring();
    const std::wstring file =
        platform::PathToWide(platform::Registry::UserKeyFile(GetProductKey()));
    return resources::FormatString1(resources::LoadText(resources::IDS_LAYOUT_SAVE_FAILED),
                                    file + L" (" + platform::Utf8ToWide(reason) + L")");
}

void MainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && !operations_.CheckSaveModifiedPart()) {
        event.Veto();
        return;
    }
    closing_ = true;
    if (const std::wstring line = SaveLayout(); !line.empty()) {
        if (LayoutNotSaved)
            LayoutNotSaved(line);
        else
            std::fprintf(stderr, "%s\n", platform::WideToUtf8(line).c_str());
    }
    // The panes go with the frame; the operations must not reach them afterwards.
    operations_.Shell = nullptr;
    operations_.Files = nullptr;
    operations_.Properties = nullptr;
    operations_.Help = nullptr;
    operations_.Preview = nullptr;
    manager_.UnInit();
    Destroy();
}
