#include "shell/pane_record.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/frame.h>

#include "shell/pane_layout.h"
#include "shell/pane_record_bounds.h"
#include "shell/pane_side_bars.h"
#include "shell/pane_tabs.h"

using namespace pane_record;

namespace {

// One pane or dock entry of a record being written, with its place.
struct PlacedEntry {
    wxString* text;
    bool pane;
    wxArrayString fields;  // a pane's fields; unused for a dock
    long dock[4] = {};     // direction, layer, row, size; a pane's position in `position`
    long position = 0;
};

long FieldValue(const wxArrayString& fields, const wxString& key) {
    long value = 0;
    for (const wxString& field : fields) {
        if (field.BeforeFirst('=') == key) field.AfterFirst('=').ToLong(&value);
    }
    return value;
}

void SetField(wxArrayString& fields, const wxString& key, long value) {
    for (wxString& field : fields) {
        if (field.BeforeFirst('=') == key) field = wxString::Format("%s=%ld", key, value);
    }
}

// Brings the pane and dock entries of a record being written within the bounds its loading
// checks. Layers (across the frame), rows (within a side's layer) and positions (within a
// row) are numbered again from 0 in the order they had: the toolkit only compares them, and
// a layer grows by one with every pane dropped on an outer edge. Any other value out of its
// bounds is held at the bound.
void BoundEntries(const std::vector<wxString*>& texts) {
    std::vector<PlacedEntry> entries;
    for (wxString* text : texts) {
        PlacedEntry entry{text, text->StartsWith("name=")};
        if (entry.pane) {
            entry.fields = SplitAsToolkit(*text, ';');
            entry.dock[0] = FieldValue(entry.fields, "dir");
            entry.dock[1] = FieldValue(entry.fields, "layer");
            entry.dock[2] = FieldValue(entry.fields, "row");
            entry.position = FieldValue(entry.fields, "pos");
        } else if (!ReadDockEntry(*text, entry.dock) && !text->StartsWith("dock_size(")) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // Each number's rank among the numbers of its kind within the same enclosing place.
    const auto renumber = [&](int which, auto placeOf) {
        std::map<std::vector<long>, std::set<long>> used;
        for (const PlacedEntry& e : entries) {
            used[placeOf(e)].insert(which < 3 ? e.dock[which] : e.position);
        }
        for (PlacedEntry& e : entries) {
            const std::set<long>& numbers = used[placeOf(e)];
            long& number = which < 3 ? e.dock[which] : e.position;
            number = static_cast<long>(std::distance(numbers.begin(), numbers.find(number)));
        }
    };
    renumber(1, [](const PlacedEntry&) { return std::vector<long>{}; });
    renumber(2, [](const PlacedEntry& e) { return std::vector<long>{e.dock[0], e.dock[1]}; });
    renumber(3, [](const PlacedEntry& e) {
        return std::vector<long>{e.pane ? 0L : 1L, e.dock[0], e.dock[1], e.dock[2]};
    });
    for (PlacedEntry& e : entries) {
        for (long& number : e.dock) number = std::clamp(number, 0L, kMaxPixels);
        e.dock[0] = std::min<long>(e.dock[0], wxAUI_DOCK_CENTER);
        e.dock[1] = std::min(e.dock[1], kMaxDockPlace);
        e.dock[2] = std::min(e.dock[2], kMaxDockPlace);
        if (!e.pane) {
            *e.text = wxString::Format("dock_size(%ld,%ld,%ld)=%ld", e.dock[0], e.dock[1],
                                       e.dock[2], e.dock[3]);
            continue;
        }
        for (wxString& field : e.fields) {
            const wxString key = field.BeforeFirst('=');
            long value = 0;
            std::pair<long, long> bounds;
            if (!FieldBounds(key, bounds) || !field.AfterFirst('=').ToLong(&value)) continue;
            field = wxString::Format("%s=%ld", key,
                                     std::clamp(value, bounds.first, bounds.second));
        }
        SetField(e.fields, "layer", e.dock[1]);
        SetField(e.fields, "row", e.dock[2]);
        SetField(e.fields, "pos", std::min(e.position, kMaxDockPlace));
        *e.text = wxJoin(e.fields, ';', '\0');
    }
}

}  // namespace

// The version tag, the toolkit's perspective of the docked and floating panes, the tab
// groups ("tabs0:a,*-b,c": '-' marks a closed tab, '*' the active one), the auto-hidden
// panes (a '-' for one hidden from its bar, then the toolkit's text of where it was docked),
// whether the frame is maximised ("1") or not ("0"), the dock sizes of the other state and
// the client size they were taken at (both empty when that state was never arranged), and
// the client size; all within the bounds that loading checks.
wxString PaneRecord::Save() {
    layout_.sideBars_->SlideBack();
    NoteFrameState();
    wxArrayString entries = SplitAsToolkit(layout_.SavePerspective(), '|');
    // Groups are numbered again from 0 as well, so their names never grow either.
    std::map<wxString, wxString> groupNames;
    wxString groups;
    for (const auto& group : layout_.tabs_->Groups()) {
        const wxString name = PaneTabs::kNamePrefix + wxString::Format("%zu", groupNames.size());
        groupNames[layout_.GetPane(group->book).name] = name;
        if (!groups.empty()) groups += kEntrySeparator;
        groups += name + ":";
        for (size_t i = 0; i < group->tabs.size(); ++i) {
            if (i > 0) groups += ",";
            if (group->tabs[i].window == group->book->GetCurrentPage()) groups += "*";
            if (!group->tabs[i].shown) groups += "-";
            groups += layout_.Registered(group->tabs[i].window).name;
        }
    }
    std::vector<wxString*> bounded;
    for (size_t i = 1; i < entries.size(); ++i) {
        wxString& entry = entries[i];
        const auto renamed = groupNames.find(entry.Mid(5).BeforeFirst(';'));
        if (entry.StartsWith("name=") && renamed != groupNames.end())
            entry = "name=" + renamed->second + ";" + entry.AfterFirst(';');
        if (!entry.empty()) bounded.push_back(&entry);
    }
    std::vector<wxString> hiddenInfos;
    for (const PaneSideBars::Hidden& h : layout_.sideBars_->HiddenPanes())
        hiddenInfos.push_back(layout_.SavePaneInfo(h.info));
    for (wxString& info : hiddenInfos) bounded.push_back(&info);
    // Numbered again together with the docks of this state, so that both name a dock alike.
    const StateSizes& other = sizes_[!maximized_];
    wxArrayString otherDocks = SideDockEntries(other.docks);
    for (wxString& dock : otherDocks) bounded.push_back(&dock);
    BoundEntries(bounded);
    wxString hidden;
    for (size_t i = 0; i < hiddenInfos.size(); ++i) {
        if (!hidden.empty()) hidden += kEntrySeparator;
        hidden += (layout_.sideBars_->HiddenPanes()[i].shown ? "" : "-") + hiddenInfos[i];
    }
    return kLayoutTag + kFieldSeparator + wxJoin(entries, '|', '\0') + kFieldSeparator + groups +
           kFieldSeparator + hidden + kFieldSeparator + (maximized_ ? "1" : "0") +
           kFieldSeparator + wxJoin(otherDocks, '|', '\0') + kFieldSeparator +
           (otherDocks.empty() ? wxString() : ClientSizeText(other.client)) + kFieldSeparator +
           ClientSizeText(layout_.frame_->GetClientSize());
}
