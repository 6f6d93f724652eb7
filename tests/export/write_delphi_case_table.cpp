// Prints one of the manual's tables of DELPHI boundary cases (leaded or bga) in English (eng)
// or Japanese (jpn), for scripts/delphi-case-table to write between its markers.
#include <cstdio>
#include <cstring>

#include "tests/export/delphi_case_table_html.h"

int main(int argc, char** argv) {
    const bool known_table = argc == 3 && (std::strcmp(argv[1], "leaded") == 0 ||
                                           std::strcmp(argv[1], "bga") == 0);
    if (!known_table || (std::strcmp(argv[2], "eng") != 0 && std::strcmp(argv[2], "jpn") != 0)) {
        std::fprintf(stderr, "usage: write_delphi_case_table leaded|bga eng|jpn\n");
        return 2;
    }
    using delphi_case_table_html::Table;
    const Table table = std::strcmp(argv[1], "leaded") == 0 ? Table::kLeaded : Table::kBallGrid;
    std::fputs(delphi_case_table_html::TableHtml(table, std::strcmp(argv[2], "jpn") == 0).c_str(),
               stdout);
    return 0;
}
