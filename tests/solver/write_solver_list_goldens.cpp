// Writes the solver's golden list files (NAME.l from NAME.in) in the folder given as the only
// argument. Run through scripts/update-goldens after a deliberate change of the list file;
// the diff it leaves in the working tree is read by a person before it is committed.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/solver/run_list.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const char* name : {"two_resistor", "delphi"}) {
        const std::string base = std::string(argv[1]) + "/" + name;
        resist_model::RunOutput run;
        const std::string text = solver_test::ListOf(base + ".in", &run);
        if (run.status != 0 || text.empty()) {
            std::fprintf(stderr, "%s.in: solver status %d, nothing written\n", base.c_str(), run.status);
            return 1;
        }
        std::ofstream out(base + ".l", std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s.l\n", base.c_str());
            return 1;
        }
        std::printf("wrote %s.l\n", base.c_str());
    }
    return 0;
}
