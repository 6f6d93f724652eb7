#include "shell/main_frame.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/help_view.h"
#include "app/output_view.h"
#include "app/preview_view.h"
#include "parts_ui/file_view.h"
#include "parts_ui/part_property_grid_ctrl.h"
#include "parts_ui/parts_view.h"
#include "parts_ui/properties_view.h"
#include "widget/tree_ctrl.h"

std::vector<MainFrame::PaneStop> MainFrame::PaneStops() const {
    return {{files_, files_->Tree()},
            {preview_, preview_},
            {properties_, properties_->Grid()},
            {components_, components_->Tree()},
            {output_, output_->TextBox()},
            {help_, help_->PictureChoice()}};
}

void MainFrame::OnPaneKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers() & ~wxMOD_SHIFT;
    if ((key == WXK_F6 && modifiers == wxMOD_NONE) ||
        (key == WXK_TAB && modifiers == wxMOD_CONTROL)) {
        FocusNextPane(!event.ShiftDown());
    } else if (key == 'S' && event.GetModifiers() == wxMOD_CONTROL) {
        // As the Save button does, with what was typed but not yet entered counted.
        if (properties_->IsModified()) properties_->Save();
    } else {
        event.Skip();
    }
}

void MainFrame::FocusNextPane(bool forward) {
    const std::vector<PaneStop> stops = PaneStops();
    const int count = static_cast<int>(stops.size());
    wxWindow* focus = wxWindow::FindFocus();
    int at = forward ? -1 : count;
    for (int i = 0; i < count; ++i) {
        if (focus != nullptr && (focus == stops[i].pane || stops[i].pane->IsDescendant(focus)))
            at = i;
    }
    for (int step = 1; step <= count; ++step) {
        const PaneStop& stop = stops[((at + (forward ? step : -step)) % count + count) % count];
        // A closed tab of a group or one behind the active tab: the group shows it first.
        if (wxAuiNotebook* book = manager_.TabsOf(stop.pane)) {
            const int page = book->GetPageIndex(stop.pane);
            if (page != wxNOT_FOUND && book->IsShownOnScreen()) book->SetSelection(page);
        }
        if (!stop.target->IsShownOnScreen() || !stop.target->IsEnabled()) continue;
        stop.target->SetFocus();
        // A pane in another window (floating, slid out): that window comes to the front and
        // takes the focus, which it gives to the control it had focused; the pane's control is
        // focused again once it has.
        wxWindow* top = wxGetTopLevelParent(stop.target);
        if (top != nullptr && top != wxGetTopLevelParent(focus)) {
            wxWeakRef<wxWindow> target(stop.target);
            auto refocus = std::make_shared<std::function<void(wxActivateEvent&)>>();
            *refocus = [top, target, refocus](wxActivateEvent& event) {
                event.Skip();
                if (!event.GetActive()) return;
                // Unbinding destroys the toolkit's copy of this closure, the one running:
                // what it still needs is copied out first, and the closure's hold on itself
                // is let go once it is unbound.
                const wxWeakRef<wxWindow> window = target;
                const auto self = refocus;
                top->Unbind(wxEVT_ACTIVATE, *self);
                *self = nullptr;
                if (window) window->SetFocus();
            };
            top->Bind(wxEVT_ACTIVATE, *refocus);
            top->Raise();
        }
        return;
    }
}
