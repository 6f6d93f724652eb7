// The file-tree pane and the current part together in a real main frame, driven by clicks
// on the tree: opening, the save question, renaming, deleting, reloading, New Part and the
// File commands' enabling.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/propgrid/property.h>

#include <algorithm>
#include <fstream>

#include "app/command_ids.h"
#include "app/help_view.h"
#include "app/preview_view.h"
#include "shell/trelvo_app.h"
#include "models/part_file.h"
#include "models/part_loaders.h"
#include "parts_ui/batch_output_dialog.h"
#include "parts_ui/file_view.h"
#include "parts_ui/new_part_dialogs.h"
#include "parts_ui/parts_view.h"
#include "resources/string_ids.h"
#include "tests/parts_ui/grid_test_util.h"
#include "tests/parts_ui/pane_test_util.h"

namespace fs = std::filesystem;
namespace r = resources;

namespace {

using zentrik_test::ClickCentre;
using zentrik_test::DispatchPending;
using zentrik_test::ReadBytes;
using zentrik_test::WaitUntil;

class FileTreePane : public zentrik_test::MainFrameTest {
  protected:
    wxTreeItemId Node(const fs::path& path) const { return zentrik_test::PaneNode(files, path); }
    // A real click on the node's image.
    void Click(const fs::path& path) {
        zentrik_test::ClickAt(tree, zentrik_test::NodePoint(tree, Node(path)));
        DispatchPending();
    }
    // Clicks a part and waits until it is selected.
    void Select(const fs::path& path) {
        Click(path);
        ASSERT_TRUE(WaitUntil([&] { return files->GetSelectedPath() == path.wstring(); }));
        DispatchPending();
    }
    // Changes the mold thickness in the grid as an edit there does.
    void ModifyGrid(double thickness) {
        wxPGProperty* property =
            Item(parts_ui::PropertyKey(r::IDS_PROP_MOLD, r::IDS_PROP_THICKNESS))->property;
        ASSERT_NE(property, nullptr);
        frame->Properties()->Grid()->ChangePropertyValue(property, thickness);
        ASSERT_TRUE(frame->Properties()->IsModified());
    }
    // The last two log lines.
    void ExpectLastLines(const std::string& before, const std::string& last) {
        const std::vector<std::string> log = Log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], before);
        EXPECT_EQ(log.back(), last);
    }
    std::vector<wxString>& asked = boxes.asked;
    int& answer = boxes.answer;
};

TEST_F(FileTreePane, AClickOpensThePartIntoEveryPane) {
    const fs::path pbga = Path("PBGA");
    Select(pbga);
    EXPECT_EQ(LastLine(), "read from " + pbga.string());
    EXPECT_EQ(frame->Preview()->ModelRoot.get(), &settings.CurrentModel->root);
    EXPECT_FALSE(frame->Properties()->Grid()->gridModel->root->rows.empty());
    EXPECT_GT(frame->Help()->PictureChoice()->GetCount(), 0u);
    auto* components = frame->Components()->Tree();
    const auto& rows = components->treeModel->root->rows;
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& row : rows) EXPECT_TRUE(row[0]->checkState);

    // Unticking Wiring with a real click on its check box.
    const wxTreeItemId wiring = components->FindTreeItem(rows[4][0].get());
    ASSERT_EQ(components->GetItemText(wiring), "Wiring");
    const wxPoint onBox =
        zentrik_test::PointOnTreeItem(components, wiring, wxTREE_HITTEST_ONITEMSTATEICON);
    ASSERT_GT(onBox.x, 0);
    zentrik_test::ClickAt(components, onBox);
    ASSERT_TRUE(WaitUntil([&] { return !rows[4][0]->checkState; }));
    const auto& keys = frame->Preview()->VisibleComponentKeys;
    EXPECT_EQ(keys.size(), 6u);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "board"), keys.end());

    const std::size_t lines = Log().size();
    Click(pbga);  // the open part again
    EXPECT_EQ(Log().size(), lines);

    const auto root = frame->Preview()->ModelRoot;
    const auto grid = frame->Properties()->Grid()->gridModel;
    const fs::path broken = Part("PBGA/broken.qvx");
    Click(broken);
    ASSERT_TRUE(WaitUntil([&] { return Log().size() > lines; }));
    // The line says why, not only which file.
    EXPECT_EQ(LastLine().rfind("failed to open: " + broken.string() +
                                   ": the file is not well-formed XML (line 1: ", 0),
              0u)
        << LastLine();
    EXPECT_EQ(settings.CurrentPartPath, pbga.wstring());
    EXPECT_EQ(frame->Preview()->ModelRoot, root);
    EXPECT_EQ(frame->Properties()->Grid()->gridModel, grid);
    Select(pbga);  // still the open part: not read again
    EXPECT_EQ(Log().size(), lines + 1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(FileTreePane, AModifiedPartIsSavedOrLeftAsTheUserAnswers) {
    const fs::path first = Path("PBGA");
    const fs::path second = Part("PBGA/second.qvx");
    const std::string firstBytes = ReadBytes(first);
    Select(first);
    ModifyGrid(1.25);

    answer = wxCANCEL;
    Click(second);
    ASSERT_TRUE(WaitUntil([&] { return asked.size() == 1; }));
    DispatchPending();
    EXPECT_EQ(files->GetSelectedPath(), first.wstring());
    EXPECT_EQ(settings.CurrentPartPath, first.wstring());

    answer = wxNO;
    Select(second);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(LastLine(), "read from " + second.string());
    EXPECT_EQ(ReadBytes(first), firstBytes);

    ModifyGrid(1.5);
    const std::string secondBytes = ReadBytes(second);
    answer = wxYES;
    Select(first);
    EXPECT_EQ(asked.size(), 3u);
    ExpectLastLines("saved to " + second.string(), "read from " + first.string());
    EXPECT_NE(ReadBytes(second), secondBytes);
    EXPECT_EQ(pkg::LoadBGADetailedModel(second.wstring())->mold.thickness, 1.5);
}

// A value typed without Enter counts on every way out of the part: the question comes,
// No leaves the file byte for byte, Yes saves what was typed, Cancel keeps it typed.
TEST_F(FileTreePane, AnUnconfirmedValueIsAskedAboutOnEveryWayOut) {
    const fs::path qfp = Path("QFP");
    const fs::path sop = Path("SOP");
    const std::string qfpBytes = ReadBytes(qfp);
    const auto thickness = [&] {
        return Item(parts_ui::PropertyKey(r::IDS_PROP_MOLD, r::IDS_PROP_THICKNESS));
    };
    const auto type = [&](const char* text) {
        zentrik_test::TypeIntoGrid(frame->Properties(), thickness()->property, text, false);
    };
    const auto saved = [&] { return pkg::LoadQFPDetailedModel(qfp.wstring())->mold.thickness; };

    Select(qfp);
    type("2.5");
    answer = wxNO;
    Select(sop);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(LastLine(), "read from " + sop.string());
    EXPECT_EQ(ReadBytes(qfp), qfpBytes);

    Select(qfp);
    type("2.5");
    answer = wxYES;
    Select(sop);
    EXPECT_EQ(asked.size(), 2u);
    ExpectLastLines("saved to " + qfp.string(), "read from " + sop.string());
    EXPECT_EQ(saved(), 2.5);

    // Export, from the pane's button.
    Select(qfp);
    type("3.5");
    zentrik_test::WhenShown<parts_ui::BatchOutputDialog> exporting(
        [](parts_ui::BatchOutputDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
    answer = wxCANCEL;
    ClickCentre(files->ExportButton());
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(exporting.shown, 0);
    answer = wxYES;
    ClickCentre(files->ExportButton());
    ASSERT_TRUE(WaitUntil([&] { return exporting.shown == 1; }));
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(saved(), 3.5);

    // New Part: No drops what was typed, then the dialog comes.
    type("4.5");
    zentrik_test::WhenShown<NewPartDialog> creating(
        [](NewPartDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
    answer = wxNO;
    ClickCentre(files->NewPartButton());
    ASSERT_TRUE(WaitUntil([&] { return creating.shown == 1; }));
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_EQ(thickness()->value, widget::Variant::FromR8(3.5));
    EXPECT_FALSE(frame->Properties()->IsModified());

    // Closing the window: Cancel keeps it open with the typed value in the part.
    type("5.5");
    answer = wxCANCEL;
    EXPECT_FALSE(frame->Close());
    DispatchPending();
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(thickness()->value, widget::Variant::FromR8(5.5));
    EXPECT_EQ(saved(), 3.5);
}

TEST_F(FileTreePane, TheOpenPartIsSavedUnderItsNewName) {
    const fs::path old = Path("QFP");
    const fs::path renamed = Part("QFP/renamed.qvx");
    Select(old);
    zentrik_test::TypeLabel(tree, Node(old), "renamed");
    ASSERT_TRUE(WaitUntil([&] { return tree->GetEditControl() == nullptr; }));
    DispatchPending();
    ASSERT_TRUE(fs::exists(renamed));

    ModifyGrid(2.5);
    EXPECT_TRUE(frame->Properties()->Save());
    EXPECT_EQ(LastLine(), "saved to " + renamed.string());
    EXPECT_EQ(pkg::LoadQFPDetailedModel(renamed.wstring())->mold.thickness, 2.5);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(asked.empty());
}

TEST_F(FileTreePane, AMovedOpenPartStaysOpenWithItsEdits) {
    const fs::path old = Path("PBGA");
    const fs::path boards = Part("PBGA/boards");
    Select(old);
    ModifyGrid(1.25);
    operations.MovePartFile(operations.TreeModel->FindItemByPath(old.wstring()),
                            operations.TreeModel->FindItemByPath(boards.wstring()));
    const fs::path moved = boards / old.filename();
    ASSERT_TRUE(fs::exists(moved));
    EXPECT_EQ(settings.CurrentPartPath, moved.wstring());
    const std::size_t lines = Log().size();
    Select(moved);  // its new item: neither asked about nor read again
    EXPECT_EQ(Log().size(), lines);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(frame->Properties()->IsModified());
}

TEST_F(FileTreePane, WithoutItsFileThePartIsClosedAndReloadReopensWhatRemains) {
    // Nothing goes to a real trash: the seam removes the file.
    FileOperationSeams seams;
    seams.trash = [](const fs::path& path, std::string&) { return fs::remove(path); };
    SetFileOperationSeams(seams);
    const auto nothingHappens = [&](const fs::path& gone) {
        const std::size_t lines = Log().size();
        EXPECT_TRUE(frame->Properties()->Grid()->gridModel->root->rows.empty());
        ClickCentre(frame->Properties()->PreviewButton());
        EXPECT_FALSE(frame->Preview()->ModelRoot);
        EXPECT_FALSE(files->SavePart());
        EXPECT_FALSE(frame->Properties()->Save());
        EXPECT_EQ(Log().size(), lines);
        EXPECT_FALSE(fs::exists(gone));
    };

    const fs::path sop = Path("SOP");
    Select(sop);
    answer = wxYES;
    operations.DeletePartFile(sop.wstring());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(fs::exists(sop));
    EXPECT_TRUE(settings.CurrentPartPath.empty());
    EXPECT_EQ(frame->Components()->Tree()->GetCount(), 0u);
    EXPECT_EQ(frame->Help()->PictureChoice()->GetCount(), 0u);
    nothingHappens(sop);

    const fs::path to263 = Path("TO-263");
    Select(to263);
    frame->Reload();
    EXPECT_EQ(settings.CurrentPartPath, to263.wstring());
    EXPECT_EQ(LastLine(), "read from " + to263.string());
    EXPECT_EQ(frame->Preview()->ModelRoot.get(), &settings.CurrentModel->root);
    EXPECT_EQ(files->GetSelectedPath(), to263.wstring()) << "the reopened part stays selected";
    const std::size_t lines = Log().size();
    Click(to263);
    EXPECT_EQ(Log().size(), lines);

    fs::remove(to263);
    frame->Reload();
    EXPECT_TRUE(settings.CurrentPartPath.empty());
    EXPECT_EQ(frame->Components()->Tree()->GetCount(), 0u);
    nothingHappens(to263);
}

// An optional value the file holds but that cannot be read is said with what is used in its
// place; a second sign is not a number either.
TEST_F(FileTreePane, AValueThatCannotBeReadIsSaidWithTheValueUsed) {
    const fs::path fcbga = Path("FCBGA");
    std::string text = ReadBytes(fcbga);
    const std::size_t bump = text.find("<bump>");
    ASSERT_NE(bump, std::string::npos);
    const std::size_t from = text.find("<number>", bump) + 8;
    text.replace(from, text.find("</number>", from) - from, "1e3");
    const std::size_t density = text.find("<density>", text.find("<mold>")) + 9;
    text.replace(density, text.find("</density>", density) - density, "+-1850");
    std::ofstream(fcbga, std::ios::binary | std::ios::trunc) << text;

    Select(fcbga);
    const std::vector<std::string> log = Log();
    const auto said = [&log](const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    EXPECT_TRUE(said("read from " + fcbga.string()));
    EXPECT_TRUE(said("bump.number: \"1e3\" is not a value that can be read; 400 is used."));
    EXPECT_TRUE(said("mold.density: \"+-1850\" is not a value that can be read; " +
                     pkg::FormatReal(dynamic_cast<pkg::bga::BGADetailedModel&>(*settings.CurrentPackage).mold.density) + " is used."));

    // The grid shows the count as not set, keeping 400 for a save, until one is typed there;
    // a reset makes it not set again.
    const auto number = [this]() -> widget::WTreeItem* {
        for (const auto& group : frame->Properties()->Grid()->gridModel->root->rows) {
            if (group[0]->text != r::LoadText(r::IDS_PROP_BUMP)) continue;
            for (const auto& row : group[0]->rows)
                if (row[0]->text == r::LoadText(r::IDS_PROP_NUMBER)) return row[0].get();
        }
        return nullptr;
    };
    ASSERT_NE(number(), nullptr);
    ASSERT_NE(number()->property, nullptr);
    EXPECT_EQ(number()->property->GetDisplayedString(), "not set");
    EXPECT_EQ(number()->value.I4(), 400);
    zentrik_test::TypeIntoGrid(frame->Properties(), number()->property, "500");
    EXPECT_EQ(number()->property->GetDisplayedString(), "500");
    EXPECT_EQ(number()->value.I4(), 500);
    frame->Properties()->Reset();
    EXPECT_EQ(number()->property->GetDisplayedString(), "not set");
    EXPECT_EQ(number()->value.I4(), 400);
}

// The highlighted row is the open part, or there is none: what the control picks of its own
// accord after a removal is taken back, and a click on a selected part that is not open
// opens it rather than starting a rename.
TEST_F(FileTreePane, TheSelectionShowsWhatIsOpen) {
    FileOperationSeams seams;
    seams.trash = [](const fs::path& path, std::string&) { return fs::remove(path); };
    SetFileOperationSeams(seams);
    const fs::path sop = Path("SOP");
    Select(sop);
    answer = wxYES;
    operations.DeletePartFile(sop.wstring());
    DispatchPending();
    // The selection goes to the deleted part's folder, its only neighbour, which opens nothing.
    EXPECT_TRUE(WaitUntil([&] { return files->GetSelectedPath() == Part("SOP").wstring(); }))
        << "selected after the delete: " << files->GetSelectedPath();
    EXPECT_TRUE(settings.CurrentPartPath.empty());

    const fs::path to263 = Path("TO-263");
    Select(to263);
    fs::remove(to263);
    frame->Reload();
    DispatchPending();
    EXPECT_TRUE(WaitUntil([&] { return files->GetSelectedPath().empty(); }));

    const fs::path pbga = Path("PBGA");
    Select(pbga);
    settings.ClearCurrentPart();
    Click(pbga);
    ASSERT_TRUE(WaitUntil([&] { return settings.CurrentPartPath == pbga.wstring(); }));
    EXPECT_EQ(LastLine(), "read from " + pbga.string());
    DispatchPending();
    EXPECT_FALSE(tree->GetEditControl()) << "no rename started";

    // Clicked again at once, it opens as on a single click, though the toolkit reports the
    // click as the second of a double click.
    settings.ClearCurrentPart();
    EXPECT_TRUE(zentrik_test::SecondClickAt(tree, zentrik_test::NodePoint(tree, Node(pbga)), [&] {
        return settings.CurrentPartPath == pbga.wstring();
    }));
    DispatchPending();
    EXPECT_FALSE(tree->GetEditControl()) << "no rename started";
}

// With 500 parts in 40 folders, a delete and a move leave the rows where they stood on the
// screen; the deleted part's place goes to the next part of its folder, which is selected
// and opened, so that a click where the user looks lands on what is shown there.
TEST_F(FileTreePane, ALongTreeKeepsItsPlaceAfterADeleteAndAMove) {
    FileOperationSeams seams;
    seams.trash = [](const fs::path& path, std::string&) { return fs::remove(path); };
    SetFileOperationSeams(seams);
    int folders = 0;
    int parts = 0;
    for (const std::string type : {"QFP", "SOP", "PBGA", "FCBGA"}) {
        const std::string bytes = ReadBytes(Path(type));
        for (int b = 0; b < 10; ++b, ++folders) {
            const fs::path folder = Part(type + "/batch_" + std::to_string(b));
            fs::create_directories(folder);
            for (int p = 0; p < 12 + folders % 2; ++p, ++parts) {
                std::ofstream(folder / ("p" + std::to_string(10 + p) + ".qvx")) << bytes;
            }
        }
    }
    ASSERT_EQ(parts, 500);
    frame->Reload();
    const fs::path batch = Part("PBGA/batch_2");
    const fs::path removed = batch / "p15.qvx";
    tree->ScrollTo(Node(batch));
    DispatchPending();
    Select(removed);
    int x = 0, y = 0;
    tree->GetViewStart(&x, &y);
    ASSERT_GT(y, 0) << "the tree is scrolled";
    const wxPoint place = zentrik_test::NodePoint(tree, Node(removed));

    answer = wxYES;
    operations.DeletePartFile(removed.wstring());
    const fs::path next = batch / "p16.qvx";
    ASSERT_TRUE(WaitUntil([&] { return settings.CurrentPartPath == next.wstring(); }));
    DispatchPending();
    EXPECT_EQ(files->GetSelectedPath(), next.wstring());
    int nowX = 0, nowY = 0;
    tree->GetViewStart(&nowX, &nowY);
    EXPECT_EQ(nowY, y);
    EXPECT_EQ(zentrik_test::NodePoint(tree, Node(next)), place);

    // A part moved out of the folder leaves the view and the open part as they were.
    const fs::path moved = batch / "p18.qvx";
    operations.MovePartFile(files->Tree()->NodeItem(Node(moved)),
                            files->Tree()->NodeItem(Node(Part("PBGA/batch_3"))));
    DispatchPending();
    ASSERT_TRUE(fs::exists(Part("PBGA/batch_3/p18.qvx")));
    tree->GetViewStart(&nowX, &nowY);
    EXPECT_EQ(nowY, y);
    EXPECT_EQ(files->GetSelectedPath(), next.wstring());
    EXPECT_EQ(zentrik_test::NodePoint(tree, Node(next)), place);
}

TEST_F(FileTreePane, NewPartGoesToTheSelectedSubfolderAndOpens) {
    const fs::path boards = Part("PBGA/boards");
    Select(boards);
    EXPECT_TRUE(settings.CurrentPartPath.empty());

    wxString proposed;
    zentrik_test::WhenShown<NewPartDialog> shown([&](NewPartDialog* dialog) {
        dialog->typeChoice()->SetSelection(2);  // PBGA
        wxCommandEvent choice(wxEVT_CHOICE, dialog->typeChoice()->GetId());
        choice.SetEventObject(dialog->typeChoice());
        choice.SetInt(2);
        dialog->typeChoice()->GetEventHandler()->ProcessEvent(choice);
        proposed = dialog->folderEdit()->GetValue();
        dialog->nameEdit()->ChangeValue("fresh");
        ClickCentre(dialog->FindWindow(wxID_OK));
    });
    ClickCentre(files->NewPartButton());
    const fs::path fresh = boards / "fresh.qvx";
    ASSERT_TRUE(WaitUntil([&] { return settings.CurrentPartPath == fresh.wstring(); }));
    EXPECT_EQ(proposed, boards.wstring());
    ExpectLastLines("part file was created: " + fresh.string(), "read from " + fresh.string());
    EXPECT_EQ(files->GetSelectedPath(), fresh.wstring());
    EXPECT_TRUE(asked.empty());
}

TEST_F(FileTreePane, F2AndDeleteInTheTreeRenameAndDeleteWithTheQuestion) {
    BindFileCommands(*frame, operations, [this] { return frame; });
    FileOperationSeams seams;
    seams.trash = [](const fs::path& path, std::string&) { return fs::remove(path); };
    SetFileOperationSeams(seams);
    const fs::path part = Part("PBGA/second.qvx");
    Select(part);
    wxUIActionSimulator sim;
    sim.Char(WXK_F2);
    ASSERT_TRUE(WaitUntil([&] { return tree->GetEditControl() != nullptr; }));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return tree->GetEditControl() == nullptr; }));

    answer = wxNO;
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitUntil([&] { return asked.size() == 1u; }));
    EXPECT_TRUE(fs::exists(part)) << "No keeps the part";
    answer = wxYES;
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitUntil([&] { return !fs::exists(part); }));
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(FileTreePane, FileCommandsFollowTheSelection) {
    BindFileCommands(*frame, operations, [this] { return frame; });
    wxMenuBar* menus = frame->GetMenuBar();
    const auto enabled = [&](int command) {
        menus->UpdateMenus();
        return menus->IsEnabled(WxId(command));
    };
    Select(Path("FCBGA"));
    EXPECT_TRUE(enabled(ID_DELETE));
    EXPECT_TRUE(enabled(ID_RENAME));
    EXPECT_FALSE(enabled(ID_NEW_FOLDER));
    Select(Part("PBGA/boards"));
    EXPECT_TRUE(enabled(ID_NEW_FOLDER));
    EXPECT_TRUE(enabled(ID_DELETE));
    Select(Part("FCBGA"));
    EXPECT_FALSE(enabled(ID_DELETE));
    EXPECT_FALSE(enabled(ID_RENAME));
    EXPECT_TRUE(enabled(ID_NEW_FOLDER));
}

}  // namespace
