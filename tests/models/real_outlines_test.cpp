// Parts at the nominal dimensions of registered outlines hold to every validity rule, build
// into blocks of real size, export as Detail and Simple, and reach the solver in every
// compact kind their type offers: gridded, with every node of the registration on cells.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "export/export_runs.h"
#include "models/model_check.h"
#include "models/package_types.h"
#include "models/part_loaders.h"
#include "models/parameter_table.h"
#include "models/part_rules.h"
#include "platform/wide_string.h"
#include "tests/export/export_runs_util.h"
#include "tests/export/solver_grid_util.h"
#include "tests/models/real_outlines.h"

namespace {

using namespace real_outlines;
namespace fs = std::filesystem;
namespace sr = pkg::surf_register;

// Every block of the tree has a size and lies above the board.
void ExpectRealBlocks(const pkg::Group& group) {
    for (const auto& b : group.cuboids) {
        EXPECT_TRUE(b.box.dx > 0 && b.box.dy > 0 && b.box.dz > 0 && b.box.z >= 0) << b.part_name;
    }
    for (const auto& child : group.children) ExpectRealBlocks(*child);
}

// The part read back as `model`, built without and with air.
void ExpectBuilds(const pkg::SemiconductorPackage& part, pkg::SemiconductorPackage& model) {
    std::stringstream file;
    ASSERT_TRUE(part.WritePartFile(file));
    ASSERT_TRUE(model.ReadPartFile(file));
    auto& built = dynamic_cast<pkg::DetailedModel&>(model);
    ASSERT_EQ(built.Build(), 0);
    EXPECT_FALSE(built.root.children.empty());
    ExpectRealBlocks(built.root);
    ASSERT_EQ(built.BuildWithAir(), 0);
    ExpectRealBlocks(built.root);
}

std::string Said(const pkg::RunFailure& f) {
    return std::to_string(f.message) + " " + platform::WideToUtf8(f.literal);
}

// The compact computation up to the solver's input: the model as it builds it, checked,
// gridded, and each kind's nodes registered with cells under the junction and, for a
// network, under one surface at least (a surface without cells is adiabatic in the fit).
void ExpectReachesTheSolver(const std::wstring& part, const std::string& type,
                            const pkg::PackageType& offers) {
    const auto loaded = pkg::LoadDetailedModelByType(platform::Utf8ToWide(type), part);
    const auto model = std::dynamic_pointer_cast<pkg::DetailedModel>(loaded);
    ASSERT_TRUE(model);
    ASSERT_TRUE(pkg::PackageTypeMatchesModel(type, *model));
    const bool grid_array = pkg::IsPackageFamily(type, pkg::PackageFamily::kBGA);
    ASSERT_EQ(grid_array ? model->BuildWithAir() : model->Build(), 0);
    const pkg::RuleViolation fault = pkg::CheckBuiltModel(*model);
    ASSERT_FALSE(fault) << fault.message << " " << platform::WideToUtf8(fault.literal);
    solver_grid_test::SolverGrid grid;
    ASSERT_TRUE(solver_grid_test::GridAsComputed(*model, grid));

    const std::pair<pkg::ExportKind, std::uint32_t> kinds[] = {
        {pkg::kExportsTwoResistor, sr::kTwoResistorModel},
        {pkg::kExportsThreeResistor, sr::kThreeResistorModel},
        {pkg::kExportsDelphi, sr::kDelphiModel}};
    for (const auto& [kind, code] : kinds) {
        if (!offers.Exports(kind)) continue;
        SCOPED_TRACE("kind " + std::to_string(code));
        const auto registration = solver_grid_test::Register(code, type, model, grid);
        ASSERT_TRUE(registration && registration->HasRequiredGroups());
        bool surface = code != sr::kDelphiModel;
        for (const sr::NodeRegister& node : registration->BuildNodeList()) {
            if (code != sr::kDelphiModel || node.name == "J") {
                EXPECT_FALSE(node.i.empty()) << node.name << " has no cells";
            } else {
                surface = surface || !node.i.empty();
            }
        }
        EXPECT_TRUE(surface) << "no surface node has cells";
    }
}

using RealOutlines = export_runs_test::PartsFolder;

TEST_F(RealOutlines, HoldToTheRulesBuildExportAndReachTheSolver) {
    int n = 0;
    for (const Outline& outline : kOutlines) {
        SCOPED_TRACE(outline.name);
        const auto part = MakePart(outline);
        const pkg::RuleViolation broken = pkg::CheckPackageRules(*part);
        EXPECT_FALSE(broken) << "message " << broken.message << " name " << broken.name << " "
                             << platform::WideToUtf8(broken.literal);

        ExpectBuilds(*part, *pkg::MakeDefaultPackage(outline.type));
        if (outline.type == kQFP || outline.type == kSOP) {
            pkg::qfp::QFPSimplifiedModel simple(outline.type == kSOP);
            ExpectBuilds(*part, simple);
        } else if (outline.type == kPBGA || outline.type == kFCBGA) {
            pkg::bga::BGASimplifiedModel simple(outline.type == kFCBGA);
            ExpectBuilds(*part, simple);
        }

        const std::string type = pkg::kPackageTypeNames[outline.type];
        const fs::path path = parts_ / type / ("outline" + std::to_string(n++) + ".qvx");
        {
            std::ofstream out(path);
            ASSERT_TRUE(part->WritePartFile(out) && out.flush());
        }
        const std::wstring file = platform::PathToWide(path);
        const pkg::PackageType& offers = pkg::kPackageTypes[outline.type];
        pkg::RunFailure failure;
        EXPECT_TRUE(pkg::ExportDetailedModelByType(settings_, file, Cabinet("detail"), &failure))
            << "Detail: " << Said(failure);
        if (offers.Exports(pkg::kExportsSimple)) {
            EXPECT_TRUE(pkg::ExportSimplifiedModelByType(settings_, file, Cabinet("simple"),
                                                         &failure))
                << "Simple: " << Said(failure);
        }
        ExpectReachesTheSolver(file, type, offers);
    }
}

// The thinnest die, the finest wire and the finest pitches made pass the rules; a little
// beyond each, no part is made, and the refusal names that value. A bound of the table
// moved across either fails here.
TEST(EdgesOfWhatIsMade, LieInsideTheBoundsOfTheTable) {
    using Change = void (*)(pkg::SemiconductorPackage&);
    const struct {
        const char* outline;
        Change beyond;
        const char* key;
    } edges[] = {
        {"thin-die TFBGA-100 7x7 0.5", [](auto& p) { B(p).chip.thickness = 0.008; }, "chip.thickness"},
        {"thin-die TFBGA-100 7x7 0.5", [](auto& p) { B(p).wire.diameter = 0.008; }, "wire.diameter"},
        {"fine-pitch QFP-176 14x14 0.3", [](auto& p) { Q(p).lead.pitch = 0.15; }, "lead.pitch"},
        {"FCCSP 4x4 0.3 mm pitch", [](auto& p) { B(p).solder_ball.pitch = 0.15; },
         "solder_ball.pitch"},
    };
    for (const auto& edge : edges) {
        SCOPED_TRACE(std::string(edge.outline) + " " + edge.key);
        const Outline* outline = Named(edge.outline);
        ASSERT_NE(outline, nullptr);
        const auto part = MakePart(*outline);
        const pkg::RuleViolation made = pkg::CheckPackageRules(*part);
        EXPECT_FALSE(made) << made.message << " " << platform::WideToUtf8(made.literal);
        edge.beyond(*part);
        const auto refused = pkg::ReadRangeViolation(pkg::CheckPackageRules(*part));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->key, edge.key);
        EXPECT_TRUE(refused->below);
    }
}

}  // namespace
