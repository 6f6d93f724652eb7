#include "shell/trelvo_app.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/command_ids.h"
#include "app/help_image_catalog.h"
#include "app/home_folder.h"
#include "app/message_box.h"
#include "app/output_view.h"
#include "shell/geometry_dump.h"
#include "shell/main_frame.h"
#include "shell/program_configurations.h"
#include "app/program_settings.h"
#include "app/sample_parts.h"
#include "app/ui_language.h"
#include "export/compact_computation.h"
#include "export/compact_export.h"
#include "platform/registry.h"
#include "export/exporter/cab_exporter.h"
#include "parts_ui/file_view.h"
#include "parts_ui/file_view_model.h"
#include "parts_ui/part_file_operations.h"
#include "platform/temp_files.h"
#include "platform/wide_string.h"
#include "resources/icons.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

constexpr wxWindowID kAboutVersionId = 1023;
constexpr wxWindowID kAboutLinkId = 1022;
constexpr char kVersion[] = "2020.00001.20261209";

void SayManualNotOpened(const std::wstring& page) {
    LogToOutput("%s", resources::FormatString1(
                          resources::LoadText(resources::IDS_MANUAL_NOT_OPENED), page));
}

// The desktop's opener, run for the manual: it may start and then find no browser to hand
// the page to, which only its exit status tells.
class ManualOpener : public wxProcess {
public:
    explicit ManualOpener(std::wstring page) : page_(std::move(page)) {}

    void OnTerminate(int, int status) override {
        if (status != 0) SayManualNotOpened(page_);
        delete this;
    }

private:
    std::wstring page_;
};

}  // namespace

void ShowManual(int language) {
    const std::wstring page = ManualPath(GetProgramFolder(), language);
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::PathFromWide(page), error)) return;
    const wxString url = wxFileName::FileNameToURL(wxFileName(wxString(page)));
    wxString path;
    wxString opener;
    if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&opener, path, "xdg-open")) {
        if (!wxLaunchDefaultBrowser(url)) SayManualNotOpened(page);
        return;
    }
    auto* process = new ManualOpener(page);
    const wchar_t* const command[] = {opener.wc_str(), url.wc_str(), nullptr};
    // Not deleted when the start fails: the toolkit may still hold it then, and it is small.
    if (wxExecute(command, wxEXEC_ASYNC, process) == 0) SayManualNotOpened(page);
}

TrelvoApp::TrelvoApp()
    : Settings(std::make_unique<ProgramSettings>()),
      PartOperations(std::make_unique<PartFileOperations>()),
      HelpImages(std::make_unique<HelpImageCatalog>()) {
    SetAppName("Zentrik_Du64");
}

TrelvoApp::~TrelvoApp() = default;

MainFrame* TrelvoApp::Frame() const { return dynamic_cast<MainFrame*>(GetTopWindow()); }

bool TrelvoApp::OnInit() {
    // Errors of wx's file and configuration classes go to standard error, never to a
    // modal box nobody asked for.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    UiLanguage = ChooseUiLanguage(GetProgramFolder(), UserDefaultLanguageId());
    SetUILanguage(UiLanguage);
    LoadToolkitTranslations(UiLanguage);
    // GTK reads its own texts (stock buttons, choosers) through LC_MESSAGES, which wx never
    // sets; only that category changes, and numbers never follow the locale.
    SetMessagesLocale(UiLanguage);

    std::vector<std::wstring> homeNotes;
    Settings->HomeFolder = InitHomeDirectory(&homeNotes);
    const SettingsFileState settingsFile = Settings->Load();
    // Every folder an export of this profile writes to is remembered beside its key file.
    if (const std::filesystem::path key = platform::Registry::UserKeyFile(GetProductKey());
        !key.empty()) {
        pkg::SetExportFolderRecord(key.parent_path() / "export-folders");
    }

    auto* frame = new MainFrame(*Settings, *PartOperations, HighColorIcons != 0);
    frame->LayoutNotSaved = [this](const std::wstring& line) { notSaved_.push_back(line); };
    SetTopWindow(frame);
    BindCommands();
    HelpImages->Build();
    PartOperations->HelpImages = HelpImages.get();

    try {
        if (settingsFile == SettingsFileState::Missing) {
            InstallSamples(Settings->PartsFolder);
            frame->Reload();
        }
    } catch (const std::exception&) {
        // A settings file whose state cannot be read: start without the samples.
    }

    if (settingsFile == SettingsFileState::Unusable) KeepUnusableSettingsAside();
    ReportUnreadableSettings();
    if (const std::wstring line = RefusedProductKeyLine(); !line.empty()) LogToOutput("%s", line);
    for (const std::wstring& line : homeNotes) LogToOutput("%s", line);
    RemoveStaleTemporaries();

    frame->Show();
    frame->Update();
    frame->ArrangeFloatingPanesWhenPlaced();
    StartGeometryDumpIfAsked(*this);
    started_ = true;
    return true;
}

void TrelvoApp::KeepUnusableSettingsAside() {
    const std::wstring aside = Settings->KeepUnusableFileAside();
    if (!aside.empty()) {
        LogToOutput("settings file could not be read, defaults are used; it was kept as %s",
                    aside);
    } else {
        LogToOutput("settings file could not be read, defaults are used; %s is left as it "
                    "is and the settings are not saved over it",
                    Settings->GetFilePath());
    }
}

void TrelvoApp::ReportUnreadableSettings() {
    if (Settings->UnreadableSettings().empty()) return;
    for (const UnreadableSetting& setting : Settings->UnreadableSettings()) {
        std::wstring line = resources::LoadText(resources::IDS_SETTING_UNREADABLE);
        // The file's own text goes in last, so nothing it holds is taken for a mark.
        const std::pair<const wchar_t*, std::string> fills[] = {
            {L"%1", setting.name}, {L"%3", setting.used}, {L"%2", setting.text}};
        for (const auto& [mark, text] : fills) {
            if (const std::size_t at = line.find(mark); at != std::wstring::npos)
                line.replace(at, 2, platform::Utf8ToWide(text));
        }
        LogToOutput("%s", line);
    }
    const std::wstring kept = Settings->KeepFileWithUnreadableValues();
    if (!kept.empty()) {
        LogToOutput("%s", resources::FormatString1(
                              resources::LoadText(resources::IDS_SETTINGS_FILE_KEPT), kept));
    } else {
        LogToOutput("%s is left as it is and the settings are not saved over it",
                    Settings->GetFilePath());
    }
}

void TrelvoApp::RemoveStaleTemporaries() {
    // Only names our own writers give, and only those whose process has ended: the hidden
    // temporaries beside the settings file, part files and cabinets, the export's staging
    // folders and the solver's input files in the temporary folder.
    platform::RemoveStaleTemporariesBeside(platform::PathFromWide(Settings->GetFilePath()));
    platform::RemoveStaleTemporaries(
        platform::PathFromWide(Settings->PartsFolder), kMaxScanDepth + 1,
        [](std::string_view prefix, bool is_folder) {
            return !is_folder && platform::IsBesideFilePrefixOf(prefix, {".qvx"});
        });
    // An export that ended half way: an older list file aside goes back beside its cabinet,
    // or the cabinet is said to have lost it; the cabinets' own temporaries go.
    std::vector<std::filesystem::path> exportFolders = pkg::RecordedExportFolders();
    exportFolders.push_back(platform::PathFromWide(Settings->ExportFolder));
    for (const std::filesystem::path& folder : exportFolders) {
        for (const pkg::RunFailure& found : pkg::RecoverInterruptedExports(folder)) {
            LogToOutput("%s", resources::FormatString1(resources::LoadText(found.message),
                                                       found.literal));
        }
    }
    platform::RemoveStaleTemporaries(
        platform::TempDirectory(), 0, [](std::string_view prefix, bool is_folder) {
            return is_folder ? pkg::exporter::IsTempExportFolderPrefix(prefix)
                             : prefix == pkg::kSolverInputPrefix;
        });
}

void TrelvoApp::ReportFailedSaves(bool settingsFailed) const {
    std::vector<std::wstring> lines = notSaved_;
    if (settingsFailed) {
        lines.push_back(resources::FormatString1(
            resources::LoadText(resources::IDS_SETTINGS_SAVE_FAILED), Settings->GetFilePath()));
    }
    if (lines.empty()) return;
    std::wstring text;
    for (const std::wstring& line : lines) {
        std::fprintf(stderr, "%s\n", platform::WideToUtf8(line).c_str());
        text += (text.empty() ? L"" : L"\n\n") + line;
    }
    ShowMessageBox(text, resources::LoadText(resources::IDS_APP_TITLE), wxOK | wxICON_ERROR);
}

int TrelvoApp::OnExit() {
    if (started_) ReportFailedSaves(!Settings->Save());
    PartOperations->HelpImages = nullptr;
    HelpImages.reset();
    return wxApp::OnExit();
}

int TrelvoApp::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN) {
        // A window manager raises the frame on the click, before the program sees it.
        MainFrame* frame = Frame();
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (frame != nullptr && window != nullptr && wxGetTopLevelParent(window) == frame)
            frame->CallAfter(&MainFrame::RaiseFloatingPanes);
    }
    return Event_Skip;
}

void TrelvoApp::BindCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAppAbout(); }, WxId(ID_APP_ABOUT));
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             // A reload reopens the part from its file: unsaved values would go unasked.
             MainFrame* frame = Frame();
             if (frame != nullptr && PartOperations->CheckSaveModifiedPart()) frame->Reload();
         },
         WxId(ID_REFRESH));
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) { RunProgramConfigurations(Frame(), *Settings, *PartOperations); },
         WxId(ID_PROGRAM_CONFIGURATIONS));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowManual(UiLanguage); }, WxId(ID_MANUAL));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenUsersGuide(UiLanguage); },
         WxId(ID_USERS_GUIDE));
    BindFileCommands(*this, *PartOperations, [this] { return Frame(); });
}

void BindFileCommands(wxEvtHandler& handler, PartFileOperations& operations,
                      std::function<MainFrame*()> frame) {
    PartFileOperations* ops = &operations;
    handler.Bind(wxEVT_MENU, [ops](wxCommandEvent&) { ops->NewPart(); }, WxId(ID_NEW_PART));
    handler.Bind(wxEVT_MENU, [ops](wxCommandEvent&) { ops->Export(); }, WxId(ID_EXPORT));
    handler.Bind(wxEVT_MENU, [ops](wxCommandEvent&) { ops->NewFolder(); }, WxId(ID_NEW_FOLDER));
    handler.Bind(wxEVT_MENU,
                 [ops, frame](wxCommandEvent&) {
                     MainFrame* main = frame();
                     if (main != nullptr && main->Files()->IsRenamableSelected())
                         ops->DeletePartFile(main->Files()->GetSelectedPath());
                 },
                 WxId(ID_DELETE));
    handler.Bind(wxEVT_MENU,
                 [ops](wxCommandEvent&) {
                     if (ops->Files != nullptr) ops->Files->OnRename();
                 },
                 WxId(ID_RENAME));
    handler.Bind(wxEVT_UPDATE_UI,
                 [frame](wxUpdateUIEvent& event) {
                     MainFrame* main = frame();
                     event.Enable(main != nullptr && main->Files()->IsFolderSelected());
                 },
                 WxId(ID_NEW_FOLDER));
    for (int command : {ID_DELETE, ID_RENAME}) {
        handler.Bind(wxEVT_UPDATE_UI,
                     [frame](wxUpdateUIEvent& event) {
                         MainFrame* main = frame();
                         event.Enable(main != nullptr && main->Files()->IsRenamableSelected());
                     },
                     WxId(command));
    }
}

void TrelvoApp::OnAppAbout() { ShowAboutDialog(GetTopWindow(), UiLanguage); }

wxString AboutVersionText() {
    return wxString::Format("%s Version %s", "Zentrik_Du64", kVersion);
}

wxString AboutManualTarget(const std::wstring& programFolder, int language) {
    const std::filesystem::path page =
        platform::PathFromWide(ManualPath(programFolder, language));
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) return wxString();
    return wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(page.string())));
}

void ShowAboutDialog(wxWindow* parent, int language) {
    wxDialog dialog(parent, wxID_ANY, wxString(resources::LoadText(resources::IDS_ABOUT_TITLE)));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(&dialog, wxID_ANY,
                                IconBitmap(resources::kIcon128, resources::kIcon128Size)),
             0, wxALL, 10);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(&dialog, wxID_ANY, "Zentrik V2020"), 0, wxBOTTOM, 4);
    texts->Add(new wxStaticText(&dialog, kAboutVersionId, AboutVersionText()), 0, wxBOTTOM, 4);
    const wxString manual = AboutManualTarget(GetProgramFolder(), language);
    if (!manual.empty()) {
        auto* link = new wxHyperlinkCtrl(
            &dialog, kAboutLinkId,
            wxString(resources::LoadText(resources::IDS_ABOUT_MANUAL_LINK)), manual);
        // Opened as the Manual command opens it, so a failed launch is said in the output.
        link->Bind(wxEVT_HYPERLINK, [language](wxHyperlinkEvent&) { ShowManual(language); });
        texts->Add(link);
    }
    top->Add(texts, 1, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(&dialog, wxID_OK), 0, wxALL, 10);
    top->Add(buttons);
    dialog.SetSizerAndFit(top);
    // Placed by us, over the middle of the main window: without a window manager nothing
    // else would place it, and with one it would be left wherever the manager chose.
    dialog.CentreOnParent();
    dialog.ShowModal();
}
