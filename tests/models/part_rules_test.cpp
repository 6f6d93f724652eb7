// The validity rules of the three families: one row per rule, each breaking one value of a
// default part, and the message it gives.
#include "models/part_rules.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include "models/parameter_table.h"
#include "models/part_loaders.h"
#include "models/pdevice/power_device.h"
#include "resources/string_ids.h"
#include "tests/models/refusal_corpus.h"

namespace {

namespace r = resources;
using namespace real_outlines;
using namespace refusal_corpus;
namespace pt = boost::property_tree;



TEST(PartRules, TheDefaultsOfEveryTypeHoldToEveryRule) {
    for (int type = 0; type < 10; ++type) {
        const auto part = pkg::MakeDefaultPackage(type);
        const pkg::RuleViolation broken = pkg::CheckPackageRules(*part);
        EXPECT_FALSE(broken) << pkg::kPackageTypeNames[type] << " message " << broken.message
                             << " name " << broken.name;
    }
}

TEST(PartRules, EachRuleGivesItsMessage) {
    for (const Row& row : Corpus()) {
        auto part = pkg::MakeDefaultPackage(row.type);
        row.change(*part);
        const pkg::RuleViolation broken = pkg::CheckPackageRules(*part);
        SCOPED_TRACE(std::string(pkg::kPackageTypeNames[row.type]) + " row for message " +
                     std::to_string(row.message) + " name " + std::to_string(row.name));
        EXPECT_EQ(broken.message, row.message);
        EXPECT_EQ(broken.name, row.name);
        EXPECT_EQ(broken.layer, row.layer);
        if (row.key == nullptr) {
            EXPECT_EQ(broken.literal, row.literal);
        } else {
            const auto facts = pkg::ReadRangeViolation(broken);
            ASSERT_TRUE(facts);
            EXPECT_EQ(facts->key, row.key);
        }
    }
}

// The part after a user typed `value` for `key` into its part file, or null when it no
// longer reads.
std::shared_ptr<pkg::SemiconductorPackage> Typed(const pkg::SemiconductorPackage& part, int type,
                                                 const std::string& key, double value,
                                                 bool whole) {
    std::ostringstream out;
    EXPECT_TRUE(part.WritePartFile(out));
    std::istringstream in(out.str());
    pt::ptree doc;
    pt::read_xml(in, doc);
    if (!key.empty()) {
        doc.put(pt::ptree::path_type("ostl_trelvo." + key, '.'),
                whole ? std::to_string(static_cast<long long>(value)) : pkg::FormatReal(value));
    }
    std::ostringstream text;
    pt::write_xml(text, doc);
    auto typed = pkg::MakeDefaultPackage(type);
    std::istringstream back(text.str());
    return typed->ReadPartFile(back) ? typed : nullptr;
}

// Every refusal names the grid rows to change; where it gives a bound, that value typed in
// its row gets the part past the check that refused it.
TEST(PartRules, EveryRefusalNamesItsRowsAndItsBoundPasses) {
    int bounded = 0;
    for (const Row& row : Corpus()) {
        if (row.message == 0) continue;
        auto part = pkg::MakeDefaultPackage(row.type);
        row.change(*part);
        const pkg::RuleViolation broken = pkg::CheckPackageRules(*part);
        SCOPED_TRACE(std::string(pkg::kPackageTypeNames[row.type]) + " row for message " +
                     std::to_string(row.message));
        ASSERT_FALSE(broken.rows.empty());
        for (const pkg::ParameterRange* named : broken.rows) {
            EXPECT_TRUE(pkg::FindGridPlace(*named)) << named->key << " is in no grid";
        }
        if (broken.side == pkg::BoundSide::kNone) continue;
        const pkg::ParameterRange& first = *broken.rows.front();
        if (!std::isnan(broken.value)) {
            EXPECT_EQ(broken.side == pkg::BoundSide::kAtLeast, broken.bound > broken.value);
        }
        // A part that the file alone cannot hold (a derived length set by hand) is not typed.
        const auto saved = Typed(*part, row.type, "", 0, false);
        if (!saved || pkg::CheckPackageRules(*saved).message != row.message) continue;
        const bool whole = first.unit == pkg::ParameterUnit::kCount;
        std::string key = first.key;
        if (const std::size_t at = key.find("<i>"); at != std::string::npos) {
            key.replace(at, 3, std::to_string(broken.layer + 1));
        }
        const auto fixed = Typed(*part, row.type, key, broken.bound, whole);
        ASSERT_TRUE(fixed) << key << " = " << broken.bound;
        const pkg::RuleViolation after = pkg::CheckPackageRules(*fixed);
        EXPECT_FALSE(after.message == broken.message && after.name == broken.name &&
                     after.literal == broken.literal)
            << key << " = " << broken.bound << " still refused";
        ++bounded;
    }
    EXPECT_GT(bounded, 40);
}

// A mold typed as the sum of bump and chip is as high as they are, whatever the rounding
// of the sum: 17 of these 144 pairs add up a hair above the typed value.
TEST(PartRules, FlushBumpAndChipPairsPass) {
    const double bumps[] = {0.03, 0.04, 0.05, 0.06, 0.07, 0.075, 0.08, 0.09, 0.1, 0.11, 0.12, 0.15};
    const double chips[] = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.7};
    for (double bump : bumps) {
        for (double chip : chips) {
            auto part = pkg::MakeDefaultPackage(kFCBGA);
            BGA& b = B(part.get()[0]);
            b.bump.thickness = bump;
            b.chip.thickness = chip;
            b.mold.thickness = std::stod(std::to_string(bump + chip).substr(0, 5));
            const pkg::RuleViolation broken = pkg::CheckPackageRules(*part);
            EXPECT_FALSE(broken) << bump << " + " << chip << ": " << broken.message;
        }
    }
}

// Every row of a family's table has a part in the corpus that only it refuses: dropped,
// the part gets through it.
template <class Input>
void ExpectEveryRowNeeded(const std::vector<pkg::FactRule<Input>>& table,
                          const std::function<bool(int)>& of_family,
                          const std::function<pkg::RuleViolation(pkg::SemiconductorPackage&,
                                                                 int skip)>& check) {
    for (size_t i = 0; i < table.size(); ++i) {
        bool needed = false;
        for (const Row& row : Corpus()) {
            if (!of_family(row.type) || row.message != table[i].message ||
                row.name != table[i].name) {
                continue;
            }
            auto part = pkg::MakeDefaultPackage(row.type);
            row.change(*part);
            const pkg::RuleViolation all = check(*part, -1);
            const pkg::RuleViolation without = check(*part, static_cast<int>(i));
            needed = needed || (all.message == row.message && all.name == row.name &&
                                !(without.message == row.message && without.name == row.name));
        }
        EXPECT_TRUE(needed) << "row " << i << " message " << table[i].message;
    }
}

TEST(PartRules, EveryRowOfEveryTableIsNeeded) {
    using pkg::bga::BGA;
    using pkg::pdevice::PowerDevice;
    ExpectEveryRowNeeded(pkg::QFPRuleRows(), [](int t) { return t == kQFP || t == kSOP; },
                         [](pkg::SemiconductorPackage& p, int skip) {
                             const QFP& q = Q(p);
                             return pkg::CheckRuleRows(
                                 pkg::QFPRuleRows(),
                                 {q.mold, q.lead, q.outer_lead, q.chip, q.die_pad, q.bonded_part,
                                  q.inner_lead, q.wire, q.suspension_lead, q.composition,
                                  !q.IsSOP()},
                                 skip);
                         });
    ExpectEveryRowNeeded(pkg::BGARuleRows(), [](int t) { return t == kPBGA || t == kFCBGA; },
                         [](pkg::SemiconductorPackage& p, int skip) {
                             const BGA& b = B(p);
                             return pkg::CheckRuleRows(
                                 pkg::BGARuleRows(),
                                 {b.mold, b.chip, b.bonded_part, b.bump, b.wire, b.board, b.via,
                                  b.solder_ball, b.composition, b.IsFCBGA()},
                                 skip);
                         });
    ExpectEveryRowNeeded(pkg::PowerDeviceRuleRows(), [](int t) { return t >= kTO220; },
                         [](pkg::SemiconductorPackage& p, int skip) {
                             const PowerDevice& d = D(p);
                             return pkg::CheckRuleRows(
                                 pkg::PowerDeviceRuleRows(),
                                 {d.inner_shape_param, d.outer_shape_param, d.chip, d.bond,
                                  d.property, d.composition, d.TypeName()},
                                 skip);
                         });
}

}  // namespace
