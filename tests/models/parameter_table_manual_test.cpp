#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "resources/string_table.h"
#include "tests/models/parameter_table_html.h"

namespace {

std::string ReadPage(const char* language) {
    std::ifstream in(std::string(ZENTRIK_SOURCE_DIR) + "/resources/manual/" + language +
                     "/parts.html");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual's table of parameter ranges is the program's own, in both languages; after a
// change of the table, scripts/parameter-table writes it anew.
TEST(ParameterTableManual, BothManualsHoldTheProgramsTable) {
    const struct {
        const char* folder;
        std::uint32_t language;
    } pages[] = {{"eng", resources::kLanguageEnglish}, {"jpn", resources::kLanguageJapanese}};
    for (const auto& page : pages) {
        const std::string table = parameter_table_html::TableInPage(ReadPage(page.folder));
        ASSERT_FALSE(table.empty()) << page.folder << ": no parameter-table markers";
        EXPECT_EQ(table, parameter_table_html::TableHtml(page.language))
            << page.folder << ": run scripts/parameter-table";
    }
}

}  // namespace
