#include "export/compact_export.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <exception>
#include <filesystem>

#include "export/exporter/cab_exporter.h"
#include "export/exporter/compact_xml_writer.h"
#include "export/reg_link_manager/registance_link_manager.h"
#include "export/run_failure.h"
#include "export/surf_register/create_surface_register.h"
#include "models/bga/bga_detailed_model.h"
#include "models/package_types.h"
#include "models/qfp/qfp.h"
#include "platform/atomic_file.h"
#include "platform/file_moves.h"
#include "platform/fnv_hash.h"
#include "platform/temp_files.h"
#include "platform/wide_string.h"
#include "resources/string_ids.h"

namespace pkg {

namespace {

bool IsBallGridArray(const std::wstring& package_type) {
    return IsPackageFamily(package_type, PackageFamily::kBGA);
}

// Builds the compact model library document; false when nothing applies.
bool BuildCompactTree(const std::wstring& package_type, uint32_t model_kind,
                      const DetailedModel& model, const double* values, const std::wstring& name,
                      exporter::WideTree& tree) {
    const bool bga = IsBallGridArray(package_type);
    const auto* bga_model = dynamic_cast<const bga::BGADetailedModel*>(&model);
    const auto* qfp_model = dynamic_cast<const qfp::QFP*>(&model);
    if (bga ? !bga_model : !qfp_model) return false;

    switch (model_kind) {
        case surf_register::kTwoResistorModel:
            if (bga) {
                exporter::WriteBgaTwoResistorModelXml(*bga_model, values, name, tree);
            } else {
                exporter::WriteTwoResistorModelXml(*qfp_model, model.root, values, name, tree);
            }
            return true;
        case surf_register::kThreeResistorModel:
            if (bga) {  // a ball-grid array has no three-resistor model
                ReportRunFailure(resources::IDS_RUN_NO_COMPACT_MODEL);
                return false;
            }
            exporter::WriteThreeResistorModelXml(*qfp_model, values, name, tree);
            return true;
        case surf_register::kDelphiModel: {
            auto links = reg_link_manager::CreateRegistanceLinkManager(
                platform::WideToUtf8(package_type), &model);
            if (!links) return false;
            if (bga) {
                exporter::WriteBgaDelphiModelXml(*bga_model, values, *links, name, tree);
            } else {
                exporter::WriteDelphiModelXml(*qfp_model, values, *links, name, tree);
            }
            return true;
        }
        default:
            return false;
    }
}

// The solver's own name for its report inside the staging folder: short, so the path fits
// the solver's buffer however long the cabinet's name is.
constexpr char kStagedListName[] = "list.l";

bool IsRegularFile(const std::filesystem::path& path, struct stat* info = nullptr) {
    struct stat status {};
    const bool regular = ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    if (info != nullptr) *info = status;
    return regular;
}

// The file number of what stands at `path` (a link not followed); 0 when nothing does.
unsigned long long FileNumber(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<unsigned long long>(info.st_ino) : 0;
}

// An older list file stepped aside is named for its list file and for the cabinet it
// belongs to, by that cabinet's file number: a start that finds it can tell whether the
// cabinet beside it is still the older one (the list file goes back) or a newer run's.
constexpr char kAsideMark = '@';
// Room for '@', the number (16 hexadecimal digits at most), '-' and the owner mark in a
// 255-byte name.
constexpr std::size_t kMaxAsideListPrefix = 200;

// The list file's part of an aside's prefix: its beside prefix, or for a name too long to
// leave room for the cabinet's number, the name cut and a hash of the whole name.
std::string AsideListPrefix(const std::filesystem::path& list_file) {
    const std::string prefix = platform::BesideFilePrefix(list_file);
    if (prefix.size() <= kMaxAsideListPrefix) return prefix;
    const std::string name = list_file.filename().string();
    std::size_t keep = kMaxAsideListPrefix - 19;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(platform::HashBytes(name)));
    return "." + name.substr(0, keep) + "~" + hex + "-";
}

std::string AsidePrefix(const std::filesystem::path& list_file,
                        unsigned long long cabinet_number) {
    char number[32];
    std::snprintf(number, sizeof number, "%llx", cabinet_number);
    return AsideListPrefix(list_file) + kAsideMark + number + "-";
}

// The list file's own prefix and the cabinet's number of an aside's prefix; false for any
// other prefix.
bool SplitAsidePrefix(std::string_view prefix, std::string_view& list_prefix,
                      unsigned long long& cabinet_number) {
    if (prefix.size() < 3 || prefix.back() != '-') return false;
    const std::size_t mark = prefix.rfind(kAsideMark);
    if (mark == std::string_view::npos || mark + 2 > prefix.size() - 1) return false;
    const std::string_view digits = prefix.substr(mark + 1, prefix.size() - mark - 2);
    if (digits.size() > 16) return false;
    unsigned long long number = 0;
    for (char c : digits) {
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (value < 0) return false;
        number = number * 16 + static_cast<unsigned>(value);
    }
    list_prefix = prefix.substr(0, mark);
    if (!platform::IsBesideFilePrefix(list_prefix)) return false;
    cabinet_number = number;
    return true;
}

void (*g_contended_hook)() = nullptr;

}  // namespace

CabinetFolderLock::CabinetFolderLock(const std::filesystem::path& folder, bool wait) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
    }
    if (errno != EWOULDBLOCK) return;  // a file system without locks: nothing to wait for
    if (!wait) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (g_contended_hook != nullptr) g_contended_hook();
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return;
    }
    held_ = true;
}

CabinetFolderLock::~CabinetFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

void CabinetFolderLock::SetContendedHookForTest(void (*hook)()) { g_contended_hook = hook; }

ListFileStaging::ListFileStaging(const std::wstring& target) {
    if (target.empty()) return;
    target_ = platform::PathFromWide(target);
    struct stat info {};
    if (::lstat(target_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return;
    const std::wstring folder = exporter::MakeTempExportFolder();
    if (folder.empty()) return;
    folder_ = platform::PathFromWide(folder);
    solver_path_ = folder + platform::Utf8ToWide(kStagedListName);
}

ListFileStaging::~ListFileStaging() {
    PutBack();
    if (!folder_.empty()) platform::RemoveFolderQuietly(folder_);
}

void ListFileStaging::StepAside() {
    struct stat info {};
    if (target_.empty() || !aside_.empty() || !IsRegularFile(target_, &info)) return;
    // The cabinet is the list file's name without its last ".l".
    const std::filesystem::path cabinet = target_.parent_path() / target_.stem();
    const std::filesystem::path aside =
        target_.parent_path() / platform::UniqueTempName(AsidePrefix(target_, FileNumber(cabinet)));
    if (std::rename(target_.c_str(), aside.c_str()) != 0) return;
    aside_ = aside;
    aside_mode_ = info.st_mode & 07777;
}

bool ListFileStaging::PutBack() {
    if (aside_.empty()) return true;
    const bool back = std::rename(aside_.c_str(), target_.c_str()) == 0;
    // Left under a temporary's name, the older report would go at the next start anyway.
    if (!back) platform::RemoveQuietly(aside_);
    aside_.clear();
    return back;
}

void ListFileStaging::PutInPlace() {
    if (target_.empty()) return;
    std::string bytes;
    bool written = false;
    const std::filesystem::path staged = platform::PathFromWide(solver_path_);
    // A staged report that cannot be read whole is no report: never an empty or cut list
    // file beside the cabinet.
    if (!solver_path_.empty() && IsRegularFile(staged) && platform::ReadWholeFile(staged, bytes))
        written = platform::WriteFileAtomically(target_, bytes);
    if (written) {
        // A list file that replaces an older one keeps its permissions.
        if (!aside_.empty()) {
            ::chmod(target_.c_str(), aside_mode_);
            platform::RemoveQuietly(aside_);
            aside_.clear();
        }
        return;
    }
    // Left beside the new cabinet, a list file of an earlier run would pass for its report.
    bool removed = false;
    if (!aside_.empty()) {
        removed = platform::RemoveQuietly(aside_);
        aside_.clear();
    } else if (IsRegularFile(target_)) {
        removed = ::unlink(target_.c_str()) == 0;
    }
    ReportRunFailure(removed ? resources::IDS_RUN_LIST_FILE_STALE_REMOVED
                             : resources::IDS_RUN_LIST_FILE_NOT_WRITTEN,
                     platform::PathToWide(target_));
}

namespace {

std::mutex g_record_mutex;
std::filesystem::path& RecordFile() {
    static auto* file = new std::filesystem::path;
    return *file;
}

// The most folders the list keeps; the oldest go first.
constexpr std::size_t kMaxRecordedFolders = 64;

std::vector<std::filesystem::path> ReadRecord(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> folders;
    std::string bytes;
    if (file.empty() || !platform::ReadWholeFile(file, bytes)) return folders;
    std::size_t from = 0;
    while (from < bytes.size() && folders.size() < kMaxRecordedFolders) {
        std::size_t to = bytes.find('\n', from);
        if (to == std::string::npos) to = bytes.size();
        const std::filesystem::path folder(bytes.substr(from, to - from));
        // Only absolute folders: a line that is anything else is no folder of ours.
        if (folder.is_absolute()) folders.push_back(folder);
        from = to + 1;
    }
    return folders;
}

}  // namespace

void SetExportFolderRecord(const std::filesystem::path& file) {
    const std::lock_guard<std::mutex> lock(g_record_mutex);
    RecordFile() = file;
}

void RecordExportFolder(const std::filesystem::path& folder) {
    try {
        const std::lock_guard<std::mutex> lock(g_record_mutex);
        const std::filesystem::path& file = RecordFile();
        if (file.empty()) return;
        std::error_code ec;
        const std::filesystem::path absolute =
            std::filesystem::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
        if (ec || absolute.native().find('\n') != std::string::npos) return;
        std::filesystem::create_directories(file.parent_path(), ec);
        // Other programs of this profile add theirs under the same lock.
        const CabinetFolderLock others(file.parent_path());
        std::vector<std::filesystem::path> folders = ReadRecord(file);
        for (const auto& known : folders) {
            if (known == absolute) return;
        }
        folders.push_back(absolute);
        if (folders.size() > kMaxRecordedFolders) folders.erase(folders.begin());
        std::string bytes;
        for (const auto& known : folders) bytes += known.native() + "\n";
        platform::WriteFileAtomically(file, bytes);
    } catch (const std::exception&) {
        // No memory for a path: the folder is only not remembered for the next start's sweep.
    }
}

std::vector<std::filesystem::path> RecordedExportFolders() {
    try {
        const std::lock_guard<std::mutex> lock(g_record_mutex);
        return ReadRecord(RecordFile());
    } catch (const std::exception&) {
        return {};
    }
}

bool ExportModelFiles(const std::wstring& package_type, uint32_t model_kind,
                      const DetailedModel& model, const double* values, const std::wstring& stem,
                      const std::wstring& base) {
    try {
        exporter::WideTree tree;
        if (!BuildCompactTree(package_type, model_kind, model, values, stem, tree)) return false;

        const std::wstring folder = exporter::MakeTempExportFolder();
        if (folder.empty()) return false;
        // The base has no extension of its own: a dot in the output name starts one here,
        // so the entry keeps only what comes before the name's last dot.
        const std::wstring entry_stem =
            platform::PathToWide(platform::PathFromWide(base).stem());
        const std::wstring xml_path = folder + entry_stem + L".xml";

        bool ok = false;
        try {
            ok = exporter::WriteUtf8XmlFile(tree, xml_path) &&
                 exporter::CreateCabinet(base + L".cab", {xml_path});
        } catch (const std::exception&) {
            ok = false;
        }
        platform::RemoveQuietly(platform::PathFromWide(xml_path));
        platform::RemoveQuietly(platform::PathFromWide(folder));
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

bool ComputeAndExportCompactModel(CompactModelRequest& request, const std::wstring& package_type,
                                  uint32_t model_kind, const std::shared_ptr<DetailedModel>& model,
                                  const std::wstring& cabinet_path) {
    try {
        request.values.fill(0.0);
        request.fit_error = NetworkFitError();
        // Remembered before anything is written there, so a start after a kill finds it.
        RecordExportFolder(platform::PathFromWide(cabinet_path).parent_path());
        ListFileStaging list(request.list_file_output ? cabinet_path + L".l" : std::wstring());
        if (!ComputePartResistances(request, package_type, model_kind, model,
                                    request.values.data(), list.SolverPath(),
                                    &request.fit_error)) {
            return false;
        }
        const std::filesystem::path cabinet = platform::PathFromWide(cabinet_path);
        const std::wstring stem = platform::PathToWide(cabinet.stem());
        const std::wstring base = platform::PathToWide(cabinet.parent_path() / cabinet.stem());
        // The older pair steps aside and the new one takes its place under the folder's
        // lock: another export to the same name waits, so the pair is never mixed.
        const CabinetFolderLock lock(cabinet.parent_path());
        list.StepAside();
        if (!ExportModelFiles(package_type, model_kind, *model, request.values.data(), stem,
                              base)) {
            if (!list.PutBack())
                ReportRunFailure(resources::IDS_RUN_CABINET_NOT_WRITTEN_LIST_REMOVED,
                                 cabinet_path);
            return false;
        }
        list.PutInPlace();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<RunFailure> RecoverInterruptedExports(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<RunFailure> lines;
    // A running export holds the lock while an older list file is aside: its own run puts
    // it back or removes it.
    const CabinetFolderLock lock(folder, false);
    if (!lock.held()) return lines;
    std::error_code ec;
    std::map<std::string, fs::path> cabinets;  // by the prefix of their list file's aside
    std::vector<std::pair<fs::path, std::string>> asides;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string_view prefix;
        long process = 0;
        if (platform::SplitTempName(name, prefix, process)) {
            asides.emplace_back(it->path(), std::string(prefix));
        } else {
            cabinets[AsideListPrefix(name + ".l")] = it->path();
        }
    }
    for (const auto& [aside, prefix] : asides) {
        std::string_view list_prefix;
        unsigned long long number = 0;
        struct stat info {};
        if (!SplitAsidePrefix(prefix, list_prefix, number) || !IsRegularFile(aside, &info) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        fs::path cabinet;
        if (const auto found = cabinets.find(std::string(list_prefix)); found != cabinets.end()) {
            cabinet = found->second;
        } else if (platform::IsBesideFilePrefixOf(list_prefix, {".cab.l"}) &&
                   list_prefix.find('~') == std::string_view::npos) {
            // No cabinet there at all: the name says whose list file it is.
            const std::string list_name(list_prefix.substr(1, list_prefix.size() - 2));
            cabinet = folder / list_name.substr(0, list_name.size() - 2);
        } else {
            continue;
        }
        const fs::path list_file = cabinet.string() + ".l";
        const std::wstring shown = platform::PathToWide(cabinet);
        if (FileNumber(list_file) != 0) {
            // The newer run's list file is in place: this one was left behind when it ended.
            platform::RemoveQuietly(aside);
        } else if (FileNumber(cabinet) == number) {
            std::string why;
            if (platform::RenameNoReplace(aside, list_file, why))
                lines.push_back(RunFailure{resources::IDS_START_LIST_FILE_PUT_BACK, 0, shown});
        } else if (platform::RemoveQuietly(aside)) {
            lines.push_back(RunFailure{resources::IDS_START_LIST_FILE_MISSING, 0, shown});
        }
    }
    // What the writers of cabinets and list files left half written; cabinets and their list
    // files lie in the folder itself, never below it.
    platform::RemoveStaleTemporaries(folder, 0, [](std::string_view prefix, bool is_folder) {
        return !is_folder && platform::IsBesideFilePrefixOf(prefix, {".cab", ".cab.l"});
    });
    return lines;
}

}  // namespace pkg
