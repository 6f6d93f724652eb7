#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "export/compact_computation.h"
#include "export/run_failure.h"
#include "models/detailed_model.h"

namespace pkg {

// Computes the compact model of a built part and writes it as a cabinet at
// `cabinet_path`; with the request's list-file switch on, the solver's list file lies at
// the cabinet path followed by ".l". False when anything fails, with the cabinet and the
// list file beside it as they were. A list file that was asked for and not written leaves
// the run successful, with that reported as its note and no list file of an earlier run
// left beside the new cabinet.
bool ComputeAndExportCompactModel(CompactModelRequest& request, const std::wstring& package_type,
                                  uint32_t model_kind, const std::shared_ptr<DetailedModel>& model,
                                  const std::wstring& cabinet_path);

// The solver's list file of one compact export, kept apart until the cabinet is in place,
// so that a cabinet and the list file beside it always belong to one run. The solver writes
// into a staging folder of its own (a short path, whatever the cabinet's name); an older
// list file steps aside while the cabinet is written and comes back when that fails; the
// new one takes its place only after the cabinet is written.
class ListFileStaging {
public:
    // An empty target stages nothing: no list file was asked for.
    explicit ListFileStaging(const std::wstring& target);
    // Removes the staging folder; an older list file still aside goes back (PutBack).
    ~ListFileStaging();
    ListFileStaging(const ListFileStaging&) = delete;
    ListFileStaging& operator=(const ListFileStaging&) = delete;

    // Where the solver is to write its list file; empty when none is asked for, when
    // something other than a regular file stands at the target (a folder, FIFO or device is
    // never replaced), or when no staging folder can be made.
    const std::wstring& SolverPath() const { return solver_path_; }
    // Before the cabinet is written: an older list file at the target steps aside.
    void StepAside();
    // After a cabinet that could not be written: the older list file goes back. False when
    // it cannot, and it is removed then, so no report of another run stays beside the
    // older cabinet unsaid.
    bool PutBack();
    // After the cabinet is written: the new list file takes its place. One that was asked
    // for and not written is said as the run's note, and an older one does not stay.
    void PutInPlace();

private:
    std::filesystem::path target_;
    std::filesystem::path folder_;
    std::wstring solver_path_;
    std::filesystem::path aside_;
    unsigned aside_mode_ = 0;
};

// Holds the folder of a cabinet locked while its cabinet and list file change, so that two
// exports to one name, in any processes, change the pair one after the other, and a start
// never puts back what a running export has stepped aside. Released when the process ends,
// however it ends. Where the file system has no locks it holds nothing and waits for
// nothing.
class CabinetFolderLock {
public:
    // Waits for the lock unless `wait` is false.
    explicit CabinetFolderLock(const std::filesystem::path& folder, bool wait = true);
    ~CabinetFolderLock();
    CabinetFolderLock(const CabinetFolderLock&) = delete;
    CabinetFolderLock& operator=(const CabinetFolderLock&) = delete;
    bool held() const { return held_; }
    // Called when the lock is held elsewhere, before waiting for it.
    static void SetContendedHookForTest(void (*hook)());

private:
    int fd_ = -1;
    bool held_ = false;
};

// The file that lists every folder an export of this profile has written to, one absolute
// path a line, so that a start cleans up after an interrupted export wherever it wrote, not
// only in the configured export folder. Without one set, nothing is remembered.
void SetExportFolderRecord(const std::filesystem::path& file);
// Adds `folder` to the list once; nothing is said when the list cannot be written.
void RecordExportFolder(const std::filesystem::path& folder);
// The folders listed, oldest first.
std::vector<std::filesystem::path> RecordedExportFolders();

// After a run that ended in the middle of an export to `folder`: an older list file still
// aside goes back beside its cabinet when that cabinet is the older one, and is removed when
// a newer run's cabinet or list file stands there; the temporaries of cabinets and list
// files whose writer has ended go. Returns what was done to each older list file, as a
// message and the cabinet's path, to be shown.
std::vector<RunFailure> RecoverInterruptedExports(const std::filesystem::path& folder);

// Writes the compact model library of `model` with `values` into base + ".cab", as the one
// entry (stem of base) + ".xml"; `stem` names the component. False when no writer or link
// table fits the kind and type, the model is not of the family's class, or staging or
// packing fails. Every staged file is removed before returning.
bool ExportModelFiles(const std::wstring& package_type, uint32_t model_kind,
                      const DetailedModel& model, const double* values, const std::wstring& stem,
                      const std::wstring& base);

}  // namespace pkg
