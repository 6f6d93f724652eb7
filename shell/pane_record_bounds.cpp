#include "shell/pane_record_bounds.h"

#include <algorithm>

#include <wx/tokenzr.h>

#include "shell/pane_record.h"
#include "shell/pane_side_bars.h"

namespace pane_record {

wxArrayString SplitAsToolkit(const wxString& text, wxChar separator) {
    wxString masked = text;
    masked.Replace("\\|", "\a");
    masked.Replace("\\;", "\b");
    wxArrayString parts = wxSplit(masked, separator, '\0');
    for (wxString& part : parts) {
        part.Replace("\a", "\\|");
        part.Replace("\b", "\\;");
    }
    return parts;
}

bool Within(long value, long low, long high) { return value >= low && value <= high; }

bool FieldBounds(const wxString& key, std::pair<long, long>& bounds) {
    if (key == "state") {
        bounds = {0, 0xFFFFFFFFL};
    } else if (key == "dir") {
        bounds = {wxAUI_DOCK_NONE, wxAUI_DOCK_CENTER};
    } else if (key == "layer" || key == "row" || key == "pos") {
        bounds = {0, kMaxDockPlace};
    } else if (key == "prop") {
        bounds = {0, kMaxProportion};
    } else if (key == "floatx" || key == "floaty") {
        bounds = {-kMaxPixels, kMaxPixels};
    } else if (key == "bestw" || key == "besth" || key == "minw" || key == "minh" ||
               key == "maxw" || key == "maxh" || key == "floatw" || key == "floath") {
        bounds = {-1, kMaxPixels};  // -1 for none
    } else {
        return false;
    }
    return true;
}

wxString PaneEntryFault(const wxString& entry) {
    for (const wxString& field : SplitAsToolkit(entry, ';')) {
        const wxString key = field.BeforeFirst('=');
        if (field.empty() || key == "name" || key == "caption") continue;
        long value = 0;
        std::pair<long, long> bounds;
        if (!FieldBounds(key, bounds) || !field.AfterFirst('=').ToLong(&value) ||
            !Within(value, bounds.first, bounds.second))
            return field;
    }
    return wxString();
}

bool ReadDockEntry(const wxString& entry, long (&numbers)[4]) {
    if (!entry.StartsWith("dock_size(") || entry.AfterFirst(')').Left(1) != "=") return false;
    const wxArrayString place = wxSplit(entry.AfterFirst('(').BeforeFirst(')'), ',', '\0');
    if (place.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!place[i].ToLong(&numbers[i])) return false;
    }
    return entry.AfterFirst('=').ToLong(&numbers[3]) &&
           Within(numbers[0], wxAUI_DOCK_NONE, wxAUI_DOCK_CENTER) &&
           Within(numbers[1], 0, kMaxDockPlace) && Within(numbers[2], 0, kMaxDockPlace) &&
           Within(numbers[3], 0, kMaxPixels);
}

wxString PerspectiveFault(const wxString& perspective) {
    const wxArrayString entries = SplitAsToolkit(perspective, '|');
    if (entries.size() > kMaxEntries) return entries[kMaxEntries];
    for (size_t i = 1; i < entries.size(); ++i) {
        long dock[4];
        if (entries[i].empty() || ReadDockEntry(entries[i], dock)) continue;
        if (!entries[i].StartsWith("name=")) return entries[i];
        if (const wxString fault = PaneEntryFault(entries[i]); !fault.empty()) return fault;
    }
    return wxString();
}

bool ReadClientSize(const wxString& text, wxSize& size) {
    long width = 0, height = 0;
    if (!text.BeforeFirst('x').ToLong(&width) || !text.AfterFirst('x').ToLong(&height) ||
        !Within(width, 1, kMaxPixels) || !Within(height, 1, kMaxPixels))
        return false;
    size = wxSize(static_cast<int>(width), static_cast<int>(height));
    return true;
}

wxString ClientSizeText(const wxSize& size) {
    return wxString::Format("%ldx%ld", std::clamp<long>(size.x, 1, kMaxPixels),
                            std::clamp<long>(size.y, 1, kMaxPixels));
}

std::vector<wxString> PerspectivePaneNames(const wxString& perspective) {
    std::vector<wxString> names;
    wxStringTokenizer entries(perspective, "|");
    while (entries.HasMoreTokens()) {
        const wxString entry = entries.GetNextToken();
        if (entry.StartsWith("name=")) names.push_back(entry.Mid(5).BeforeFirst(';'));
    }
    return names;
}

wxString EntryField(const wxString& entry, const wxString& key) {
    for (const wxString& field : wxSplit(entry, ';', '\0')) {
        if (field.StartsWith(key + "=")) return field.Mid(key.size() + 1);
    }
    return wxString();
}

wxString DockPlace(const wxAuiDockInfo& dock) {
    return wxString::Format("%d,%d,%d", dock.dock_direction, dock.dock_layer, dock.dock_row);
}

bool DockSizeEntry(const wxString& entry, wxString& place, long& size) {
    if (!entry.StartsWith("dock_size(") || !entry.AfterFirst('=').ToLong(&size)) return false;
    place = entry.AfterFirst('(').BeforeFirst(')');
    return true;
}

std::set<wxString> BarPlaces(const wxArrayString& entries) {
    std::set<wxString> places;
    for (const wxString& entry : entries) {
        if (!entry.StartsWith("name=" + PaneSideBars::kNamePrefix)) continue;
        places.insert(EntryField(entry, "dir") + "," + EntryField(entry, "layer") + "," +
                      EntryField(entry, "row"));
    }
    return places;
}

wxArrayString SideDockEntries(const wxString& perspective) {
    const wxArrayString entries = wxSplit(perspective, '|', '\0');
    const std::set<wxString> bars = BarPlaces(entries);
    wxArrayString docks;
    for (const wxString& entry : entries) {
        wxString place;
        long size = 0;
        if (DockSizeEntry(entry, place, size) && bars.count(place) == 0 &&
            !place.StartsWith(wxString::Format("%d,", wxAUI_DOCK_CENTER)))
            docks.push_back(entry);
    }
    return docks;
}

}  // namespace pane_record

using namespace pane_record;

wxString FitDockSizes(const wxString& perspective, const wxSize& saved, const wxSize& current,
                      const wxSize& centreMin, const wxSize& dockMin) {
    wxArrayString entries = wxSplit(perspective, '|', '\0');
    // The side bars keep their own thickness.
    const std::set<wxString> fixedDocks = BarPlaces(entries);
    struct Dock {
        size_t entry;
        wxString place;
        bool vertical;
        double size;
    };
    std::vector<Dock> docks;
    for (size_t i = 0; i < entries.size(); ++i) {
        wxString place;
        long size = 0;
        if (!DockSizeEntry(entries[i], place, size) || fixedDocks.count(place) != 0) continue;
        long direction = 0;
        // The centre's entry is no dock along a side: the centre takes what the docks
        // leave, and counted with them it would shrink them at every restore.
        if (!place.BeforeFirst(',').ToLong(&direction) || direction == wxAUI_DOCK_CENTER)
            continue;
        docks.push_back({i, place, IsVerticalSide(static_cast<int>(direction)),
                         static_cast<double>(size)});
    }
    const bool scale = saved.x > 0 && saved.y > 0;
    for (const bool vertical : {true, false}) {
        const double from = vertical ? saved.x : saved.y;
        const double to = vertical ? current.x : current.y;
        const double least = vertical ? dockMin.x : dockMin.y;
        double total = 0;
        for (Dock& dock : docks) {
            if (dock.vertical != vertical) continue;
            if (scale) dock.size = dock.size * to / from;
            dock.size = std::max(dock.size, least);
            total += dock.size;
        }
        const double room = to - (vertical ? centreMin.x : centreMin.y);
        if (total <= room || total <= 0) continue;
        for (Dock& dock : docks) {
            if (dock.vertical == vertical)
                dock.size = std::max(least, dock.size * std::max(room, 0.0) / total);
        }
    }
    for (const Dock& dock : docks) {
        entries[dock.entry] = wxString::Format("dock_size(%s)=%d", dock.place,
                                               static_cast<int>(dock.size + 0.5));
    }
    return wxJoin(entries, '|', '\0');
}

bool ReadFrameRecord(const wxString& text, wxRect& rect, bool& maximized) {
    const wxArrayString fields = wxSplit(text, ',', '\0');
    if (fields.size() != 4 && fields.size() != 5) return false;
    long numbers[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].ToLong(&numbers[i])) return false;
    }
    if (!Within(numbers[0], -kMaxPixels, kMaxPixels) ||
        !Within(numbers[1], -kMaxPixels, kMaxPixels) || !Within(numbers[2], 1, kMaxPixels) ||
        !Within(numbers[3], 1, kMaxPixels) || !Within(numbers[4], 0, 1))
        return false;
    rect = wxRect(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                  static_cast<int>(numbers[2]), static_cast<int>(numbers[3]));
    maximized = numbers[4] == 1;
    return true;
}

wxRect MovedOnto(const wxRect& rect, const wxRect& area) {
    wxRect moved(rect.GetPosition(),
                 wxSize(std::min(rect.width, area.width), std::min(rect.height, area.height)));
    moved.x = std::clamp(moved.x, area.x, area.GetRight() + 1 - moved.width);
    moved.y = std::clamp(moved.y, area.y, area.GetBottom() + 1 - moved.height);
    return moved;
}