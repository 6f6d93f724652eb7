// One compact export with its list file, for a test that fails each of its file operations
// in turn and looks at what is left.
//   part PATH                  writes the default QFP part there
//   export PARTS PART CABINET [KIND]
//                              exports the part's compact model of KIND (0 two-resistor, the
//                              default, 1 three-resistor, 2 DELPHI) to CABINET; prints "ok"
//                              or "failed", then the run's reason as its string id (0: none)
//   start FOLDER               what a start does in an export folder: prints the string id of
//                              what it did for each interrupted export it found there
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "export/compact_export.h"
#include "export/export_runs.h"
#include "platform/wide_string.h"
#include "tests/models/default_parts.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "part") == 0)
        return default_parts::WriteDefaultPart("QFP", argv[2]) ? 0 : 1;
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "export") == 0) {
        const int kind = argc == 6 ? std::atoi(argv[5]) : 0;
        pkg::ExportRunSettings settings;
        settings.parts_folder = platform::Utf8ToWide(argv[2]);
        settings.list_file_output = true;
        pkg::NodePairList links;
        double values[64] = {};
        pkg::RunFailure failure;
        // Marks the start of the export in a trace: the calls before it load the program.
        ::getppid();
        const bool ok = pkg::BatchComputePart(settings, kind, platform::Utf8ToWide(argv[3]),
                                              platform::Utf8ToWide(argv[4]), links, values,
                                              &failure);
        std::printf("%s %u\n", ok ? "ok" : "failed", static_cast<unsigned>(failure.message));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "start") == 0) {
        for (const pkg::RunFailure& found :
             pkg::RecoverInterruptedExports(platform::PathFromWide(platform::Utf8ToWide(argv[2]))))
            std::printf("%u\n", static_cast<unsigned>(found.message));
        return 0;
    }
    std::fprintf(stderr, "usage: %s part PATH | export PARTS PART CABINET [KIND] | start FOLDER\n",
                 argv[0]);
    return 2;
}
