// What a refusal says to the user: the grid's rows, never the model's own names.
#include "app/violation_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "models/detailed_model.h"
#include "models/model_check.h"
#include "models/parameter_table.h"
#include "models/part_loaders.h"
#include "resources/string_table.h"
#include "tests/models/refusal_corpus.h"

namespace {

using namespace refusal_corpus;

// Every refusal of the corpus, in both languages, names its first row as the grid shows it
// and no group, solid or part-file key of the model's ("lead_group / lead(1)",
// "inner_lead.offset"); one that gives a bound states it.
TEST(ViolationText, EveryRefusalSpeaksTheGridsWords) {
    const std::wregex internal(LR"(_group|[a-z_]+\([0-9]+\)|[a-z_]+\.[a-z_]+)");
    for (std::uint32_t language : {resources::kLanguageEnglish, resources::kLanguageJapanese}) {
        resources::SetThreadLanguage(language);
        for (const Row& row : Corpus()) {
            if (row.message == 0) continue;
            auto part = pkg::MakeDefaultPackage(row.type);
            row.change(*part);
            const pkg::RuleViolation broken = pkg::CheckPackageRules(*part);
            ASSERT_TRUE(broken);
            const std::wstring text = ViolationText(broken);
            SCOPED_TRACE(text);
            EXPECT_FALSE(std::regex_search(text, internal));
            ASSERT_FALSE(broken.rows.empty());
            EXPECT_NE(text.find(GridRowText(*broken.rows.front(), broken.layer)),
                      std::wstring::npos);
            if (broken.side != pkg::BoundSide::kNone) {
                const std::string bound = pkg::FormatBound(broken.bound);
                EXPECT_NE(text.find(std::wstring(bound.begin(), bound.end())), std::wstring::npos);
            }
        }
    }
    resources::SetThreadLanguage(resources::kLanguageEnglish);
}

// A material of a built model that no matter has names the grid's rows it is made from,
// not the model's material and group names: too many bumps under a flip chip.
TEST(ViolationText, AMaterialFaultNamesTheRowsItIsMadeFrom) {
    auto part = pkg::MakeDefaultPackage(kFCBGA);
    B(*part).bump.number = 10000;
    auto& model = dynamic_cast<pkg::DetailedModel&>(*part);
    ASSERT_EQ(model.Build(), 0);
    const pkg::RuleViolation fault = pkg::CheckBuiltModel(model);
    EXPECT_EQ(fault.literal, L"bump (bump_group)");
    EXPECT_EQ(ViolationText(fault),
              L"The model of the part is not sound: a material made from Bump > Number, Bump > "
              L"Diameter (mm) is no real material, or no mix of the materials it is made from.");
}

// A built model's fault names the rows that place its solids and the one value that clears
// them; the model's own names stay in the violation for a log.
TEST(ViolationText, AModelFaultNamesTheRowsThatPlaceItsSolids) {
    auto part = pkg::MakeDefaultPackage(kTO220);
    O(*part).A2 = 0.6;
    D(*part).inner_shape_param.inner_lead = 4.5;
    const pkg::RuleViolation broken = pkg::CheckPackageRules(*part);
    EXPECT_EQ(broken.literal, L"chip_group / chip and lead_group / lead(1)");
    EXPECT_EQ(ViolationText(broken),
              L"The model of the part is not sound: the solids that Inner shape parameter > "
              L"Offset, Chip > Size > X (mm), Chip > Size > Y (mm), Chip > Thickness (mm), Outer "
              L"shape parameter > b, Outer shape parameter > e, Outer shape parameter > L, Inner "
              L"shape parameter > Inner Lead place do not fit together. Inner shape parameter > "
              L"Offset is 1 mm; 2.51 mm or more passes this check.");
}

}  // namespace
