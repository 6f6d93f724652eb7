// Where the solids of a built model stand against each other: every row of the role tables
// decides a case of its own, and parts that break a physical fact are named by both solids.
#include "models/model_clearances.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "models/model_check.h"
#include "models/part_loaders.h"
#include "resources/string_ids.h"
#include "tests/models/real_outlines.h"

namespace {

namespace r = resources;
using pkg::Meeting;
using pkg::Role;
using namespace real_outlines;

// Two unit cubes side by side along x, the second `shift` mm from touching (negative:
// overlapping), the first standing on the board, the second at `z`.
pkg::Group Pair(Role a, Role b, double shift, double z = 0.0) {
    pkg::Group root(L"part");
    auto g = pkg::MakeGroup(L"g");
    g->AddCuboid("a", "m", pkg::Cuboid{0, 0, 0, 1, 1, 1}, a, 0);
    g->AddCuboid("b", "m", pkg::Cuboid{1 + shift, 0, z, 1, 1, 1}, b, 1);
    root.AddChild(g);
    return root;
}

std::uint32_t Check(const pkg::Group& root, std::vector<pkg::RoleMeeting> meetings,
                    std::vector<pkg::RoleSupport> supports = {}) {
    return pkg::CheckClearances(root, meetings.data(), meetings.size(), supports.data(),
                                supports.size())
        .message;
}

// A unit cube `b` at height z over a unit cube `a` on the board, moved along x by shift.
pkg::Group Stack(Role carrier, Role upper, double shift, double z) {
    pkg::Group root(L"part");
    auto g = pkg::MakeGroup(L"g");
    g->AddCuboid("b", "m", pkg::Cuboid{shift, 0, z, 1, 1, 1}, upper, 1);
    g->AddCuboid("a", "m", pkg::Cuboid{0, 0, 0, 1, 1, 1}, carrier, 0);
    root.AddChild(g);
    return root;
}

// Whether the cube `b` is refused for standing on nothing.
bool Unsupported(const pkg::Group& root, std::vector<pkg::RoleSupport> supports) {
    const pkg::RuleViolation v =
        pkg::CheckClearances(root, nullptr, 0, supports.data(), supports.size());
    return v.message == r::IDS_MODEL_SOLID_UNSUPPORTED && v.literal == L"g / b";
}

std::vector<pkg::RoleMeeting> AllMeetings() {
    return {pkg::kRoleMeetings, pkg::kRoleMeetings + pkg::kRoleMeetingCount};
}

TEST(Clearances, EveryMeetingRowDecidesItsPair) {
    for (std::size_t i = 0; i < pkg::kRoleMeetingCount; ++i) {
        const pkg::RoleMeeting row = pkg::kRoleMeetings[i];
        SCOPED_TRACE("row " + std::to_string(i));
        std::vector<pkg::RoleMeeting> without = AllMeetings();
        without.erase(without.begin() + static_cast<long>(i));
        if (row.meeting == Meeting::kApart) {
            // Touching is refused by the row alone; a gap passes.
            EXPECT_EQ(Check(Pair(row.a, row.b, 0.0), AllMeetings()), r::IDS_MODEL_SOLIDS_TOUCH);
            EXPECT_EQ(Check(Pair(row.b, row.a, 0.0), AllMeetings()), r::IDS_MODEL_SOLIDS_TOUCH);
            EXPECT_EQ(Check(Pair(row.a, row.b, 0.0), without), 0u);
            EXPECT_EQ(Check(Pair(row.a, row.b, 0.01), AllMeetings()), 0u);
        } else {
            ASSERT_EQ(row.meeting, Meeting::kFree);
            EXPECT_EQ(Check(Pair(row.a, row.b, -0.5), AllMeetings()), 0u);
            EXPECT_EQ(Check(Pair(row.a, row.b, -0.5), without), r::IDS_MODEL_SOLIDS_OVERLAP);
        }
    }
    // Unlisted solids may touch and never overlap; a matrix holds anything; the blocks of
    // one piece meet freely.
    EXPECT_EQ(Check(Pair(Role::kChip, Role::kDiePad, 0.0), AllMeetings()), 0u);
    EXPECT_EQ(Check(Pair(Role::kChip, Role::kDiePad, -1e-6), AllMeetings()),
              r::IDS_MODEL_SOLIDS_OVERLAP);
    EXPECT_EQ(Check(Pair(Role::kChip, Role::kDiePad, -1e-10), AllMeetings()), 0u);
    EXPECT_EQ(Check(Pair(Role::kMold, Role::kChip, -0.5), AllMeetings()), 0u);
    pkg::Group piece = Pair(Role::kLead, Role::kLead, -0.5);
    piece.children[0]->cuboids[1].unit = 0;
    EXPECT_EQ(Check(piece, AllMeetings()), 0u);
}

// What the package's solids are: separate conductors keep a gap, wire regions end on their
// leads, and the die stack stands on what carries it.
TEST(Clearances, ConductorsKeepTheirGapsAndDiesStandOnTheirCarriers) {
    const std::pair<Role, Role> apart[] = {
        {Role::kLead, Role::kLead},           {Role::kLead, Role::kPlateLead},
        {Role::kLead, Role::kChip},           {Role::kPlateLead, Role::kChip},
        {Role::kLead, Role::kPlate},          {Role::kLead, Role::kDiePad},
        {Role::kInnerLead, Role::kInnerLead}, {Role::kInnerLead, Role::kDiePad},
        {Role::kInnerLead, Role::kChip},      {Role::kInnerLead, Role::kSuspensionLead},
        {Role::kBall, Role::kBall}};
    for (const auto& [a, b] : apart) {
        EXPECT_EQ(Check(Pair(a, b, 0.0), AllMeetings()), r::IDS_MODEL_SOLIDS_TOUCH)
            << static_cast<int>(a) << " " << static_cast<int>(b);
    }
    for (Role lead : {Role::kLead, Role::kInnerLead}) {
        EXPECT_EQ(Check(Pair(Role::kWire, lead, -0.5), AllMeetings()), 0u);
    }
    // A plate lead is part of its plate; a die attach and a chip may share a face.
    EXPECT_EQ(Check(Pair(Role::kPlateLead, Role::kPlate, 0.0), AllMeetings()), 0u);
    EXPECT_EQ(Check(Pair(Role::kDieAttach, Role::kChip, 0.0), AllMeetings()), 0u);

    const std::vector<pkg::RoleSupport> all(pkg::kRoleSupports,
                                            pkg::kRoleSupports + pkg::kRoleSupportCount);
    const std::pair<Role, std::vector<Role>> stands[] = {
        {Role::kChip,
         {Role::kDieAttach, Role::kDiePad, Role::kPlate, Role::kBumps, Role::kSubstrate}},
        {Role::kDieAttach, {Role::kDiePad, Role::kPlate, Role::kSubstrate}},
        {Role::kBumps, {Role::kSubstrate}}};
    for (const auto& [upper, carriers] : stands) {
        EXPECT_TRUE(Unsupported(Stack(Role::kMold, upper, 0.0, 1.0), all));
        for (Role carrier : carriers) {
            EXPECT_FALSE(Unsupported(Stack(carrier, upper, 0.5, 1.0), all));
        }
    }
}

TEST(Clearances, EverySupportRowAndCarrierDecides) {
    const std::vector<pkg::RoleSupport> all(pkg::kRoleSupports,
                                            pkg::kRoleSupports + pkg::kRoleSupportCount);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Role upper = all[i].upper;
        SCOPED_TRACE("row " + std::to_string(i));
        // Lifted off its carrier: refused by the row, passed without it. Beside it at its
        // top's height, meeting it along an edge only: carried by nothing either.
        const pkg::Group lifted = Stack(all[i].carriers[0], upper, 0.0, 1.001);
        EXPECT_TRUE(Unsupported(lifted, all));
        EXPECT_TRUE(Unsupported(Stack(all[i].carriers[0], upper, 1.0, 1.0), all));
        std::vector<pkg::RoleSupport> without = all;
        without.erase(without.begin() + static_cast<long>(i));
        EXPECT_FALSE(Unsupported(lifted, without));
        for (int k = 0; k < 5 && all[i].carriers[k] != Role::kNone; ++k) {
            // Standing on the carrier's top, overhanging it by half: carried, and by it alone.
            const pkg::Group on = Stack(all[i].carriers[k], upper, 0.5, 1.0);
            EXPECT_FALSE(Unsupported(on, all));
            std::vector<pkg::RoleSupport> short_of_one = all;
            short_of_one[i].carriers[k] = Role::kAirRegion;
            EXPECT_TRUE(Unsupported(on, short_of_one));
        }
    }
}

struct Fault {
    int type;
    std::function<void(pkg::SemiconductorPackage&)> change;
    std::uint32_t message;
    std::wstring literal;
};

// Parts no package is made like, built as they stand and checked from their blocks.
TEST(Clearances, BuiltPartsThatBreakAFactNameBothSolids) {
    const Fault faults[] = {
        // Leads as wide as their pitch.
        {kQFP, [](auto& p) { Q(p).lead.width = Q(p).lead.pitch; }, r::IDS_MODEL_SOLIDS_TOUCH,
         L"outer_lead_group / outer_lead(0) and outer_lead_group / outer_lead(3)"},
        // A TO-220's centre lead run low and long, through its chip.
        {kTO220,
         [](auto& p) {
             O(p).A2 = 0.6;
             D(p).inner_shape_param.inner_lead = 4.5;
         },
         r::IDS_MODEL_SOLIDS_OVERLAP, L"chip_group / chip and lead_group / lead(1)"},
        // A D2PAK's lead arms inside its plate.
        {kTO263,
         [](auto& p) {
             O(p).Q = 3.0;
             D(p).inner_shape_param.inner_lead = 4.0;
         },
         r::IDS_MODEL_SOLIDS_OVERLAP, L"plate_group / plate(1) and lead_group / lead(0)"},
        // Rows as long as the mold's sides: the corner leads of adjacent sides meet.
        {kQFP,
         [](auto& p) {
             QFP& q = Q(p);
             q.lead.pitch = (q.mold.size.x - q.lead.width) / (q.lead.number_of_xmin_xmax_lead - 1);
         },
         r::IDS_MODEL_SOLIDS_TOUCH,
         L"outer_lead_group / outer_lead(2) and outer_lead_group / outer_lead(74)"},
        // A die over the inner leads' tips, at their level.
        {kQFP,
         [](auto& p) {
             QFP& q = Q(p);
             q.chip.size = {q.die_pad.size.x + 2.0 * q.inner_lead.offset + 0.4,
                            q.die_pad.size.y + 2.0 * q.inner_lead.offset + 0.4};
             q.die_pad.depress = q.lead.thickness / 2.0;
         },
         r::IDS_MODEL_SOLIDS_OVERLAP,
         L"bonded_part_group / bonded_part and inner_lead_group / inner_lead(0)"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(pkg::kPackageTypeNames[f.type]) + " " +
                     std::string(f.literal.begin(), f.literal.end()));
        const auto part = pkg::MakeDefaultPackage(f.type);
        f.change(*part);
        auto& model = dynamic_cast<pkg::DetailedModel&>(*part);
        ASSERT_EQ(model.Build(), 0);
        const pkg::RuleViolation fault = pkg::CheckBuiltModel(model);
        EXPECT_EQ(fault.message, f.message);
        EXPECT_EQ(fault.literal, f.literal);
        // The rules that guard the grid refuse it too.
        EXPECT_TRUE(pkg::CheckPackageRules(*part));
    }
}

// A block no builder gave a role, and a chip lifted off its attach.
TEST(Clearances, EverySolidOfAPackageHasARoleAndACarrier) {
    auto part = pkg::MakeDefaultPackage(kQFP);
    auto& model = dynamic_cast<pkg::DetailedModel&>(*part);
    ASSERT_EQ(model.Build(), 0);
    for (const auto& g : model.root.children) {
        if (g->name != L"chip_group") continue;
        g->cuboids[0].box.z += 0.001;
        EXPECT_EQ(pkg::CheckBuiltModel(model).message, r::IDS_MODEL_SOLID_UNSUPPORTED);
        EXPECT_EQ(pkg::CheckBuiltModel(model).literal, L"chip_group / chip");
        g->cuboids[0].box.z -= 0.001;
        g->cuboids[0].role = Role::kNone;
        EXPECT_EQ(pkg::CheckBuiltModel(model).message, r::IDS_MODEL_SOLID_NO_ROLE);
    }
}

}  // namespace
