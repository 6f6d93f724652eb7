#pragma once

// Parts that break one rule each, one row per refusal the rules and the model check give:
// the part-file family of each and the refusal it must give.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "models/part_rules.h"
#include "resources/string_ids.h"
#include "tests/models/real_outlines.h"

namespace refusal_corpus {

namespace r = resources;
using namespace real_outlines;

struct Row {
    int type;  // index into kPackageTypeNames
    std::function<void(pkg::SemiconductorPackage&)> change;
    std::uint32_t message;
    std::uint32_t name;
    int layer = -1;
    std::wstring literal = L"";
    // A value outside its range names its key; the violation's text holds the value too.
    const char* key = nullptr;
};

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline const std::uint32_t kPositive = r::IDS_SPECIFY_GREATER_THAN_ZERO;
inline const std::uint32_t kBelow = r::IDS_RANGE_BELOW;
inline const std::uint32_t kAbove = r::IDS_RANGE_ABOVE;

// Parts that break one rule each, and the refusal each gives.
inline const std::vector<Row>& Corpus() {
    static const std::vector<Row> rows = {
        // Zero, negative zero, NaN, too long, infinite conductivity: the table's ranges
        // come first.
        {kQFP, [](auto& p) { Q(p).mold.thickness = -0.0; }, kPositive, r::IDS_CHECK_MOLD_THICKNESS},
        {kQFP, [](auto& p) { Q(p).mold.thermal_conductivity = 0; }, kPositive,
         r::IDS_CHECK_MOLD_CONDUCTIVITY},
        {kQFP, [](auto& p) { Q(p).lead.width = std::nan(""); }, kPositive, r::IDS_CHECK_LEAD_WIDTH},
        {kSOP, [](auto& p) { Q(p).mold.thickness = 1e300; }, kAbove, r::IDS_CHECK_MOLD_THICKNESS,
         -1, L"", "mold.thickness"},
        {kQFP, [](auto& p) { Q(p).chip.thermal_conductivity = kInf; }, kAbove,
         r::IDS_CHECK_CHIP_CONDUCTIVITY, -1, L"", "chip.thermal_conductivity"},
        {kQFP, [](auto& p) { Q(p).lead.number_of_ymin_ymax_lead = 0; }, kPositive,
         r::IDS_CHECK_LEAD_COUNT_Y},
        // An SOP has no y-side leads, and switched-off parts are not looked at.
        {kSOP, [](auto& p) { Q(p).composition.wire = false; Q(p).wire.diameter = 0; }, 0, 0},
        // A small paddle under a larger chip is a common lead frame.
        {kQFP, [](auto& p) { Q(p).chip.size.x = 7.5; }, r::IDS_RULE_CHIP_IN_MOLD, 0},
        {kQFP, [](auto& p) { Q(p).die_pad.size.y = 7.5; }, r::IDS_RULE_DIE_PAD_IN_MOLD, 0},
        {kQFP, [](auto& p) { Q(p).lead.width = 0.6; }, r::IDS_RULE_LEAD_PITCH_GAP, 0},
        {kQFP, [](auto& p) { Q(p).lead.width = Q(p).lead.pitch; }, r::IDS_RULE_LEAD_PITCH_GAP, 0},
        {kSOP, [](auto& p) { Q(p).lead.number_of_xmin_xmax_lead = 23; }, r::IDS_RULE_LEADS_X_FIT, 0},
        {kQFP, [](auto& p) { Q(p).mold.size.x = 5.5; Q(p).die_pad.size.x = 4.4; },
         r::IDS_RULE_LEADS_Y_FIT, 0},
        // Ball grid arrays.
        {kPBGA, [](auto& p) { B(p).solder_ball.pitch = 0; }, kPositive, r::IDS_NAME_BALL_PITCH},
        {kPBGA, [](auto& p) { B(p).chip.thermal_conductivity = 0; }, kPositive,
         r::IDS_CHECK_CHIP_CONDUCTIVITY},
        {kPBGA, [](auto& p) { B(p).solder_ball.pitch = 0.4; }, r::IDS_RULE_BALL_PITCH_GAP, 0},
        {kPBGA, [](auto& p) { B(p).solder_ball.number_all.y = 22; }, r::IDS_RULE_BALLS_FIT, 0},
        {kPBGA, [](auto& p) { B(p).solder_ball.layout = 2; B(p).solder_ball.number_center.x = 15; },
         r::IDS_RULE_BALL_LINES, 0},
        {kPBGA, [](auto& p) { B(p).solder_ball.layout = 1; B(p).solder_ball.number_out.y = 0; },
         kPositive, r::IDS_NAME_OUTER_LINES_Y},
        {kPBGA, [](auto& p) { B(p).composition.via = true; B(p).via.pitch = 0.1; },
         r::IDS_RULE_VIA_PITCH_GAP, 0},
        {kPBGA, [](auto& p) { B(p).composition.via = true; B(p).via.number.x = 30; },
         r::IDS_RULE_VIAS_FIT, 0},
        {kPBGA, [](auto& p) { B(p).composition.via = true; B(p).via.thick_of_coat = 0.15; },
         r::IDS_RULE_VIA_COATING, 0},
        {kPBGA, [](auto& p) { B(p).mold.size.x = 22; }, r::IDS_RULE_MOLD_ON_BOARD, 0},
        {kFCBGA, [](auto& p) { B(p).chip.size.y = 20; B(p).mold.size.y = 19; },
         r::IDS_RULE_CHIP_IN_MOLD, 0},
        {kPBGA, [](auto& p) { B(p).board.land_size.x = 22; }, r::IDS_RULE_LAND_ON_BOARD, 0},
        {kPBGA, [](auto& p) { B(p).board.thick_of_wiringlayer[2] = 0; }, kPositive,
         r::IDS_NAME_WIRING_LAYER, 2},
        {kPBGA, [](auto& p) { B(p).board.ratio_of_wiring[0] = 1.5; }, kAbove,
         r::IDS_NAME_COPPER_COVERAGE, 0, L"", "board.ratio_of_wiring.layer_1"},
        {kPBGA, [](auto& p) { B(p).board.number_of_layer = 9; }, kAbove,
         r::IDS_NAME_WIRING_LAYERS, -1, L"", "board.number_of_layer"},
        // A part file of no layer can be saved but never read again.
        {kPBGA, [](auto& p) { B(p).board.number_of_layer = 0; }, kPositive,
         r::IDS_NAME_WIRING_LAYERS},
        // The layers past the count are not looked at.
        {kPBGA,
         [](auto& p) { B(p).board.number_of_layer = 2; B(p).board.thick_of_wiringlayer[2] = 0; },
         0, 0},
        {kPBGA, [](auto& p) { B(p).composition.wire = true; B(p).wire.length.x = 0; },
         r::IDS_WIRE_AREA_OVERLAPS_CHIP, 0},
        {kFCBGA, [](auto& p) { B(p).bump.number = 0; }, kPositive, r::IDS_NAME_BUMP_NUMBER},
        // Power devices: an outline symbol is named by itself.
        {kTO220, [](auto& p) { D(p).outer_shape_param.D = 0; }, kPositive, 0, -1, L"D"},
        {kTO220, [](auto& p) { D(p).property.plate_thermal_conductivity = -1; }, kPositive,
         r::IDS_NAME_PLATE_CONDUCTIVITY},
        {kSOT223, [](auto& p) { D(p).chip.size.x = D(p).inner_shape_param.diepad_x + 0.1; },
         r::IDS_RULE_CHIP_ON_DIE_PAD, 0},
        // Material values within what real materials have; none of the chip's heat is fine.
        {kQFP, [](auto& p) { Q(p).mold.thermal_conductivity = 1e4; }, kAbove,
         r::IDS_CHECK_MOLD_CONDUCTIVITY, -1, L"", "mold.thermal_conductivity"},
        {kTO220, [](auto& p) { D(p).property.lead_thermal_conductivity = 1e-4; }, kBelow,
         r::IDS_CHECK_LEAD_CONDUCTIVITY, -1, L"", "property.lead_thermal_conductivity"},
        // From aerogel to diamond, both bounds included.
        {kQFP, [](auto& p) { Q(p).mold.thermal_conductivity = 0.026; }, 0, 0},
        {kQFP, [](auto& p) { Q(p).chip.thermal_conductivity = 2000; }, 0, 0},
        {kPBGA, [](auto& p) { B(p).board.thermal_conductivity_board = 0.005; }, 0, 0},
        {kPBGA, [](auto& p) { B(p).solder_ball.thermal_conductivity = 3000; }, 0, 0},
        {kPBGA,
         [](auto& p) { B(p).board.thermal_conductivity_board = std::nextafter(0.005, 0.0); },
         kBelow, r::IDS_NAME_BOARD_CONDUCTIVITY, -1, L"", "board.thermal_conductivity(board)"},
        {kPBGA,
         [](auto& p) { B(p).solder_ball.thermal_conductivity = std::nextafter(3000.0, kInf); },
         kAbove, r::IDS_NAME_BALL_CONDUCTIVITY, -1, L"", "solder_ball.thermal_conductivity"},
        {kQFP, [](auto& p) { Q(p).wire.density = 0; }, kPositive, r::IDS_NAME_DENSITY_WIRE},
        {kPBGA, [](auto& p) { B(p).board.density_board = std::nan(""); }, kPositive,
         r::IDS_NAME_DENSITY_BOARD},
        {kFCBGA, [](auto& p) { B(p).bump.ufil_specific_heat = kInf; }, kAbove,
         r::IDS_NAME_SPECIFIC_HEAT_UNDERFILL, -1, L"", "bump.ufil_specific_heat"},
        {kTO220, [](auto& p) { D(p).property.plate_density = -1; }, kPositive,
         r::IDS_NAME_DENSITY_PLATE},
        {kSOP, [](auto& p) { Q(p).chip.rate_of_heating = -0.5; }, kBelow,
         r::IDS_NAME_RATE_OF_HEATING, -1, L"", "chip.rate_of_heating"},
        {kPBGA, [](auto& p) { B(p).chip.rate_of_heating = kInf; }, kAbove,
         r::IDS_NAME_RATE_OF_HEATING, -1, L"", "chip.rate_of_heating"},
        {kQFP, [](auto& p) { Q(p).chip.rate_of_heating = 0; }, 0, 0},
        // No die carries more than 100 W through each mm² of it: 2.5 kW in a SOT-223's
        // 1.5 x 1.2 mm die, 100 W in a 0.5 mm die, 2 kW in a 4 mm flip chip.
        {kSOT223, [](auto& p) { D(p).chip.rate_of_heating = 2500; }, r::IDS_RULE_HEAT_FLUX, 0},
        {kQFP, [](auto& p) { Q(p).chip.size = {0.5, 0.5}; Q(p).chip.rate_of_heating = 30; },
         r::IDS_RULE_HEAT_FLUX, 0},
        {kFCBGA, [](auto& p) { B(p).chip.size = {4, 4}; B(p).chip.rate_of_heating = 2000; },
         r::IDS_RULE_HEAT_FLUX, 0},
        {kTO247, [](auto& p) { D(p).chip.rate_of_heating = 2500; }, 0, 0},
        // Counts up to what the model builds, layout codes from their lists.
        {kQFP, [](auto& p) { Q(p).lead.number_of_xmin_xmax_lead = 1001; }, kAbove,
         r::IDS_CHECK_LEAD_COUNT_X, -1, L"", "lead.number_of_xmin_xmax_lead"},
        {kPBGA, [](auto& p) { B(p).solder_ball.number_all.y = 501; }, kAbove,
         r::IDS_NAME_ALL_LINES_Y, -1, L"", "solder_ball.number(ALL).y"},
        {kPBGA, [](auto& p) { B(p).composition.via = true; B(p).via.number.x = 501; }, kAbove,
         r::IDS_NAME_VIA_LINES_X, -1, L"", "via.number.x"},
        {kPBGA, [](auto& p) { B(p).solder_ball.layout = 3; }, r::IDS_RULE_LISTED_CHOICE,
         r::IDS_PROP_BALL_LAYOUT},
        {kTO263, [](auto& p) { D(p).composition.lead_type = 4; }, r::IDS_RULE_LISTED_CHOICE,
         r::IDS_PROP_VARIATION},
        {kPBGA, [](auto& p) { B(p).solder_ball.layout = 1; B(p).solder_ball.number_out.x = 10; },
         r::IDS_RULE_BALL_LINES, 0},
        // Lead frames: the gull wing's shape, and heights within the mold.
        {kQFP, [](auto& p) { Q(p).outer_lead.length_of_mouting_area = 1.0; },
         r::IDS_RULE_OUTER_LEAD_SHAPE, 0},
        {kQFP, [](auto& p) { Q(p).outer_lead.height_from_bottom_of_mold = 1.3; },
         r::IDS_RULE_LEADS_IN_MOLD_HEIGHT, 0},
        {kQFP, [](auto& p) { Q(p).die_pad.depress = 0.7; }, r::IDS_RULE_DIE_PAD_ABOVE_MOLD_BOTTOM,
         0},
        {kSOP, [](auto& p) { Q(p).chip.thickness = 0.6; Q(p).mold.thickness = 1.6; },
         r::IDS_RULE_CHIP_IN_MOLD_HEIGHT, 0},
        {kQFP, [](auto& p) { Q(p).inner_lead.offset = 1.3; }, r::IDS_RULE_INNER_LEADS_IN_MOLD, 0},
        {kQFP, [](auto& p) { Q(p).wire.diameter = 0.3; }, r::IDS_RULE_WIRES_FILL, 0},
        {kSOP, [](auto& p) { Q(p).wire.diameter = 0.3; Q(p).die_pad.size = {2.0, 7.2};
                             Q(p).chip.size = {1.0, 1.0}; },
         r::IDS_RULE_WIRES_FILL, 0},
        {kSOP, [](auto& p) { Q(p).wire.diameter = 0.4; }, r::IDS_RULE_WIRE_WITHIN_CHIP, 0},
        // A wire as thick as the die and its attach, and a mold that ends at the die top.
        {kSOP, [](auto& p) { Q(p).wire.diameter = 0.3 + Q(p).bonded_part.thickness; }, 0, 0},
        {kQFP,
         [](auto& p) {
             QFP& q = Q(p);
             q.mold.thickness = q.outer_lead.height_from_bottom_of_mold - q.die_pad.depress +
                                q.lead.thickness + q.bonded_part.thickness + q.chip.thickness;
         },
         r::IDS_RULE_WIRES_UNDER_MOLD_TOP, 0},
        {kQFP, [](auto& p) { Q(p).die_pad.size = {2.6, 2.6}; Q(p).suspension_lead.width = 2.8; },
         r::IDS_RULE_SUSPENSION_ON_DIE_PAD, 0},
        {kQFP, [](auto& p) { Q(p).die_pad.size = {2.6, 2.6}; Q(p).lead.width = 0.45;
                             Q(p).inner_lead.offset = 0.01; },
         r::IDS_RULE_INNER_LEADS_FILL, 0},
        // Grid arrays: heights and fill fractions.
        {kFCBGA, [](auto& p) { B(p).chip.thickness = 0.46; }, r::IDS_RULE_CHIP_IN_MOLD_HEIGHT, 0},
        {kFCBGA, [](auto& p) { B(p).bump.number = 10000; }, r::IDS_RULE_BUMPS_PACKING, 0},
        // 94 % of the die under equal discs; one bump wider than the die.
        {kFCBGA,
         [](auto& p) {
             BGA& b = B(p);
             b.chip.size = {0.25, 0.25};
             b.bump.number = 1;
             b.bump.diameter = std::sqrt(0.94 * 4.0 * b.chip.size.x * b.chip.size.y / M_PI);
         },
         r::IDS_RULE_BUMP_WITHIN_CHIP, 0},
        {kFCBGA,
         [](auto& p) {
             BGA& b = B(p);
             b.bump.diameter = b.chip.size.x / 50.0;
             const double one = M_PI * b.bump.diameter * b.bump.diameter / 4.0;
             b.bump.number = static_cast<int>(std::ceil(0.94 * b.chip.size.x * b.chip.size.y / one));
         },
         r::IDS_RULE_BUMPS_PACKING, 0},
        // An exposed die: bump and chip as high as the mold.
        {kFCBGA,
         [](auto& p) {
             BGA& b = B(p);
             b.bump.thickness = 0.1, b.chip.thickness = 0.2, b.mold.thickness = 0.3;
         },
         0, 0},
        {kPBGA,
         [](auto& p) {
             B(p).solder_ball.diameter = 0.25;
             B(p).solder_ball.height = 4.0 * B(p).solder_ball.diameter;
         },
         r::IDS_RULE_BALL_HEIGHT, 0},
        {kPBGA, [](auto& p) { B(p).solder_ball.diameter = B(p).solder_ball.pitch; },
         r::IDS_RULE_BALL_PITCH_GAP, 0},
        {kPBGA,
         [](auto& p) {
             B(p).composition.via = true;
             B(p).via.outer_diameter = B(p).via.pitch;
         },
         r::IDS_RULE_VIA_PITCH_GAP, 0},
        {kPBGA,
         [](auto& p) { B(p).mold.thickness = B(p).bonded_part.thickness + B(p).chip.thickness; },
         r::IDS_RULE_WIRES_UNDER_MOLD_TOP, 0},
        {kPBGA, [](auto& p) { B(p).wire.number.x = 1000; }, r::IDS_RULE_WIRES_FILL, 0},
        // 101 wires of 50 um fill a 5.05 mm fan, though the product rounds above it; at
        // their own diameter apart along the die edge they touch.
        {kPBGA,
         [](auto& p) {
             BGA& b = B(p);
             b.wire.diameter = 0.05;
             b.wire.length.y = 0.05;
             b.wire.number.x = 101;
         },
         r::IDS_RULE_WIRES_ON_DIE_EDGE, 0},
        // More wires along a die edge than fit there at their diameter with a gap: 150 on a
        // 3 mm die, 30 on a 0.6 mm QFP die, 8 on a 0.15 mm SOP die. 25 um wires at 40 um
        // pitch, as fine-pitch bonding makes them, fit.
        {kPBGA, [](auto& p) { B(p).chip.size = {3, 3}; B(p).wire.number.x = 150; },
         r::IDS_RULE_WIRES_ON_DIE_EDGE, 0},
        {kPBGA, [](auto& p) { B(p).chip.size = {3, 3}; B(p).wire.number.y = 75; }, 0, 0},
        {kQFP,
         [](auto& p) {
             SetLeadFrame(p, {20, 20, 1.4, 0.1, 30, 30, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 8, 8,
                              0.2, 0.6, 0.6, 0.3, 0.5});
         },
         r::IDS_RULE_WIRES_ON_DIE_EDGE, 0},
        {kSOP, [](auto& p) { Q(p).lead.number_of_xmin_xmax_lead = 8; Q(p).chip.size = {2, 0.15}; },
         r::IDS_RULE_WIRES_ON_DIE_EDGE, 0},
        {kPBGA, [](auto& p) { B(p).wire.diameter = 0.4; }, r::IDS_RULE_WIRE_WITHIN_CHIP, 0},
        // The wires drop to the wiring area a diameter beyond their ends, inside the mold.
        {kPBGA, [](auto& p) { B(p).wire.length.x = 7; }, r::IDS_RULE_WIRES_IN_MOLD,
         r::IDS_NAME_WIRING_AREA_X},
        {kPBGA, [](auto& p) { B(p).wire.length.y = 6.99; }, r::IDS_RULE_WIRES_IN_MOLD,
         r::IDS_NAME_WIRING_AREA_Y},
        {kPBGA, [](auto& p) { B(p).wire.length.x = 6.975; }, 0, 0},
        {kPBGA, [](auto& p) { B(p).composition.wire = false; B(p).board.ratio_of_wiring[3] = 1;
                              B(p).board.land_size = {21, 21};
                              B(p).board.wiring_area_size = {10.5, 10.5}; },
         r::IDS_RULE_COPPER_SPREAD, 0},
        // Power devices: every block real, chip on its plate or die pad inside the mold.
        {kTO220, [](auto& p) { D(p).outer_shape_param.D2 = 5; }, r::IDS_RULE_BLOCK_EMPTY, 0, -1,
         L"plate(1)"},
        {kSOT223, [](auto& p) { D(p).outer_shape_param.Q = 1.7; }, r::IDS_RULE_BLOCK_EMPTY, 0, -1,
         L"plate(1)"},
        {kSOT89, [](auto& p) { D(p).outer_shape_param.b = 2; }, r::IDS_RULE_LEAD_PITCH_GAP, 0},
        {kTO220, [](auto& p) { D(p).chip.size.y = 8; }, r::IDS_RULE_CHIP_ON_PLATE, 0},
        {kSOT223, [](auto& p) { D(p).inner_shape_param.offset = 0.9; },
         r::IDS_RULE_CHIP_ON_DIE_PAD_PLACE, 0},
        {kSOT223, [](auto& p) { D(p).inner_shape_param.diepad_x = 7; }, r::IDS_RULE_DIE_PAD_IN_MOLD,
         0},
        {kTO220, [](auto& p) { D(p).inner_shape_param.offset = 9; }, r::IDS_RULE_CHIP_IN_BODY, 0},
        {kTO247, [](auto& p) { D(p).outer_shape_param.A = 3.2; D(p).chip.thickness = 2.0; },
         r::IDS_RULE_CHIP_IN_MOLD_HEIGHT, 0},
        {kTO220, [](auto& p) { D(p).outer_shape_param.E1 = 10; }, r::IDS_RULE_PLATE_IN_MOLD, 0},
        {kTO252, [](auto& p) { D(p).inner_shape_param.inner_lead = 6.5; },
         r::IDS_RULE_LEADS_IN_BODY, 0},
        // The centre lead run through the chip: only the built model shows it.
        {kTO220, [](auto& p) { O(p).A2 = 0.6; D(p).inner_shape_param.inner_lead = 4.5; },
         r::IDS_MODEL_SOLIDS_OVERLAP, 0, -1, L"chip_group / chip and lead_group / lead(1)"},
        // The offset and the depress are at least what a lead frame is made with; the
        // SOT-223's offset shifts its chip either way from the middle, on its die pad.
        {kTO220, [](auto& p) { D(p).inner_shape_param.offset = 1e-6; }, kBelow,
         r::IDS_CHECK_OFFSET, -1, L"", "inner_shape_param.offset"},
        {kSOT89, [](auto& p) { D(p).inner_shape_param.offset = 0; }, kPositive,
         r::IDS_CHECK_OFFSET},
        {kSOT223, [](auto& p) { D(p).inner_shape_param.offset = 0; }, 0, 0},
        {kSOT223, [](auto& p) { D(p).inner_shape_param.offset = 1e-4; }, 0, 0},
        {kSOT223, [](auto& p) { D(p).inner_shape_param.offset = -0.5; }, 0, 0},
        {kSOT223, [](auto& p) { D(p).inner_shape_param.offset = -0.51; },
         r::IDS_RULE_CHIP_ON_DIE_PAD_PLACE, 0},
        {kQFP, [](auto& p) { Q(p).die_pad.depress = 0.001; }, 0, 0},
        {kQFP, [](auto& p) { Q(p).die_pad.depress = 1e-6; }, kBelow, r::IDS_CHECK_DIE_PAD_DEPRESS,
         -1, L"", "die_pad.depress"},
        {kSOP, [](auto& p) { Q(p).die_pad.depress = 0; }, kPositive, r::IDS_CHECK_DIE_PAD_DEPRESS},
    };
    return rows;
}

}  // namespace refusal_corpus
