#include "shell/pane_record.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "app/output_view.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "shell/pane_layout.h"
#include "shell/pane_record_bounds.h"
#include "shell/pane_side_bars.h"
#include "shell/pane_tabs.h"

using namespace pane_record;

namespace {

// The state bits that tell how the user arranged a pane; every other bit (its buttons,
// whether it may float or be closed, what closing it does) is the program's.
constexpr unsigned kArrangedState = wxAuiPaneInfo::optionFloating | wxAuiPaneInfo::optionHidden;

}  // namespace

bool PaneRecord::Load(const wxString& text) {
    PaneTabs& tabs = *layout_.tabs_;
    PaneSideBars& bars = *layout_.sideBars_;
    const wxArrayString fields = wxSplit(text, kFieldSeparator, '\0');
    // A layout of another version gives way without a word; one of ours that cannot be
    // used is damaged, and the output pane says where.
    const bool ours = !fields.empty() && (fields[0] == kLayoutTag ||
                                          fields[0] == kLayoutTagOneState ||
                                          fields[0] == kLayoutTagWithoutSize);
    if (!ours) return false;
    const auto damaged = [](const wxString& where) {
        constexpr size_t kShown = 60;
        wxString shown = where.Left(kShown);
        if (where.size() > kShown) shown += wxString::FromUTF8("\u2026");
        LogToOutput("%s", resources::FormatString1(
                              resources::LoadText(resources::IDS_LAYOUT_RECORD_DAMAGED),
                              shown.ToStdWstring()));
        return false;
    };
    wxSize saved;
    // The state the record was saved in, and the other state's sizes; a record of one state
    // holds sizes for both.
    bool savedMaximized = false;
    StateSizes other;
    bool bothStates = false;
    if (fields.size() == 8 && fields[0] == kLayoutTag) {
        if (!ReadClientSize(fields[7], saved)) return damaged(fields[7]);
        if (fields[4] != "0" && fields[4] != "1") return damaged(fields[4]);
        savedMaximized = fields[4] == "1";
        if (!fields[5].empty()) {
            const wxArrayString docks = wxSplit(fields[5], '|', '\0');
            if (docks.size() > kMaxEntries) return damaged(fields[5]);
            for (const wxString& dock : docks) {
                long numbers[4];
                if (!ReadDockEntry(dock, numbers)) return damaged(dock);
            }
            if (!ReadClientSize(fields[6], other.client)) return damaged(fields[6]);
            other.docks = "layout2|" + fields[5];
        } else if (!fields[6].empty()) {
            return damaged(fields[6]);
        }
    } else if (fields.size() == 5 && fields[0] == kLayoutTagOneState) {
        if (!ReadClientSize(fields[4], saved)) return damaged(fields[4]);
        bothStates = true;
    } else if (fields.size() != 4 || fields[0] != kLayoutTagWithoutSize) {
        return damaged(fields[0]);
    }
    if (!fields[1].StartsWith("layout2|")) return damaged(fields[1]);
    // Every value is bounded before any of it reaches the toolkit.
    if (const wxString fault = PerspectiveFault(fields[1]); !fault.empty()) return damaged(fault);
    const wxArrayString groupEntries = wxSplit(fields[2], kEntrySeparator, '\0');
    const wxArrayString hiddenEntries = wxSplit(fields[3], kEntrySeparator, '\0');
    if (groupEntries.size() > kMaxEntries) return damaged(fields[2]);
    if (hiddenEntries.size() > kMaxEntries) return damaged(fields[3]);
    const wxString perspective = FitDockSizes(fields[1], saved, layout_.frame_->GetClientSize(),
                                              layout_.centreMin_, LeastDockSize());

    // Every pane of this program exactly once; group and bar names only as placed.
    std::multiset<wxString> names;
    std::set<wxString> groupNames;
    struct LoadedGroup {
        wxString name;
        std::vector<wxString> tabs;
        size_t active;
    };
    std::vector<LoadedGroup> groups;
    for (const wxString& entry : groupEntries) {
        const wxString name = entry.BeforeFirst(':');
        long number = 0;
        if (!name.StartsWith(PaneTabs::kNamePrefix) ||
            !name.Mid(PaneTabs::kNamePrefix.size()).ToLong(&number) ||
            !Within(number, 0, kMaxEntries) || !groupNames.insert(name).second)
            return damaged(entry);
        std::vector<wxString> groupTabs;
        size_t active = 0;
        int actives = 0;
        for (wxString tab : wxSplit(entry.AfterFirst(':'), ',', '\0')) {
            // The active tab is one that is shown.
            if (tab.StartsWith("*") && !tab.StartsWith("*-")) {
                active = groupTabs.size();
                ++actives;
                tab = tab.Mid(1);
            }
            groupTabs.push_back(tab);
            names.insert(tab.StartsWith("-") ? tab.Mid(1) : tab);
        }
        if (groupTabs.size() < 2 || groupTabs.size() > layout_.panes_.size() || actives > 1)
            return damaged(entry);
        groups.push_back({name, groupTabs, active});
    }
    std::vector<std::pair<bool, wxAuiPaneInfo>> hiddenPanes;
    for (const wxString& entry : hiddenEntries) {
        const bool shown = !entry.StartsWith("-");
        const wxString paneText = shown ? entry : entry.Mid(1);
        if (!paneText.StartsWith("name=")) return damaged(entry);
        if (const wxString fault = PaneEntryFault(paneText); !fault.empty()) return damaged(fault);
        wxAuiPaneInfo info;
        layout_.LoadPaneInfo(paneText, info);
        if (bars.SideBar(info.dock_direction) == nullptr) return damaged(entry);
        names.insert(info.name);
        hiddenPanes.emplace_back(shown, info);
    }
    for (const wxString& name : PerspectivePaneNames(perspective)) {
        if (name.StartsWith(PaneSideBars::kNamePrefix) || name == pane_names::kPreview) continue;
        if (groupNames.erase(name) == 1) continue;
        names.insert(name);
    }
    if (!groupNames.empty()) return damaged(*groupNames.begin());
    if (names.size() != layout_.panes_.size()) return damaged(fields[1]);
    for (wxWindow* window : layout_.panes_) {
        if (names.count(layout_.Registered(window).name) != 1)
            return damaged(layout_.Registered(window).name);
    }

    for (const auto& [name, groupTabs, active] : groups) {
        auto window = [this](const wxString& tab) {
            return layout_.WindowNamed(tab.StartsWith("-") ? tab.Mid(1) : tab);
        };
        PaneTabs::Group* group = tabs.NewGroup(window(groupTabs[0]), name);
        group->tabs.front().shown = !groupTabs[0].StartsWith("-");
        for (size_t i = 1; i < groupTabs.size(); ++i) {
            layout_.DetachPane(window(groupTabs[i]));
            tabs.AddTab(*group, window(groupTabs[i]), !groupTabs[i].StartsWith("-"));
        }
        if (!group->tabs.front().shown) tabs.SetTabShown(*group, group->tabs.front(), false);
        const int page = group->book->GetPageIndex(window(groupTabs[active]));
        group->book->SetSelection(page == wxNOT_FOUND ? 0 : page);
        tabs.NoteLoadedName(name);
    }
    // The side bars and the centre are the program's alone; the record only places panes.
    std::vector<std::pair<wxWindow*, wxAuiPaneInfo>> fixed;
    const wxAuiPaneInfoArray& before = layout_.GetAllPanes();
    for (size_t i = 0; i < before.GetCount(); ++i) {
        if (layout_.registered_.count(before[i].window) == 0 && !tabs.IsNotebook(before[i].window))
            fixed.emplace_back(before[i].window, before[i]);
    }
    layout_.LoadPerspective(perspective, false);
    for (const auto& [window, info] : fixed) layout_.GetPane(window).SafeSet(info);
    wxAuiPaneInfoArray& all = layout_.GetAllPanes();
    for (size_t i = 0; i < all.GetCount(); ++i) {
        KeepProgramsLook(all[i]);
        FitOntoScreen(all[i]);
    }
    for (auto& [shown, info] : hiddenPanes) {
        KeepProgramsLook(info);
        FitOntoScreen(info);
        wxWindow* window = layout_.WindowNamed(info.name);
        wxAuiPaneInfo& pane = layout_.GetPane(window);
        pane.SafeSet(info);
        pane.Show();
        // Docked first, so that AutoHide reads where it was.
        if (pane.IsFloating()) pane.Dock();
        bars.AutoHide(window);
        bars.HiddenOf(window)->info = info;
        if (!shown) bars.SetButtonShown(*bars.HiddenOf(window), false);
    }
    // A saved layout carries the captions of the language it was saved in, and no icons.
    for (wxWindow* window : layout_.panes_) {
        wxAuiPaneInfo& pane = layout_.GetPane(window);
        if (pane.IsOk())
            pane.Caption(layout_.Registered(window).caption).Icon(layout_.Registered(window).icon);
    }
    for (const auto& group : tabs.Groups()) tabs.UpdateGroupPane(*group);
    bars.UpdateBars();
    // A layout of the first version has no client size to fit from again.
    sizes_[0] = sizes_[1] = StateSizes();
    if (saved.x > 0) {
        sizes_[savedMaximized] = {fields[1], saved};
        sizes_[!savedMaximized] = bothStates ? sizes_[savedMaximized] : other;
    }
    maximized_ = layout_.frame_->IsMaximized();
    client_ = layout_.frame_->GetClientSize();
    arrangement_ = Arrangement();
    following_ = !sizes_[maximized_].docks.empty();
    if (following_) ApplySizes();
    layout_.Relayout();
    if (layout_.FitDocksToClient()) layout_.Update();
    return true;
}

// A display that is gone, or a smaller one, leaves no pane out of reach or larger than the
// screen; the least and largest sizes are the program's, whatever the record says.
void PaneRecord::FitOntoScreen(wxAuiPaneInfo& pane) const {
    if (wxWindow* window = layout_.WindowNamed(pane.name)) {
        pane.min_size = layout_.Registered(window).min_size;
        pane.max_size = layout_.Registered(window).max_size;
    } else if (layout_.tabs_->IsNotebook(pane.window)) {
        const PaneTabs::Group* group = layout_.tabs_->GroupOf(pane.window);
        if (group == nullptr || group->tabs.empty()) return;
        pane.min_size = layout_.Registered(group->tabs.front().window).min_size;
        pane.max_size = wxDefaultSize;
    } else {
        return;  // the side bars and the centre keep what the program gave them
    }
    const bool placed = pane.floating_pos != wxDefaultPosition;
    int display = placed ? wxDisplay::GetFromPoint(pane.floating_pos) : wxNOT_FOUND;
    if (display == wxNOT_FOUND) display = wxDisplay::GetFromWindow(layout_.frame_);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    pane.best_size.DecTo(area.GetSize());
    // A pane with no place of its own is placed by the toolkit when it floats, at the size
    // the record gives: that size is held to the screen all the same, or the display server
    // would be asked for a window a million pixels wide.
    if (!placed) {
        pane.floating_size.DecTo(area.GetSize());
        return;
    }
    wxSize size = pane.floating_size;
    if (size.x <= 0 || size.y <= 0) size = wxSize(1, 1);
    const wxRect rect(pane.floating_pos, size);
    if (area.Contains(rect)) return;
    const wxRect moved = MovedOnto(rect, area);
    pane.floating_pos = moved.GetPosition();
    if (pane.floating_size.x > 0 && pane.floating_size.y > 0) pane.floating_size = moved.GetSize();
}

void PaneRecord::KeepProgramsLook(wxAuiPaneInfo& pane) const {
    unsigned programs = 0;
    if (wxWindow* window = layout_.WindowNamed(pane.name)) {
        programs = layout_.Registered(window).state;
    } else if (layout_.tabs_->IsNotebook(pane.window)) {
        const PaneTabs::Group* group = layout_.tabs_->GroupOf(pane.window);
        if (group == nullptr || group->tabs.empty()) return;
        // As a group is made: its first pane's look without the pin and close buttons.
        programs = layout_.Registered(group->tabs.front().window).state &
                   ~static_cast<unsigned>(wxAuiPaneInfo::buttonClose | wxAuiPaneInfo::buttonPin);
    } else {
        return;
    }
    pane.state = (pane.state & kArrangedState) | (programs & ~kArrangedState);
}

wxSize PaneRecord::LeastDockSize() const {
    wxSize least(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    for (wxWindow* window : layout_.panes_) {
        least.x = std::min(least.x, layout_.Registered(window).min_size.x);
        least.y = std::min(least.y, layout_.Registered(window).min_size.y);
    }
    least.IncTo(wxSize(0, 0));
    return least;
}

wxString PaneRecord::Arrangement() const {
    wxString arrangement;
    const wxAuiPaneInfoArray& panes = layout_.m_panes;
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = panes[i];
        if (pane.name.StartsWith(PaneSideBars::kNamePrefix)) continue;
        arrangement += wxString::Format("%s:%d,%d,%d,%d,%d|", pane.name, pane.dock_direction,
                                        pane.dock_layer, pane.dock_row, pane.IsShown(),
                                        pane.IsFloating());
    }
    return arrangement;
}

bool PaneRecord::Refit() {
    NoteFrameState();
    if (!following_) return false;
    // A pane docked elsewhere, floated, closed or tabbed: the layout is the user's now. The
    // docks' sizes themselves tell nothing: any update of the layout may change them.
    if (Arrangement() != arrangement_) {
        following_ = false;
        return false;
    }
    ApplySizes();
    return true;
}

void PaneRecord::ApplySizes() {
    const StateSizes& sizes = sizes_[maximized_];
    const wxString fitted = FitDockSizes(sizes.docks, sizes.client, layout_.frame_->GetClientSize(),
                                         layout_.centreMin_, LeastDockSize());
    for (const wxString& entry : wxSplit(fitted, '|', '\0')) {
        wxString place;
        long size = 0;
        if (!DockSizeEntry(entry, place, size)) continue;
        for (size_t i = 0; i < layout_.m_docks.GetCount(); ++i) {
            wxAuiDockInfo& dock = layout_.m_docks[i];
            if (!dock.fixed && place == DockPlace(dock)) dock.size = static_cast<int>(size);
        }
    }
}

void PaneRecord::NoteFrameState() {
    if (layout_.frame_ == nullptr) return;
    const bool now = layout_.frame_->IsMaximized();
    if (now == maximized_) return;
    // Docks that follow the sizes of the state left keep those; others are as the user left
    // them there, at the client size last laid out.
    if (!following_ && client_.x > 0 && client_.y > 0)
        sizes_[maximized_] = {LiveDockSizes(), client_};
    maximized_ = now;
    arrangement_ = Arrangement();
    following_ = !sizes_[now].docks.empty();
}

void PaneRecord::NoteClientSize() {
    if (layout_.frame_ != nullptr) client_ = layout_.frame_->GetClientSize();
}

void PaneRecord::UserResized() {
    // A state changed without a new size (a normal frame as large as the screen) is noted
    // while the docks are still as they were in it.
    NoteFrameState();
    following_ = false;
}

void PaneRecord::KeepUserSizes() {
    NoteFrameState();
    NoteClientSize();
    sizes_[maximized_] = {LiveDockSizes(), client_};
}

wxString PaneRecord::LiveDockSizes() const {
    wxString docks = "layout2";
    for (size_t i = 0; i < layout_.m_docks.GetCount(); ++i) {
        const wxAuiDockInfo& dock = layout_.m_docks[i];
        if (dock.fixed || dock.dock_direction == wxAUI_DOCK_CENTER || dock.panes.IsEmpty())
            continue;
        docks += wxString::Format("|dock_size(%s)=%d", DockPlace(dock), dock.size);
    }
    return docks;
}