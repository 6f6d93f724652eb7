#include "shell/main_frame.h"

#include <memory>
#include <string>
#include <vector>

#include "app/preview_view.h"
#include "models/package_types.h"
#include "parts_ui/parts_view.h"
#include "resources/string_table.h"
#include "widget/tree_ctrl.h"
#include "widget/tree_item.h"
#include "widget/variant.h"

void MainFrame::ComponentKeysForType(const std::string& typeName) {
    componentTable_.clear();
    for (const pkg::ComponentKey& row : pkg::ComponentKeysOf(typeName)) {
        componentTable_.push_back({row.text, row.key});
    }
}

std::shared_ptr<widget::WTreeItemModel> MainFrame::MakeComponentsModel() const {
    auto model = std::make_shared<widget::WTreeItemModel>();
    for (const ComponentEntry& entry : componentTable_) {
        auto item = widget::MakeTreeItem();
        item->text = resources::LoadText(entry.id);
        item->value = widget::Variant::FromUInt(entry.id);
        model->AppendRow(item);
    }
    return model;
}

void MainFrame::BuildComponentsTree() {
    widget::WTreeCtrl* tree = components_->Tree();
    // The old model's slots go before it does.
    componentConnections_.clear();
    const std::shared_ptr<widget::WTreeItemModel> model = MakeComponentsModel();
    tree->SetModel(model);
    tree->Rebuild();
    componentConnections_.emplace_back(model->dataChanged.connect(
        [this](widget::WTreeItem* item) { UpdateVisibleComponents(item); }));
    componentConnections_.emplace_back(model->dataChanged.connect(
        [this](widget::WTreeItem* item) { PostPreviewPaint(item); }));
    const widget::WTreeItemGrid rows = model->root->rows;
    for (const widget::WTreeItemRow& row : rows) {
        if (row.empty() || !row[0]) continue;
        row[0]->checkState = true;
        model->dataChanged(row[0].get());
    }
}

void MainFrame::ClearComponentsTree() {
    componentConnections_.clear();
    components_->Tree()->SetModel(std::make_shared<widget::WTreeItemModel>());
    components_->Tree()->Rebuild();
}

std::vector<std::shared_ptr<widget::WTreeItem>> MainFrame::TickedComponentItems(
    const widget::WTreeItemModel* model) {
    std::vector<std::shared_ptr<widget::WTreeItem>> ticked;
    if (model == nullptr || !model->root) return ticked;
    for (const widget::WTreeItemRow& row : model->root->rows) {
        if (!row.empty() && row[0] && row[0]->checkState) ticked.push_back(row[0]);
    }
    return ticked;
}

std::vector<std::string> MainFrame::CollectTickedComponentKeys(
    const widget::WTreeItemModel* model) const {
    std::vector<std::string> keys;
    for (const auto& item : TickedComponentItems(model)) {
        std::uint32_t id = 0;
        try {
            id = item->value.ChangeType(widget::VT_UINT).UInt();
        } catch (const widget::ComError&) {
            // This runs in a check-box handler, where an exception would end the program;
            // a value that is no id simply matches no component.
            continue;
        }
        for (const ComponentEntry& entry : componentTable_) {
            if (entry.id == id) {
                keys.push_back(entry.key);
                break;
            }
        }
    }
    return keys;
}

void MainFrame::UpdateVisibleComponents(widget::WTreeItem* changed) {
    preview_->VisibleComponentKeys =
        CollectTickedComponentKeys(changed != nullptr ? changed->model : nullptr);
    preview_->Refresh(true);
}

void MainFrame::PostPreviewPaint(widget::WTreeItem*) { preview_->Refresh(); }
