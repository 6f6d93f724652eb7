#include "models/parameter_table.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include "models/package_types.h"
#include "models/part_loaders.h"
#include "resources/string_ids.h"
#include "tests/models/real_outlines.h"

namespace {

namespace pt = boost::property_tree;
namespace r = resources;
using pkg::ParameterFamily;
using real_outlines::B;
using real_outlines::D;
using real_outlines::O;
using real_outlines::Q;

ParameterFamily FamilyOf(int index) {
    switch (pkg::kPackageTypes[index].family) {
        case pkg::PackageFamily::kBGA: return ParameterFamily::kBGA;
        case pkg::PackageFamily::kQFP: return ParameterFamily::kQFP;
        default: return ParameterFamily::kPowerDevice;
    }
}

// The default part of a type with everything optional in use, so that its file and its
// checks hold every field: eight layers, vias, outer and centre balls, die attach.
std::shared_ptr<pkg::SemiconductorPackage> FullPart(int index) {
    auto part = pkg::MakeDefaultPackage(index);
    if (auto* b = dynamic_cast<pkg::bga::BGA*>(part.get())) {
        b->board.number_of_layer = 8;
        b->board.thick_of_boardlayer.fill(0.1);
        b->composition.via = true;
        b->composition.bonded_part = true;
        b->solder_ball.layout = 2;
    }
    return part;
}

std::string FileOf(const pkg::SemiconductorPackage& part) {
    std::ostringstream out;
    EXPECT_TRUE(part.WritePartFile(out));
    return out.str();
}

pt::ptree Parse(const std::string& text) {
    std::istringstream in(text);
    pt::ptree doc;
    pt::read_xml(in, doc);
    return doc;
}

// The leaf elements below the root as key paths and texts, without "version" and "type".
void Leaves(const pt::ptree& node, const std::string& prefix,
            std::vector<std::pair<std::string, std::string>>& out) {
    for (const auto& [name, child] : node) {
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        if (key == "version" || key == "type") continue;
        if (child.empty()) {
            out.emplace_back(key, child.data());
        } else {
            Leaves(child, key, out);
        }
    }
}

double Number(const std::string& text) {
    if (text == "true") return 1.0;
    if (text == "false") return 0.0;
    double value = 0.0;
    EXPECT_TRUE(pkg::ParseReal(text, value)) << text;
    return value;
}

// The value the checks see for `key`; null when they see none.
const pkg::ParameterValue* Find(const std::vector<pkg::ParameterValue>& values,
                                const std::string& key) {
    for (const auto& v : values) {
        if (v.key == key) return &v;
    }
    return nullptr;
}

std::string KeyOf(const pkg::ParameterRange& row) {
    std::string key = row.key;
    const std::size_t at = key.find("<i>");
    if (at != std::string::npos) key.replace(at, 3, "1");
    return key;
}

// Every element a part file holds, in every family, has its row, and the checks read the
// very value the file holds under that key; no row is left that no file holds.
TEST(ParameterTable, EveryFieldAPartFileHoldsHasARowAndIsChecked) {
    std::set<const pkg::ParameterRange*> met;
    for (int index = 0; index < pkg::kPackageTypeCount; ++index) {
        SCOPED_TRACE(pkg::kPackageTypeNames[index]);
        const auto part = FullPart(index);
        const auto values = pkg::PackageParameterValues(*part);
        std::vector<std::pair<std::string, std::string>> leaves;
        Leaves(Parse(FileOf(*part)).get_child("ostl_trelvo"), "", leaves);
        ASSERT_GT(leaves.size(), 40u);
        for (const auto& [key, text] : leaves) {
            const pkg::ParameterRange* row =
                pkg::FindParameterRange(FamilyOf(index), key, pkg::kPackageTypeNames[index]);
            EXPECT_NE(row, nullptr) << "no row for " << key;
            const pkg::ParameterValue* value = Find(values, key);
            ASSERT_NE(value, nullptr) << key << " is not checked";
            EXPECT_EQ(value->row, row) << key;
            EXPECT_EQ(value->value, Number(text)) << key;
            met.insert(row);
        }
    }
    for (const pkg::ParameterRange& row : pkg::ParameterTable()) {
        if (row.family == ParameterFamily::kSettings) continue;
        EXPECT_TRUE(met.count(&row)) << row.key << " is in no part file";
    }
}

// Each bound of each row holds a part at the bound and refuses one just outside it, naming
// the parameter, through the part file a user would write.
TEST(ParameterTable, EachBoundRefusesJustOutsideAndAcceptsTheBoundItself) {
    int tried = 0;
    for (const pkg::ParameterRange& row : pkg::ParameterTable()) {
        if (row.family == ParameterFamily::kSettings || row.derived ||
            row.unit == pkg::ParameterUnit::kSwitch) {
            continue;
        }
        const std::string key = KeyOf(row);
        // The first type that uses the value; outline letters no device uses have none.
        int index = -1;
        for (int i = 0; i < pkg::kPackageTypeCount && index < 0; ++i) {
            if (FamilyOf(i) != row.family) continue;
            if (!row.type_name.empty() && row.type_name != pkg::kPackageTypeNames[i]) continue;
            const auto values = pkg::PackageParameterValues(*FullPart(i));
            const pkg::ParameterValue* v = Find(values, key);
            if (v != nullptr && v->used && v->row == &row) index = i;
        }
        if (index < 0) continue;
        SCOPED_TRACE(key);
        const bool whole = row.unit == pkg::ParameterUnit::kCount ||
                           row.unit == pkg::ParameterUnit::kChoice;
        const double step = whole ? 1.0 : std::max(1e-9, row.least * 1e-6);
        const double above = whole ? row.largest + 1.0 : row.largest * (1.0 + 1e-6);
        const std::pair<double, bool> cases[] = {
            {row.least, true}, {row.largest, true}, {row.least - step, false}, {above, false}};
        for (const auto& [value, accepted] : cases) {
            pt::ptree doc = Parse(FileOf(*FullPart(index)));
            doc.put(pt::ptree::path_type("ostl_trelvo." + key, '.'),
                    whole ? std::to_string(static_cast<long long>(value)) : pkg::FormatReal(value));
            std::ostringstream text;
            pt::write_xml(text, doc);
            auto part = pkg::MakeDefaultPackage(index);
            std::istringstream in(text.str());
            // The reader itself refuses a layer count its tables cannot hold.
            if (!part->ReadPartFile(in)) {
                EXPECT_FALSE(accepted) << value << " unreadable";
                continue;
            }
            const pkg::RuleViolation broken = pkg::CheckParameterRanges(*part);
            if (accepted) {
                EXPECT_FALSE(broken) << value << " refused";
                continue;
            }
            ASSERT_TRUE(broken) << value << " accepted";
            if (const auto facts = pkg::ReadRangeViolation(broken)) {
                EXPECT_EQ(facts->key, key);
                EXPECT_EQ(facts->row, &row);
                EXPECT_EQ(facts->below, value < row.least);
                EXPECT_EQ(facts->value, value);
            } else if (row.unit == pkg::ParameterUnit::kChoice) {
                EXPECT_EQ(broken.message, r::IDS_RULE_LISTED_CHOICE);
                EXPECT_EQ(broken.name, row.name);
            } else {
                // A count of 0 is no part: the rules' own "greater than 0".
                EXPECT_EQ(broken.message, r::IDS_SPECIFY_GREATER_THAN_ZERO);
                EXPECT_EQ(broken.name, row.name);
                EXPECT_LE(value, 0.0);
            }
        }
        ++tried;
    }
    EXPECT_GT(tried, 150);
}

// Whatever a row's own bounds, no row takes what no package is made of: a length of 0.1 um
// or of a metre, a solid conducting less than aerogel or more than diamond, lighter than
// aerogel or denser than osmium, a specific heat no solid has, a negative heat or 100 kW,
// ten million of anything, a share outside 0 to 1, a choice off every list, a mesh finer
// than a ten-thousandth or coarser than a thousand times the smallest part size.
TEST(ParameterTable, NoRowTakesWhatNoPackageIsMadeOf) {
    using U = pkg::ParameterUnit;
    const struct {
        U unit;
        double low, high;
    } impossible[] = {
        {U::kMillimetre, 1e-4, 1000}, {U::kConductivity, 1e-3, 1e4}, {U::kDensity, 1e-2, 1e5},
        {U::kSpecificHeat, 10, 1e5},  {U::kWatt, -1e-3, 1e5},        {U::kCount, 0, 1e7},
        {U::kFraction, -0.01, 1.01},  {U::kChoice, -1, 4},           {U::kMeshFactor, 1e-4, 1e3},
    };
    int rows = 0;
    for (const pkg::ParameterRange& row : pkg::ParameterTable()) {
        if (row.derived || row.unit == U::kSwitch) continue;
        for (const auto& kind : impossible) {
            if (kind.unit != row.unit) continue;
            ++rows;
            // A shift either way (the SOT-223's offset) is bounded by its size both ways.
            for (double value : {row.least < 0.0 ? -kind.high : kind.low, kind.high}) {
                EXPECT_TRUE(pkg::CheckParameterValue({&row, row.key, -1, value, true}))
                    << row.key << " takes " << value;
            }
        }
    }
    EXPECT_EQ(rows, static_cast<int>(std::count_if(
                        pkg::ParameterTable().begin(), pkg::ParameterTable().end(),
                        [](const auto& row) { return !row.derived && row.unit != U::kSwitch; })));
}

// Real outlines at the edge of what is made and every type's defaults lie within; the
// impossible values of thin films, weightless solids and a megawatt chip do not.
TEST(ParameterTable, RealPartsPassAndImpossibleValuesAreNamed) {
    for (const auto& outline : real_outlines::kOutlines) {
        EXPECT_FALSE(pkg::CheckParameterRanges(*real_outlines::MakePart(outline))) << outline.name;
    }
    for (int index = 0; index < pkg::kPackageTypeCount; ++index) {
        EXPECT_FALSE(pkg::CheckParameterRanges(*pkg::MakeDefaultPackage(index))) << index;
    }
    using Set = void (*)(pkg::SemiconductorPackage&);
    const struct {
        int type;
        Set set;
        const char* key;
    } impossible[] = {
        {real_outlines::kFCBGA, [](auto& p) { B(p).chip.thickness = 0.0005; }, "chip.thickness"},
        {real_outlines::kQFP, [](auto& p) { Q(p).lead.thickness = 0.0005; }, "lead.thickness"},
        {real_outlines::kTO263, [](auto& p) { O(p).c2 = 0.0005; }, "outer_shape_param.c2"},
        {real_outlines::kPBGA, [](auto& p) { B(p).wire.diameter = 0.0005; }, "wire.diameter"},
        {real_outlines::kPBGA, [](auto& p) { B(p).board.thick_of_boardlayer[0] = 0.0001; },
         "board.thick_of_boardlayer.layer_1"},
        {real_outlines::kTO220, [](auto& p) { D(p).bond.thickness = 1e-7; }, "bond.thickness"},
        {real_outlines::kSOP, [](auto& p) { Q(p).mold.density = 1e9; }, "mold.density"},
        {real_outlines::kSOT89, [](auto& p) { D(p).chip.specific_heat = 1e-9; },
         "chip.specific_heat"},
        {real_outlines::kQFP,
         [](auto& p) {
             Q(p).chip.size = {1, 1};
             Q(p).chip.rate_of_heating = 1e6;
         },
         "chip.rate_of_heating"},
    };
    for (const auto& c : impossible) {
        auto part = pkg::MakeDefaultPackage(c.type);
        c.set(*part);
        const auto facts = pkg::ReadRangeViolation(pkg::CheckParameterRanges(*part));
        ASSERT_TRUE(facts) << c.key;
        EXPECT_EQ(facts->key, c.key);
        EXPECT_TRUE(facts->below == (facts->value < facts->row->least)) << c.key;
    }
    // A 50 um die with a 2 mil wire is made.
    auto thin = pkg::MakeDefaultPackage(real_outlines::kQFP);
    Q(*thin).chip.thickness = 0.05;
    Q(*thin).wire.diameter = 0.0508;
    EXPECT_FALSE(pkg::CheckParameterRanges(*thin));
}

// The settings an export reads: each within its row, the fluid's conductivity within the
// materials' bounds, the threshold never above the standard length.
TEST(ParameterTable, SettingsByTheSameTable) {
    double standard[3] = {0.5, 0.5, 4.0};
    double threshold[3] = {0.1, 0.1, 0.1};
    EXPECT_FALSE(pkg::CheckSettingRanges(standard, threshold, 0.0256));
    const auto fluid = pkg::ReadRangeViolation(pkg::CheckSettingRanges(standard, threshold, 1e6));
    ASSERT_TRUE(fluid);
    EXPECT_EQ(fluid->key, "material_property.fluid_thermal_conductivity");
    EXPECT_EQ(fluid->row->largest,
              pkg::FindParameterRange(ParameterFamily::kQFP, "mold.thermal_conductivity")->largest);
    threshold[1] = 0.5;
    EXPECT_FALSE(pkg::CheckSettingRanges(standard, threshold, 0.0256)) << "equal passes";
    threshold[1] = 0.51;
    EXPECT_EQ(pkg::CheckSettingRanges(standard, threshold, 0.0256).message,
              r::IDS_MESH_THRESHOLD_ABOVE_STANDARD);
    threshold[1] = 0.1;
    threshold[2] = 0;
    const pkg::RuleViolation zero = pkg::CheckSettingRanges(standard, threshold, 0.0256);
    EXPECT_EQ(zero.message, r::IDS_SPECIFY_GREATER_THAN_ZERO);
    EXPECT_EQ(zero.name, r::IDS_NAME_THRESHOLD_Z);
}

// A loader refuses a part with an impossible value and says which; the editor's open keeps
// it so that the grid can put it right.
TEST(ParameterTable, LoadersRefuseOutOfRangeUnlessKeptForEditing) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("parameter_table_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto part = pkg::MakeDefaultPackage(real_outlines::kSOP);
    Q(*part).mold.density = 1e9;
    const std::filesystem::path path = folder / "dense.qvx";
    std::ofstream(path) << FileOf(*part);
    const std::wstring wide = path.wstring();

    EXPECT_EQ(pkg::LoadQFPDetailedModel(wide), nullptr);
    const auto facts = pkg::ReadRangeViolation(pkg::LastOutOfRangeValue());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->key, "mold.density");
    EXPECT_FALSE(facts->below);
    {
        const pkg::KeepOutOfRangeValues keep;
        const auto kept = pkg::LoadQFPDetailedModel(wide);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->mold.density, 1e9);
        EXPECT_FALSE(pkg::LastOutOfRangeValue());
    }
    EXPECT_EQ(pkg::LoadQFPDetailedModel(wide), nullptr) << "kept only while the scope lives";
    std::filesystem::remove_all(folder);
}

}  // namespace
