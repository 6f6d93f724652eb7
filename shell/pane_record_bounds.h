#pragma once

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// The values a layout record may hold and how its text splits into them: every number of a
// record is read within these bounds before any of it reaches the toolkit, and written
// within them.
namespace pane_record {

// The first field of a saved layout; a layout of any other version is not read. The first
// version lacks the client size the layout was saved with, the second the frame's state,
// the other state's dock sizes and the active tabs.
inline const wxString kLayoutTag = "ZentrikLayout3";
inline const wxString kLayoutTagOneState = "ZentrikLayout2";
inline const wxString kLayoutTagWithoutSize = "ZentrikLayout1";
// Fields of a saved layout; the toolkit's perspectives use neither character.
constexpr wxChar kFieldSeparator = '#';
constexpr wxChar kEntrySeparator = '&';

// A frame holds a handful of panes, so no dock of it lies beyond this layer, row or
// position. The toolkit's layout visits every layer and row up to the largest number it is
// given, so a record with a larger one is damaged, not merely odd: 2000000000 would hold
// every start in that loop.
constexpr long kMaxDockPlace = 31;
// A pane's share of its dock's length; the toolkit gives a pane 100000 and multiplies the
// share by the dock's length in pixels.
constexpr long kMaxProportion = 1000000;
// Sizes and floating positions, in pixels, far past any screen.
constexpr long kMaxPixels = 1 << 20;
// The entries of one field of a record: panes, bars, docks and groups together are few.
constexpr size_t kMaxEntries = 64;

// The parts of a perspective text, or of one of its pane entries, split as the toolkit
// splits them: "\|" and "\;" stand for the characters themselves, not for separators.
// Joined again with the same separator they give the text back.
wxArrayString SplitAsToolkit(const wxString& text, wxChar separator);

bool Within(long value, long low, long high);

// The values a numeric field of a pane entry may take; false for a field the toolkit does
// not write. It stops at any such field on an assertion, which would hold every start on
// its dialog, and it reads a field's name without regard to case or blanks, so "LAYER"
// would pass for a layer beyond these bounds.
bool FieldBounds(const wxString& key, std::pair<long, long>& bounds);

// The first field of a pane entry that the toolkit does not write, is no number or lies
// outside its bounds; empty when every value can be used.
wxString PaneEntryFault(const wxString& entry);

// "dock_size(direction,layer,row)=size" read into its four numbers, each within bounds.
bool ReadDockEntry(const wxString& entry, long (&numbers)[4]);

// The first entry of a perspective that the program would not write or whose values lie
// outside what the frame can hold; empty when all can be used.
wxString PerspectiveFault(const wxString& perspective);

// "WIDTHxHEIGHT" of a client size, each within the pixel bound.
bool ReadClientSize(const wxString& text, wxSize& size);

// A client size as ReadClientSize reads it, each side held within the pixel bound.
wxString ClientSizeText(const wxSize& size);

// The entries of the toolkit's perspective text: "name=...;..." separated by '|'.
std::vector<wxString> PerspectivePaneNames(const wxString& perspective);

// "key=value" of one ';'-separated field of a perspective entry, or "" without it.
wxString EntryField(const wxString& entry, const wxString& key);

// The place ("direction,layer,row") of a dock as a perspective names it.
wxString DockPlace(const wxAuiDockInfo& dock);

// The place ("direction,layer,row") and size of a perspective's "dock_size(place)=size"
// entry; false for any other entry.
bool DockSizeEntry(const wxString& entry, wxString& place, long& size);

// The places ("direction,layer,row") of the side bars among a perspective's entries.
std::set<wxString> BarPlaces(const wxArrayString& entries);

// The "dock_size" entries of a perspective for the docks along the sides: neither the
// centre's nor the side bars'.
wxArrayString SideDockEntries(const wxString& perspective);

}  // namespace pane_record
