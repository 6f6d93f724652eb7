#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class PaneLayout;
class wxAuiPaneInfo;

// Dock sizes of a saved layout fitted to the client area it is restored into: scaled by
// the ratio of the two client sizes, then shrunk in proportion where the docks of one axis
// would leave the centre less than `centreMin`, and never below `dockMin`. The centre's own
// size entry and every other entry of the toolkit's perspective text stay as they are. A `saved` size with no area scales
// nothing.
wxString FitDockSizes(const wxString& perspective, const wxSize& saved, const wxSize& current,
                      const wxSize& centreMin, const wxSize& dockMin);
// `rect` moved (and shrunk if it must be) so that it lies wholly in `area`.
wxRect MovedOnto(const wxRect& rect, const wxRect& area);
// The frame's place as the key file keeps it: "x,y,width,height,maximised" ("1" or "0"; a
// record without it is not maximised). False for any other text, or for a value beyond
// what a screen can hold, which the frame must not be given.
bool ReadFrameRecord(const wxString& text, wxRect& rect, bool& maximized);

// The layout record of a PaneLayout: the text that keeps the docked and floating panes, the
// tab groups with their active tabs, the auto-hidden panes and the client size, and the dock
// sizes of the frame's other state (normal or maximised), which the user arranges apart.
// While the panes stay arranged as recorded and no sash is dragged, the docks follow the
// client area from the sizes recorded for the frame's present state.
class PaneRecord {
public:
    explicit PaneRecord(PaneLayout& layout) : layout_(layout) {}

    wxString Save();
    // False, with nothing changed, for a text of another version or of other panes, or one
    // holding a value beyond what the frame can hold (a line in the output pane says where).
    bool Load(const wxString& text);

    // Fits the docks to the client area again from the sizes of the frame's present state;
    // false when there are none to follow (the user has arranged the docks since). After a
    // true, the caller updates the layout.
    bool Refit();
    // Call before the manager lays out a frame that may have been maximised or restored: the
    // docks are still as the user left them in the state left, and are kept for it.
    void NoteFrameState();
    // Call once the layout has followed a change of the client size.
    void NoteClientSize();
    // The user has dragged a sash, which the toolkit has yet to apply: the docks' sizes are
    // theirs from now on.
    void UserResized();
    // The docks as they are now are the user's sizes for the frame's present state.
    void KeepUserSizes();

private:
    // The dock sizes of one state of the frame: the entries "dock_size(place)=size" of a
    // perspective (any other entry is not read) and the client size they were taken at.
    struct StateSizes {
        wxString docks;
        wxSize client;
    };

    // Where each pane is and whether it is shown: a pane docked, floated, closed, tabbed or
    // hidden to a bar changes it; sizes, captions and updates of the layout do not.
    wxString Arrangement() const;
    // The sizes of the docks along the sides as they are now, as perspective entries.
    wxString LiveDockSizes() const;
    // Gives the docks the sizes recorded for the present state, fitted to the client area.
    void ApplySizes();
    // `pane` as loaded with the program's own look: the record only says where it is and
    // whether it is shown, never what its buttons do or whether it may be closed.
    void KeepProgramsLook(wxAuiPaneInfo& pane) const;
    // `pane` as loaded, fitted to the screen it will be shown on.
    void FitOntoScreen(wxAuiPaneInfo& pane) const;
    // The least width and height any pane may be docked at.
    wxSize LeastDockSize() const;

    PaneLayout& layout_;
    // Per state, normal [0] and maximised [1]: the sizes last arranged in it; empty docks
    // when there are none.
    StateSizes sizes_[2];
    // The state the docks are arranged for, and the client size they were last laid out at.
    bool maximized_ = false;
    wxSize client_;
    // Whether the docks follow the sizes of the present state, while the panes are arranged
    // as they were then (`arrangement_`).
    bool following_ = false;
    wxString arrangement_;
};
