#include "parts_ui/part_property_grid_ctrl.h"

#include "app/message_box.h"
#include "app/typed_number_text.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

wxString PartPropertyGridCtrl::BoolText(bool value) const {
    using namespace resources;
    return wxString(LoadText(value ? IDS_PROPERTY_TRUE : IDS_PROPERTY_FALSE));
}

wxString PartPropertyGridCtrl::NotSetText() const {
    return wxString(resources::LoadText(resources::IDS_PROPERTY_NOT_SET));
}

// A number says what a number looks like here, naming the decimal mark the user may type.
wxString PartPropertyGridCtrl::InvalidValueText(const wxPGProperty* property) const {
    using namespace resources;
    const widget::WTreeItem* item = PropertyItem(property);
    const widget::VarType type = item != nullptr ? item->value.Type() : widget::VT_EMPTY;
    const bool real = type == widget::VT_R8;
    const bool count = type == widget::VT_I4 || type == widget::VT_INT || type == widget::VT_UINT;
    if (item == nullptr || item->hasOptions || (!real && !count))
        return wxString(LoadText(IDS_PROPERTY_INVALID_VALUE));
    return wxString(TypedNumberText(count) + L"\n" + LoadText(IDS_PROPERTY_ESC_CANCELS));
}

PartPropertyGridCtrl::PartPropertyGridCtrl(wxWindow* parent, wxWindowID id)
    : widget::WPropertyGridCtrl(parent, id) {}

void PartPropertyGridCtrl::DoShowPropertyError(wxPGProperty*, const wxString& message) {
    if (message.empty()) return;
    ShowMessageBox(message, wxString(resources::LoadText(resources::IDS_APP_TITLE)),
                   wxOK | wxICON_ERROR);
}

bool PartPropertyGridCtrl::IsModified() const { return widget::WPropertyGridCtrl::IsModified(); }

wxPGProperty* PartPropertyGridCtrl::NextSibling(wxPGProperty* property) const {
    if (property == nullptr) return nullptr;
    wxPGProperty* parent = property->GetParent();
    if (parent == nullptr) return nullptr;
    const unsigned next = property->GetIndexInParent() + 1;
    return next < parent->GetChildCount() ? parent->Item(next) : nullptr;
}

// The value being edited is committed on the way; a refused one keeps the selection and
// its editor, and the key is taken all the same. The next value opens for typing. A group
// takes no value: the walk goes on into its first item, so that what is typed next after
// crossing from one group into the next is not lost.
bool PartPropertyGridCtrl::MoveTo(wxPGProperty* next) {
    if (next->IsCategory() && next->GetChildCount() > 0) {
        Expand(next);
        next = next->Item(0);
    }
    if (SelectProperty(next, false) && GetSelection() == next) FocusEditor();
    return true;
}

bool PartPropertyGridCtrl::HandleTab() {
    wxPGProperty* selected = GetSelection();
    if (selected == nullptr) return false;
    if (selected->GetChildCount() > 0) {
        Expand(selected);
        return MoveTo(selected->Item(0));
    }
    if (wxPGProperty* next = NextSibling(selected)) return MoveTo(next);
    // Up the hierarchy to the top-level groups. The grid's own depth counts a group and its
    // items as one level, so the parents are walked instead.
    for (wxPGProperty* ancestor = selected->GetParent();
         ancestor != nullptr && !ancestor->IsRoot(); ancestor = ancestor->GetParent()) {
        if (wxPGProperty* next = NextSibling(ancestor)) return MoveTo(next);
    }
    return false;
}

bool PartPropertyGridCtrl::OnGridKey(const wxKeyEvent& event) {
    // Shift is not looked at: Shift+Tab walks forward as well.
    const bool tab =
        event.GetKeyCode() == WXK_TAB && (event.GetModifiers() & ~wxMOD_SHIFT) == wxMOD_NONE;
    if (tab) return HandleTab();
    return widget::WPropertyGridCtrl::OnGridKey(event);
}
