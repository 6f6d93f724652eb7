// The check of a built model: every default part passes in every build it has, and a value
// that puts a solid out of place, leaves it without size or mixes an impossible material
// is named with its group.
#include "models/model_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "models/bga/bga_simplified_model.h"
#include "models/part_loaders.h"
#include "models/pdevice/power_device.h"
#include "models/qfp/qfp_simplified_model.h"
#include "resources/string_ids.h"
#include "tests/models/real_outlines.h"

namespace {

namespace r = resources;
using pkg::bga::BGA;
using pkg::qfp::QFP;
using namespace real_outlines;

std::shared_ptr<pkg::DetailedModel> Model(const std::shared_ptr<pkg::SemiconductorPackage>& p) {
    return std::dynamic_pointer_cast<pkg::DetailedModel>(p);
}

// Both builds of a model pass, and the air block of a ball-grid array is the outline itself.
void ExpectSound(pkg::DetailedModel& model, const std::string& what) {
    ASSERT_EQ(model.Build(), 0);
    const pkg::RuleViolation built = pkg::CheckBuiltModel(model);
    EXPECT_FALSE(built) << what << ": " << built.message << " "
                        << std::string(built.literal.begin(), built.literal.end());
    ASSERT_EQ(model.BuildWithAir(), 0);
    const pkg::RuleViolation with_air = pkg::CheckBuiltModel(model);
    EXPECT_FALSE(with_air) << what << " with air: " << with_air.message;
}

TEST(ModelCheck, EveryDefaultPartIsSoundInEveryBuild) {
    for (int type = 0; type < pkg::kPackageTypeCount; ++type) {
        ExpectSound(*Model(pkg::MakeDefaultPackage(type)), pkg::kPackageTypeNames[type]);
    }
    for (bool fcbga : {false, true}) {
        pkg::bga::BGASimplifiedModel simple(fcbga);
        ExpectSound(simple, fcbga ? "simple FCBGA" : "simple PBGA");
    }
    for (bool sop : {false, true}) {
        pkg::qfp::QFPSimplifiedModel simple(sop);
        ExpectSound(simple, sop ? "simple SOP" : "simple QFP");
    }
}

// Outlines as their drawings give them: every build of each is sound.
TEST(ModelCheck, RealOutlinesAreSound) {
    for (const real_outlines::Outline& outline : real_outlines::kOutlines) {
        const auto part = real_outlines::MakePart(outline);
        ExpectSound(*Model(part), outline.name);
        if (const auto* q = dynamic_cast<const QFP*>(part.get())) {
            pkg::qfp::QFPSimplifiedModel simple(q->IsSOP());
            static_cast<QFP&>(simple) = *q;
            ExpectSound(simple, std::string("simple ") + outline.name);
        } else if (const auto* b = dynamic_cast<const BGA*>(part.get())) {
            pkg::bga::BGASimplifiedModel simple(b->IsFCBGA());
            static_cast<BGA&>(simple) = *b;
            ExpectSound(simple, std::string("simple ") + outline.name);
        }
    }
}

struct Fault {
    int type;
    std::function<void(pkg::SemiconductorPackage&)> change;
    std::uint32_t message;
    std::wstring literal;
};

TEST(ModelCheck, NamesTheGroupAndTheFact) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Fault faults[] = {
        // A chip thicker than the mold stands above the package.
        {kQFP, [](auto& p) { Q(p).chip.thickness = 5.0; }, r::IDS_MODEL_SOLID_OUTSIDE,
         L"chip_group / chip"},
        // A die pad pressed below the leads' level by more than it stands off the board.
        {kQFP, [](auto& p) { Q(p).die_pad.depress = 3.0; }, r::IDS_MODEL_SOLID_BELOW_BOARD,
         L"die_pad_group / die_pad"},
        // Inner leads that start beyond the mold edge: still within the outer leads' reach.
        {kQFP,
         [](auto& p) {
             QFP& q = Q(p);
             q.inner_lead.offset = (q.mold.size.x - q.die_pad.size.x) / 2.0 + 0.3;
         },
         r::IDS_MODEL_SOLID_OUTSIDE_MOLD, L"inner_lead_group / inner_lead(0)"},
        // The die pad takes the lead frame's thickness.
        {kSOP, [](auto& p) { Q(p).lead.thickness = 2.0; }, r::IDS_MODEL_SOLID_OUTSIDE,
         L"die_pad_group / die_pad"},
        {kTO220, [](auto& p) { D(p).chip.size.x = 50.0; }, r::IDS_MODEL_SOLID_OUTSIDE,
         L"bonded_part_group / bonded_part"},
        // A plate part inside the mold of negative length is built with no size at all.
        {kTO220, [](auto& p) { D(p).outer_shape_param.D2 = 1.0; }, r::IDS_MODEL_SOLID_NO_SIZE,
         L"plate_group / plate(1)"},
        {kSOT223, [](auto& p) { D(p).inner_shape_param.diepad_x = 50.0; },
         r::IDS_MODEL_SOLID_OUTSIDE, L"diepad_group / diepad"},
        {kPBGA, [](auto& p) { B(p).mold.thickness = 0.1; }, r::IDS_MODEL_SOLID_OUTSIDE,
         L"chip_group / chip"},
        // Within the board but out of the mold that holds them: a chip, its attach, wires.
        {kPBGA, [](auto& p) { B(p).composition.wire = false; B(p).chip.size.x = 20; },
         r::IDS_MODEL_SOLID_OUTSIDE_MOLD, L"chip_group / chip"},
        {kPBGA,
         [](auto& p) {
             B(p).composition = {true, false, false};
             B(p).chip.size.x = 20;
         },
         r::IDS_MODEL_SOLID_OUTSIDE_MOLD, L"bonded_part_group / bonded_part"},
        {kPBGA, [](auto& p) { B(p).wire.length.x = 7.5; }, r::IDS_MODEL_SOLID_OUTSIDE_MOLD,
         L"wire_left_right_group / wire_left_right(0)"},
        // More bump cross-section than the chip has area: conductivity above the solder's.
        {kFCBGA, [](auto& p) { B(p).bump.number = 10000; }, r::IDS_MODEL_MIXTURE_OUT_OF_RANGE,
         L"bump (bump_group)"},
        {kPBGA,
         [](auto& p) {
             B(p).wire.number = {1000, 1000};
         },
         r::IDS_MODEL_MIXTURE_OUT_OF_RANGE, L"wire(left_right) (wire_left_right_group)"},
        {kPBGA, [](auto& p) { B(p).board.ratio_of_wiring[1] = 1.5; },
         r::IDS_MODEL_MIXTURE_OUT_OF_RANGE, L"board(wiring)(1) (board(wiring_layer))"},
        {kSOP, [nan](auto& p) { Q(p).mold.density = nan; }, r::IDS_MODEL_MATERIAL_VALUE,
         L"mold (mold_group)"},
        {kSOT223, [](auto& p) { D(p).property.diepad_specific_heat = -1.0; },
         r::IDS_MODEL_MATERIAL_VALUE, L"diepad (diepad_group)"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(pkg::kPackageTypeNames[f.type]) + " " +
                     std::string(f.literal.begin(), f.literal.end()));
        const auto part = pkg::MakeDefaultPackage(f.type);
        f.change(*part);
        pkg::DetailedModel& model = *Model(part);
        ASSERT_EQ(model.Build(), 0);
        const pkg::RuleViolation fault = pkg::CheckBuiltModel(model);
        EXPECT_EQ(fault.message, f.message);
        EXPECT_EQ(fault.literal, f.literal);
        // The grid's rows that make or place the solids at fault, for the user's words.
        EXPECT_FALSE(fault.rows.empty());
    }
}

// What the mold holds stays in it: a chip, its attach or bumps, the die pad, wires, inner
// and suspension leads moved past the mold's side, still within the outline, are named.
TEST(ModelCheck, EverySolidTheMoldHoldsLiesInsideIt) {
    using pkg::Role;
    for (Role role : {Role::kChip, Role::kDieAttach, Role::kBumps, Role::kDiePad, Role::kWire,
                      Role::kInnerLead, Role::kSuspensionLead}) {
        SCOPED_TRACE(static_cast<int>(role));
        bool moved = false;
        for (int type : {kQFP, kFCBGA}) {
            const auto model = Model(pkg::MakeDefaultPackage(type));
            ASSERT_EQ(model->Build(), 0);
            double mold_right = 0.0;
            for (const auto& g : model->root.children) {
                for (const auto& b : g->cuboids) {
                    if (b.role == Role::kMold) mold_right = b.box.x + b.box.dx;
                }
            }
            std::wstring name;
            for (const auto& g : model->root.children) {
                for (auto& b : g->cuboids) {
                    if (!name.empty() || b.role != role) continue;
                    b.box.x = mold_right + 0.5 - b.box.dx;
                    name = g->name + L" / " + std::wstring(b.part_name.begin(), b.part_name.end());
                }
                for (auto& p : g->prisms) {
                    if (!name.empty() || p.role != role) continue;
                    double right = p.prism.corner[0].x;
                    for (const auto& c : p.prism.corner) right = std::max(right, c.x);
                    for (auto& c : p.prism.corner) c.x += mold_right + 0.5 - right;
                    name = g->name + L" / " + std::wstring(p.part_name.begin(), p.part_name.end());
                }
            }
            if (name.empty()) continue;
            const pkg::RuleViolation fault = pkg::CheckBuiltModel(*model);
            EXPECT_EQ(fault.message, r::IDS_MODEL_SOLID_OUTSIDE_MOLD);
            EXPECT_EQ(fault.literal, name);
            moved = true;
            break;
        }
        EXPECT_TRUE(moved);
    }
}

// Whatever its material is called, a solid of a mixed role conducts no better than the best
// of what it is mixed from: wires in mold, bumps in underfill, copper in the substrate, vias,
// balls and outer leads in air, inner leads in mold.
TEST(ModelCheck, EveryMixedRoleStaysBetweenItsConstituents) {
    using pkg::Role;
    const auto detailed = [](int type) { return Model(pkg::MakeDefaultPackage(type)); };
    const auto with_vias = [] {
        auto model = Model(pkg::MakeDefaultPackage(kPBGA));
        dynamic_cast<BGA&>(*model).composition.via = true;
        return model;
    };
    const struct {
        std::function<std::shared_ptr<pkg::DetailedModel>()> make;
        Role role;
    } mixed[] = {
        {[&] { return detailed(kFCBGA); }, Role::kBumps},
        {[&] { return detailed(kPBGA); }, Role::kWire},
        {[&] { return detailed(kPBGA); }, Role::kSubstrate},
        {with_vias, Role::kVias},
        {[] { return std::make_shared<pkg::bga::BGASimplifiedModel>(false); }, Role::kBall},
        {[&] { return detailed(kQFP); }, Role::kWire},
        {[] { return std::make_shared<pkg::qfp::QFPSimplifiedModel>(false); }, Role::kInnerLead},
        {[] { return std::make_shared<pkg::qfp::QFPSimplifiedModel>(true); }, Role::kLead},
    };
    for (const auto& m : mixed) {
        const auto model = m.make();
        ASSERT_EQ(model->Build(), 0);
        std::string material;
        for (const auto& g : model->root.children) {
            for (const auto& b : g->cuboids) {
                if (material.empty() && b.role == m.role) material = b.property_name;
            }
            for (auto& p : g->prisms) {
                if (material.empty() && p.role == m.role) material = p.property_name;
            }
        }
        SCOPED_TRACE(material);
        ASSERT_FALSE(material.empty());
        for (const auto& g : model->root.children) {
            for (auto& b : g->cuboids) {
                if (b.property_name == material) b.property_name = "renamed";
            }
            for (auto& p : g->prisms) {
                if (p.property_name == material) p.property_name = "renamed";
            }
        }
        for (pkg::Property& p : model->properties) {
            if (p.name != material) continue;
            p.name = "renamed";
            p.conductivity = p.conductivity_x = p.conductivity_y = p.conductivity_z = 1e5;
        }
        const pkg::RuleViolation fault = pkg::CheckBuiltModel(*model);
        EXPECT_EQ(fault.message, r::IDS_MODEL_MIXTURE_OUT_OF_RANGE);
        EXPECT_EQ(fault.literal.rfind(L"renamed (", 0), 0u);
    }
}

// The simplified models' effective materials are mixtures too: too many leads in a row
// make the leads-in-air block conduct better than the leads.
TEST(ModelCheck, SimplifiedMixturesStayBetweenTheirMaterials) {
    pkg::qfp::QFPSimplifiedModel qfp(false);
    qfp.lead.pitch = qfp.lead.width / 2.0;
    ASSERT_EQ(qfp.Build(), 0);
    EXPECT_EQ(pkg::CheckBuiltModel(qfp).message, r::IDS_MODEL_MIXTURE_OUT_OF_RANGE);
    pkg::bga::BGASimplifiedModel bga(false);
    bga.solder_ball.diameter = 3.0 * bga.solder_ball.pitch;
    ASSERT_EQ(bga.Build(), 0);
    EXPECT_EQ(pkg::CheckBuiltModel(bga).literal, L"solder_ball (solder_ball)");
}

}  // namespace
