#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/export/delphi_case_table_html.h"

namespace {

using delphi_case_table_html::Table;

std::string ReadPage(const char* language) {
    std::ifstream in(std::string(ZENTRIK_SOURCE_DIR) + "/resources/manual/" + language +
                     "/cases.html");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The case numbers the export row, the resistance dialog and the list file name can be
// looked up in the manual: its two tables are the ones the solver input is written from, in
// both languages; after a change of a table, scripts/delphi-case-table writes them anew.
TEST(DelphiCaseTableManual, BothManualsHoldTheProgramsTables) {
    for (const char* folder : {"eng", "jpn"}) {
        const std::string page = ReadPage(folder);
        for (Table table : {Table::kLeaded, Table::kBallGrid}) {
            const std::string marker = delphi_case_table_html::MarkerName(table);
            const std::string shown = delphi_case_table_html::TableInPage(page, marker);
            ASSERT_FALSE(shown.empty()) << folder << ": no " << marker << " markers";
            EXPECT_EQ(shown, delphi_case_table_html::TableHtml(table, std::string(folder) == "jpn"))
                << folder << ": run scripts/delphi-case-table";
        }
    }
}

}  // namespace
