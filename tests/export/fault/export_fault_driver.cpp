// One compact export with its list file, for a test that fails each of its file operations
// in turn and looks at what is left.
//   part PATH                  writes the default QFP part there
//   export PARTS PART CABINET  exports the part's two-resistor model to CABINET; prints "ok"
//                              or "failed", then the run's reason as its string id (0: none)
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "export/export_runs.h"
#include "platform/wide_string.h"
#include "tests/models/default_parts.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "part") == 0)
        return default_parts::WriteDefaultPart("QFP", argv[2]) ? 0 : 1;
    if (argc == 5 && std::strcmp(argv[1], "export") == 0) {
        pkg::ExportRunSettings settings;
        settings.parts_folder = platform::Utf8ToWide(argv[2]);
        settings.list_file_output = true;
        pkg::NodePairList links;
        double values[64] = {};
        pkg::RunFailure failure;
        // Marks the start of the export in a trace: the calls before it load the program.
        ::getppid();
        const bool ok = pkg::BatchComputePart(settings, 0, platform::Utf8ToWide(argv[3]),
                                              platform::Utf8ToWide(argv[4]), links, values,
                                              &failure);
        std::printf("%s %u\n", ok ? "ok" : "failed", static_cast<unsigned>(failure.message));
        return 0;
    }
    std::fprintf(stderr, "usage: %s part PATH | export PARTS PART CABINET\n", argv[0]);
    return 2;
}
