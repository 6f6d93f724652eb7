// Prints the manual's table of parameter ranges in English (eng) or Japanese (jpn), for
// scripts/parameter-table to write between the markers of the manual's parts page.
#include <cstdio>
#include <cstring>

#include "resources/string_table.h"
#include "tests/models/parameter_table_html.h"

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "eng") != 0 && std::strcmp(argv[1], "jpn") != 0)) {
        std::fprintf(stderr, "usage: write_parameter_table eng|jpn\n");
        return 2;
    }
    const bool japanese = std::strcmp(argv[1], "jpn") == 0;
    std::fputs(parameter_table_html::TableHtml(japanese ? resources::kLanguageJapanese
                                                        : resources::kLanguageEnglish)
                   .c_str(),
               stdout);
    return 0;
}
