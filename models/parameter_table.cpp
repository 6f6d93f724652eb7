#include "models/parameter_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "models/bga/bga.h"
#include "models/package_types.h"
#include "models/pdevice/power_device.h"
#include "models/qfp/qfp.h"
#include "resources/string_ids.h"

namespace pkg {

namespace {

namespace r = resources;
using F = ParameterFamily;
using U = ParameterUnit;

// The bounds every material shares, whatever part it is: from aerogel and xenon gas to
// diamond, from aerogel to osmium, from the heaviest metals' specific heat to lithium's.
constexpr double kLeastConductivity = 0.005, kLargestConductivity = 3000.0;
constexpr double kLeastDensity = 0.1, kLargestDensity = 23000.0;
constexpr double kLeastSpecificHeat = 100.0, kLargestSpecificHeat = 5000.0;

ParameterRange Conductivity(F family, const std::string& key, std::uint32_t name) {
    return {family, key, U::kConductivity, kLeastConductivity, kLargestConductivity,
            r::IDS_WHY_LEAST_CONDUCTIVE, r::IDS_WHY_MOST_CONDUCTIVE, name};
}
ParameterRange Density(F family, const std::string& key, std::uint32_t name) {
    return {family, key, U::kDensity, kLeastDensity, kLargestDensity, r::IDS_WHY_LIGHTEST_SOLID,
            r::IDS_WHY_DENSEST_SOLID, name};
}
ParameterRange SpecificHeat(F family, const std::string& key, std::uint32_t name) {
    return {family, key, U::kSpecificHeat, kLeastSpecificHeat, kLargestSpecificHeat,
            r::IDS_WHY_LOWEST_SPECIFIC_HEAT, r::IDS_WHY_HIGHEST_SPECIFIC_HEAT, name};
}
ParameterRange Length(F family, const std::string& key, double least, double largest,
                      std::uint32_t least_why, std::uint32_t largest_why, std::uint32_t name) {
    return {family, key, U::kMillimetre, least, largest, least_why, largest_why, name};
}
ParameterRange Count(F family, const std::string& key, double largest, std::uint32_t largest_why,
                     std::uint32_t name) {
    return {family, key, U::kCount, 1, largest, r::IDS_WHY_AT_LEAST_ONE, largest_why, name};
}
ParameterRange Switch(F family, const std::string& key) {
    return {family, key, U::kSwitch, 0, 1, r::IDS_WHY_SWITCH, r::IDS_WHY_SWITCH, 0};
}

// The ".x" and ".y" lengths below `group`, with one range.
void AddXY(std::vector<ParameterRange>& t, F f, const std::string& group, double least,
           double largest, std::uint32_t least_why, std::uint32_t largest_why,
           std::uint32_t name_x, std::uint32_t name_y) {
    t.push_back(Length(f, group + ".x", least, largest, least_why, largest_why, name_x));
    t.push_back(Length(f, group + ".y", least, largest, least_why, largest_why, name_y));
}

// One material's conductivity, density and specific heat, by their keys and names.
struct MaterialRows {
    const char* conductivity;
    std::uint32_t conductivity_name;
    const char* density;
    std::uint32_t density_name;
    const char* specific_heat;
    std::uint32_t specific_heat_name;
};
void AddMaterial(std::vector<ParameterRange>& t, F f, const MaterialRows& m) {
    t.push_back(Conductivity(f, m.conductivity, m.conductivity_name));
    t.push_back(Density(f, m.density, m.density_name));
    t.push_back(SpecificHeat(f, m.specific_heat, m.specific_heat_name));
}

// Mold, chip and die attach, which every family holds under the same keys (a power device
// has no mold group and calls its die attach "bond").
void AddCommon(std::vector<ParameterRange>& t, F f, double least_mold, double largest_mold,
               double largest_heat, std::uint32_t heat_why, const std::string& bond) {
    if (f != F::kPowerDevice) {
        AddXY(t, f, "mold.size", 0.5, largest_mold, r::IDS_WHY_SMALLEST_BODY,
              r::IDS_WHY_LARGEST_BODY, r::IDS_CHECK_MOLD_SIZE_X, r::IDS_CHECK_MOLD_SIZE_Y);
        t.push_back(Length(f, "mold.thickness", least_mold, 6.0, r::IDS_WHY_THINNEST_BODY,
                           r::IDS_WHY_THICKEST_BODY, r::IDS_CHECK_MOLD_THICKNESS));
        AddMaterial(t, f, {"mold.thermal_conductivity", r::IDS_CHECK_MOLD_CONDUCTIVITY,
                           "mold.density", r::IDS_NAME_DENSITY_MOLD, "mold.specific_heat",
                           r::IDS_NAME_SPECIFIC_HEAT_MOLD});
    }
    AddXY(t, f, "chip.size", 0.1, 50.0, r::IDS_WHY_SMALLEST_DIE, r::IDS_WHY_LARGEST_DIE,
          r::IDS_CHECK_CHIP_SIZE_X, r::IDS_CHECK_CHIP_SIZE_Y);
    // Dies are thinned to 10 um for stacking; the thickest wafers are under 2 mm.
    t.push_back(Length(f, "chip.thickness", 0.01, 2.0, r::IDS_WHY_THINNEST_DIE,
                       r::IDS_WHY_THICKEST_DIE, r::IDS_CHECK_CHIP_THICKNESS));
    AddMaterial(t, f, {"chip.thermal_conductivity", r::IDS_CHECK_CHIP_CONDUCTIVITY,
                       "chip.density", r::IDS_NAME_DENSITY_CHIP, "chip.specific_heat",
                       r::IDS_NAME_SPECIFIC_HEAT_CHIP});
    t.push_back({f, "chip.rate_of_heating", U::kWatt, 0.0, largest_heat, r::IDS_WHY_AT_REST,
                 heat_why, r::IDS_NAME_RATE_OF_HEATING});
    // Eutectic attach is a few micrometres thick, solder preforms a few tenths of a mm.
    t.push_back(Length(f, bond + ".thickness", 0.001, 0.5, r::IDS_WHY_THINNEST_ATTACH,
                       r::IDS_WHY_THICKEST_ATTACH, r::IDS_CHECK_DIE_BONDING_THICKNESS));
    t.push_back(Conductivity(f, bond + ".thermal_conductivity",
                             r::IDS_CHECK_DIE_BONDING_CONDUCTIVITY));
    t.push_back(Density(f, bond + ".density", r::IDS_NAME_DENSITY_DIE_BONDING));
    t.push_back(SpecificHeat(f, bond + ".specific_heat", r::IDS_NAME_SPECIFIC_HEAT_DIE_BONDING));
}

// Bond wires run from 15 um gold to 500 um aluminium.
void AddWire(std::vector<ParameterRange>& t, F f) {
    t.push_back(Length(f, "wire.diameter", 0.01, 0.6, r::IDS_WHY_THINNEST_WIRE,
                       r::IDS_WHY_THICKEST_WIRE, r::IDS_CHECK_WIRE_DIAMETER));
    AddMaterial(t, f, {"wire.thermal_conductivity", r::IDS_CHECK_WIRE_CONDUCTIVITY,
                       "wire.density", r::IDS_NAME_DENSITY_WIRE, "wire.specific_heat",
                       r::IDS_NAME_SPECIFIC_HEAT_WIRE});
}

void AddBGA(std::vector<ParameterRange>& t) {
    const F f = F::kBGA;
    AddCommon(t, f, 0.05, 120.0, 2000.0, r::IDS_WHY_MOST_HEAT_BGA, "bonded_part");
    t.push_back(Count(f, "bump.number", 1e6, r::IDS_WHY_MOST_BUMPS, r::IDS_NAME_BUMP_NUMBER));
    t.push_back(Length(f, "bump.diameter", 0.005, 0.3, r::IDS_WHY_SMALLEST_BUMP,
                       r::IDS_WHY_LARGEST_BUMP, r::IDS_NAME_BUMP_DIAMETER));
    t.push_back(Length(f, "bump.thickness", 0.005, 0.3, r::IDS_WHY_SMALLEST_BUMP,
                       r::IDS_WHY_LARGEST_BUMP, r::IDS_NAME_BUMP_THICKNESS));
    AddMaterial(t, f, {"bump.bump_thermal_conductivity", r::IDS_NAME_BUMP_CONDUCTIVITY,
                       "bump.bump_density", r::IDS_NAME_DENSITY_BUMP, "bump.bump_specific_heat",
                       r::IDS_NAME_SPECIFIC_HEAT_BUMP});
    AddMaterial(t, f, {"bump.ufil_thermal_conductivity", r::IDS_NAME_UNDERFILL_CONDUCTIVITY,
                       "bump.ufil_density", r::IDS_NAME_DENSITY_UNDERFILL,
                       "bump.ufil_specific_heat", r::IDS_NAME_SPECIFIC_HEAT_UNDERFILL});
    AddWire(t, f);
    t.push_back(Count(f, "wire.number.x", 1000, r::IDS_WHY_MOST_WIRES, r::IDS_CHECK_WIRES_LEFT_RIGHT));
    t.push_back(Count(f, "wire.number.y", 1000, r::IDS_WHY_MOST_WIRES, r::IDS_CHECK_WIRES_TOP_BOTTOM));
    // What the wiring area leaves between itself and the chip, where the wires run.
    for (const char* key : {"wire.length.x", "wire.length.y"}) {
        ParameterRange derived{f, key, U::kMillimetre, 0, 120.0, r::IDS_WHY_DERIVED,
                               r::IDS_WHY_DERIVED, 0};
        derived.derived = true;
        derived.not_positive = r::IDS_WIRE_AREA_OVERLAPS_CHIP;
        t.push_back(derived);
    }
    AddXY(t, f, "board.size", 0.5, 120.0, r::IDS_WHY_SMALLEST_BODY, r::IDS_WHY_LARGEST_BODY,
          r::IDS_NAME_BOARD_SIZE_X, r::IDS_NAME_BOARD_SIZE_Y);
    t.push_back({f, "board.number_of_layer", U::kCount, 1, bga::BGA::kMaxLayers,
                 r::IDS_WHY_AT_LEAST_ONE, r::IDS_WHY_MOST_LAYERS, r::IDS_NAME_WIRING_LAYERS});
    AddXY(t, f, "board.wiring_area_size", 0.01, 60.0, r::IDS_WHY_SMALLEST_AREA,
          r::IDS_WHY_LARGEST_AREA, r::IDS_NAME_WIRING_AREA_X, r::IDS_NAME_WIRING_AREA_Y);
    AddXY(t, f, "board.land_size", 0.1, 120.0, r::IDS_WHY_SMALLEST_AREA, r::IDS_WHY_LARGEST_AREA,
          r::IDS_NAME_LAND_SIZE_X, r::IDS_NAME_LAND_SIZE_Y);
    AddMaterial(t, f, {"board.thermal_conductivity(board)", r::IDS_NAME_BOARD_CONDUCTIVITY,
                       "board.density(board)", r::IDS_NAME_DENSITY_BOARD,
                       "board.specific_heat(board)", r::IDS_NAME_SPECIFIC_HEAT_BOARD});
    AddMaterial(t, f, {"board.thermal_conductivity(wiring)", r::IDS_NAME_WIRING_CONDUCTIVITY,
                       "board.density(wiring)", r::IDS_NAME_DENSITY_WIRING,
                       "board.specific_heat(wiring)", r::IDS_NAME_SPECIFIC_HEAT_WIRING});
    // Coreless substrates plate a few micrometres of copper; build-up dielectrics start
    // at about 10 um, cores end under 2 mm.
    t.push_back(Length(f, "board.thick_of_wiringlayer.layer_<i>", 0.002, 0.2,
                       r::IDS_WHY_THINNEST_COPPER, r::IDS_WHY_THICKEST_COPPER,
                       r::IDS_NAME_WIRING_LAYER));
    t.push_back(Length(f, "board.thick_of_boardlayer.layer_<i>", 0.005, 2.0,
                       r::IDS_WHY_THINNEST_INSULATOR, r::IDS_WHY_THICKEST_INSULATOR,
                       r::IDS_NAME_BOARD_LAYER));
    t.push_back({f, "board.ratio_of_wiring.layer_<i>", U::kFraction, 0, 1, r::IDS_WHY_NO_COVERAGE,
                 r::IDS_WHY_FULL_COVERAGE, r::IDS_NAME_COPPER_COVERAGE});
    t.push_back(Count(f, "via.number.x", bga::BGA::kMaxCountPerAxis, r::IDS_WHY_MOST_LINES,
                      r::IDS_NAME_VIA_LINES_X));
    t.push_back(Count(f, "via.number.y", bga::BGA::kMaxCountPerAxis, r::IDS_WHY_MOST_LINES,
                      r::IDS_NAME_VIA_LINES_Y));
    t.push_back(Length(f, "via.outer_diameter", 0.02, 2.0, r::IDS_WHY_SMALLEST_VIA,
                       r::IDS_WHY_LARGEST_VIA, r::IDS_NAME_VIA_DIAMETER));
    t.push_back(Length(f, "via.thick_of_coat", 0.002, 1.0, r::IDS_WHY_THINNEST_PLATING,
                       r::IDS_WHY_LARGEST_VIA, r::IDS_NAME_VIA_COATING));
    t.push_back(Length(f, "via.pitch", 0.05, 20.0, r::IDS_WHY_FINEST_PITCH,
                       r::IDS_WHY_COARSEST_PITCH, r::IDS_NAME_VIA_PITCH));
    AddMaterial(t, f, {"via.thermal_conductivity", r::IDS_NAME_VIA_CONDUCTIVITY, "via.density",
                       r::IDS_NAME_DENSITY_VIA, "via.specific_heat", r::IDS_NAME_SPECIFIC_HEAT_VIA});
    // 0 full matrix, 1 outer area, 2 outer and centre areas.
    t.push_back({f, "solder_ball.layout", U::kChoice, 0, 2, r::IDS_WHY_FIRST_CHOICE,
                 r::IDS_WHY_LAST_CHOICE, r::IDS_PROP_BALL_LAYOUT});
    const std::pair<const char*, std::uint32_t> lines[] = {
        {"solder_ball.number(ALL).x", r::IDS_NAME_ALL_LINES_X},
        {"solder_ball.number(ALL).y", r::IDS_NAME_ALL_LINES_Y},
        {"solder_ball.number(Out).x", r::IDS_NAME_OUTER_LINES_X},
        {"solder_ball.number(Out).y", r::IDS_NAME_OUTER_LINES_Y},
        {"solder_ball.number(Center).x", r::IDS_NAME_CENTER_LINES_X},
        {"solder_ball.number(Center).y", r::IDS_NAME_CENTER_LINES_Y}};
    for (const auto& [key, name] : lines) {
        t.push_back(Count(f, key, bga::BGA::kMaxCountPerAxis, r::IDS_WHY_MOST_LINES, name));
    }
    // From the 0.15 mm balls of a 0.3 mm pitch wafer-level package to 1.27 mm pitch grids.
    t.push_back(Length(f, "solder_ball.diameter", 0.05, 1.2, r::IDS_WHY_SMALLEST_BALL,
                       r::IDS_WHY_LARGEST_BALL, r::IDS_NAME_BALL_DIAMETER));
    t.push_back(Length(f, "solder_ball.pitch", 0.2, 3.0, r::IDS_WHY_FINEST_PITCH,
                       r::IDS_WHY_COARSEST_PITCH, r::IDS_NAME_BALL_PITCH));
    t.push_back(Length(f, "solder_ball.height", 0.03, 1.2, r::IDS_WHY_SMALLEST_BALL,
                       r::IDS_WHY_LARGEST_BALL, r::IDS_NAME_BALL_HEIGHT));
    AddMaterial(t, f, {"solder_ball.thermal_conductivity", r::IDS_NAME_BALL_CONDUCTIVITY,
                       "solder_ball.density", r::IDS_NAME_DENSITY_BALL,
                       "solder_ball.specific_heat", r::IDS_NAME_SPECIFIC_HEAT_BALL});
    for (const char* key : {"composition.bonded_part", "composition.wire", "composition.via"}) {
        t.push_back(Switch(f, key));
    }
}

void AddQFP(std::vector<ParameterRange>& t) {
    const F f = F::kQFP;
    AddCommon(t, f, 0.1, 100.0, 100.0, r::IDS_WHY_MOST_HEAT_QFP, "bonded_part");
    t.push_back(Length(f, "lead.width", 0.05, 3.0, r::IDS_WHY_NARROWEST_LEAD,
                       r::IDS_WHY_WIDEST_LEAD, r::IDS_CHECK_LEAD_WIDTH));
    t.push_back(Length(f, "lead.pitch", 0.2, 10.0, r::IDS_WHY_FINEST_PITCH,
                       r::IDS_WHY_COARSEST_PITCH, r::IDS_CHECK_LEAD_PITCH));
    t.push_back(Length(f, "lead.thickness", 0.05, 1.0, r::IDS_WHY_THINNEST_FRAME,
                       r::IDS_WHY_THICKEST_FRAME, r::IDS_CHECK_LEAD_THICKNESS));
    AddMaterial(t, f, {"lead.thermal_conductivity", r::IDS_CHECK_LEAD_CONDUCTIVITY,
                       "lead.density", r::IDS_NAME_DENSITY_LEAD, "lead.specific_heat",
                       r::IDS_NAME_SPECIFIC_HEAT_LEAD});
    t.push_back(Count(f, "lead.number_of_xmin_xmax_lead", qfp::QFP::kMaxLeadsPerSide,
                      r::IDS_WHY_MOST_LEADS, r::IDS_CHECK_LEAD_COUNT_X));
    t.push_back(Count(f, "lead.number_of_ymin_ymax_lead", qfp::QFP::kMaxLeadsPerSide,
                      r::IDS_WHY_MOST_LEADS, r::IDS_CHECK_LEAD_COUNT_Y));
    t.push_back(Length(f, "outer_lead.length", 0.05, 10.0, r::IDS_WHY_SHORTEST_LEAD,
                       r::IDS_WHY_LONGEST_LEAD, r::IDS_CHECK_OUTER_LEAD_LENGTH));
    t.push_back(Length(f, "outer_lead.stand_off", 0.001, 3.0, r::IDS_WHY_SMALLEST_OFFSET,
                       r::IDS_WHY_LARGEST_OFFSET, r::IDS_CHECK_OUTER_LEAD_STAND_OFF));
    t.push_back(Length(f, "outer_lead.length_of_mouting_area", 0.05, 10.0,
                       r::IDS_WHY_SHORTEST_LEAD, r::IDS_WHY_LONGEST_LEAD,
                       r::IDS_CHECK_MOUNTING_LENGTH));
    t.push_back(Length(f, "outer_lead.height_from_bottom_of_mold", 0.01, 5.0,
                       r::IDS_WHY_SMALLEST_OFFSET, r::IDS_WHY_LARGEST_OFFSET,
                       r::IDS_CHECK_HEIGHT_FROM_MOLD_BOTTOM));
    AddXY(t, f, "die_pad.size", 0.1, 60.0, r::IDS_WHY_SMALLEST_PAD, r::IDS_WHY_LARGEST_PAD,
          r::IDS_CHECK_DIE_PAD_SIZE_X, r::IDS_CHECK_DIE_PAD_SIZE_Y);
    t.push_back(Length(f, "die_pad.thickness", 0.05, 1.0, r::IDS_WHY_THINNEST_FRAME,
                       r::IDS_WHY_THICKEST_FRAME, r::IDS_NAME_DIE_PAD_THICKNESS));
    t.push_back(Length(f, "die_pad.depress", 0.001, 5.0, r::IDS_WHY_SMALLEST_OFFSET,
                       r::IDS_WHY_LARGEST_OFFSET, r::IDS_CHECK_DIE_PAD_DEPRESS));
    t.push_back(Length(f, "inner_lead.offset", 0.01, 20.0, r::IDS_WHY_SMALLEST_OFFSET,
                       r::IDS_WHY_LARGEST_OFFSET, r::IDS_CHECK_INNER_LEAD_OFFSET));
    AddWire(t, f);
    t.push_back(Length(f, "suspension_lead.width", 0.05, 3.0, r::IDS_WHY_NARROWEST_LEAD,
                       r::IDS_WHY_WIDEST_LEAD, r::IDS_CHECK_SUSPENSION_LEAD_WIDTH));
    for (const char* key :
         {"composition.bonded_part", "composition.wire", "composition.suspension"}) {
        t.push_back(Switch(f, key));
    }
}

// The bounds of each outline letter across the six devices: A the body's height, A1 and
// the c's the lead frame and tab thicknesses, the b's lead and tab widths, the e's pitches,
// the L's lead lengths; the other letters are body and tab extents.
struct OutlineBound {
    const char* key;
    double least, largest;
    std::uint32_t least_why, largest_why;
};
constexpr OutlineBound kOutlineBounds[] = {
    {"outer_shape_param.A", 0.3, 10.0, r::IDS_WHY_THINNEST_BODY, r::IDS_WHY_THICKEST_BODY},
    {"outer_shape_param.A1", 0.05, 5.0, r::IDS_WHY_THINNEST_FRAME, r::IDS_WHY_THICKEST_FRAME},
    {"outer_shape_param.A2", 0.05, 10.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.b", 0.1, 5.0, r::IDS_WHY_NARROWEST_LEAD, r::IDS_WHY_WIDEST_LEAD},
    {"outer_shape_param.b1", 0.1, 20.0, r::IDS_WHY_NARROWEST_LEAD, r::IDS_WHY_WIDEST_LEAD},
    {"outer_shape_param.b2", 0.1, 20.0, r::IDS_WHY_NARROWEST_LEAD, r::IDS_WHY_WIDEST_LEAD},
    {"outer_shape_param.b3", 0.1, 20.0, r::IDS_WHY_NARROWEST_LEAD, r::IDS_WHY_WIDEST_LEAD},
    {"outer_shape_param.c", 0.05, 3.0, r::IDS_WHY_THINNEST_FRAME, r::IDS_WHY_THICKEST_FRAME},
    {"outer_shape_param.c1", 0.05, 5.0, r::IDS_WHY_THINNEST_FRAME, r::IDS_WHY_THICKEST_FRAME},
    {"outer_shape_param.c2", 0.05, 5.0, r::IDS_WHY_THINNEST_FRAME, r::IDS_WHY_THICKEST_FRAME},
    {"outer_shape_param.D", 0.05, 60.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.D1", 0.05, 60.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.D2", 0.05, 60.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.E", 0.05, 60.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.E1", 0.05, 60.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.e", 0.3, 10.0, r::IDS_WHY_FINEST_PITCH, r::IDS_WHY_COARSEST_PITCH},
    {"outer_shape_param.e1", 0.3, 20.0, r::IDS_WHY_FINEST_PITCH, r::IDS_WHY_COARSEST_PITCH},
    {"outer_shape_param.H", 0.05, 60.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.H1", 0.05, 60.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
    {"outer_shape_param.L", 0.05, 40.0, r::IDS_WHY_SHORTEST_LEAD, r::IDS_WHY_LONGEST_LEAD},
    {"outer_shape_param.L1", 0.05, 40.0, r::IDS_WHY_SHORTEST_LEAD, r::IDS_WHY_LONGEST_LEAD},
    {"outer_shape_param.L2", 0.05, 40.0, r::IDS_WHY_SHORTEST_LEAD, r::IDS_WHY_LONGEST_LEAD},
    {"outer_shape_param.L3", 0.05, 40.0, r::IDS_WHY_SHORTEST_LEAD, r::IDS_WHY_LONGEST_LEAD},
    {"outer_shape_param.Q", 0.05, 10.0, r::IDS_WHY_SMALLEST_OUTLINE, r::IDS_WHY_LARGEST_OUTLINE},
};

// The most lead types any device offers, less one: the largest lead_type.
double LargestLeadType() {
    std::size_t most = 1;
    for (const PackageType& type : kPackageTypes) most = std::max(most, type.lead_types.size());
    return static_cast<double>(most - 1);
}

void AddPowerDevice(std::vector<ParameterRange>& t) {
    const F f = F::kPowerDevice;
    t.push_back(Length(f, "inner_shape_param.offset", 0.01, 20.0, r::IDS_WHY_SMALLEST_OFFSET,
                       r::IDS_WHY_LARGEST_OFFSET, r::IDS_CHECK_OFFSET));
    // The SOT-223's offset shifts the chip from the body's middle either way: 0 centres it.
    // The chip staying on its die pad bounds it further.
    ParameterRange shift =
        Length(f, "inner_shape_param.offset", -20.0, 20.0, r::IDS_WHY_LARGEST_OFFSET,
               r::IDS_WHY_LARGEST_OFFSET, r::IDS_CHECK_OFFSET);
    shift.type_name = "SOT-223";
    t.push_back(shift);
    t.push_back(Length(f, "inner_shape_param.inner_lead", 0.01, 40.0, r::IDS_WHY_SHORTEST_LEAD,
                       r::IDS_WHY_LONGEST_LEAD, r::IDS_CHECK_INNER_LEAD));
    for (const auto& [key, name] : {std::pair{"inner_shape_param.diepad_x", r::IDS_CHECK_DIE_PAD_SIZE_X},
                                    std::pair{"inner_shape_param.diepad_y", r::IDS_CHECK_DIE_PAD_SIZE_Y}}) {
        t.push_back(Length(f, key, 0.1, 60.0, r::IDS_WHY_SMALLEST_PAD, r::IDS_WHY_LARGEST_PAD, name));
    }
    for (const OutlineBound& b : kOutlineBounds) {
        t.push_back(Length(f, b.key, b.least, b.largest, b.least_why, b.largest_why, 0));
    }
    AddCommon(t, f, 0, 0, 3000.0, r::IDS_WHY_MOST_HEAT_DEVICE, "bond");
    t.push_back(Switch(f, "composition.bonded_part"));
    t.push_back({f, "composition.lead_type", U::kChoice, 0, LargestLeadType(),
                 r::IDS_WHY_FIRST_CHOICE, r::IDS_WHY_LAST_CHOICE, r::IDS_PROP_VARIATION});
    AddMaterial(t, f, {"property.mold_thermal_conductivity", r::IDS_CHECK_MOLD_CONDUCTIVITY,
                       "property.mold_density", r::IDS_NAME_DENSITY_MOLD,
                       "property.mold_specific_heat", r::IDS_NAME_SPECIFIC_HEAT_MOLD});
    AddMaterial(t, f, {"property.lead_thermal_conductivity", r::IDS_CHECK_LEAD_CONDUCTIVITY,
                       "property.lead_density", r::IDS_NAME_DENSITY_LEAD,
                       "property.lead_specific_heat", r::IDS_NAME_SPECIFIC_HEAT_LEAD});
    AddMaterial(t, f, {"property.plate_thermal_conductivity", r::IDS_NAME_PLATE_CONDUCTIVITY,
                       "property.plate_density", r::IDS_NAME_DENSITY_PLATE,
                       "property.plate_specific_heat", r::IDS_NAME_SPECIFIC_HEAT_PLATE});
    AddMaterial(t, f, {"property.diepad_thermal_conductivity", r::IDS_NAME_DIE_PAD_CONDUCTIVITY,
                       "property.diepad_density", r::IDS_NAME_DENSITY_DIE_PAD,
                       "property.diepad_specific_heat", r::IDS_NAME_SPECIFIC_HEAT_DIE_PAD});
}

// The mesh factors are multiples of the smallest part size: finer than a thousandth of it
// no grid fits the solver, coarser than a hundred times it no cell resolves a part.
void AddSettings(std::vector<ParameterRange>& t) {
    const F f = F::kSettings;
    const char* standard[] = {"mesh_division.standard_length.x", "mesh_division.standard_length.y",
                              "mesh_division.standard_length.z"};
    const char* threshold[] = {"mesh_division.threshold.x", "mesh_division.threshold.y",
                               "mesh_division.threshold.z"};
    for (int axis = 0; axis < 3; ++axis) {
        t.push_back({f, standard[axis], U::kMeshFactor, 0.001, 100.0, r::IDS_WHY_FINEST_MESH,
                     r::IDS_WHY_COARSEST_MESH, r::IDS_NAME_STANDARD_LENGTH_X + axis});
    }
    for (int axis = 0; axis < 3; ++axis) {
        t.push_back({f, threshold[axis], U::kMeshFactor, 0.001, 100.0, r::IDS_WHY_FINEST_MESH,
                     r::IDS_WHY_COARSEST_MESH, r::IDS_NAME_THRESHOLD_X + axis});
    }
    // The fluid around a part conducts within what any matter does.
    t.push_back(Conductivity(f, "material_property.fluid_thermal_conductivity",
                             r::IDS_NAME_FLUID_CONDUCTIVITY));
}

// The row's key with "<i>" standing for `layer` + 1.
std::string LayerKey(const std::string& key, int layer) {
    std::string k = key;
    const std::size_t at = k.find("<i>");
    if (at != std::string::npos) k.replace(at, 3, std::to_string(layer + 1));
    return k;
}

// Collects a package's values in table order, each found by its row key.
class ValueList {
public:
  explicit ValueList(F family, std::string type_name = std::string())
      : family_(family), type_name_(std::move(type_name)) {}

  void Add(const std::string& key, double value, bool used, int layer = -1) {
      const ParameterRange* row = FindParameterRange(family_, key, type_name_);
      if (row == nullptr) return;  // every key has a row; the table test holds it
      values_.push_back({row, LayerKey(key, layer), layer, value, used});
    }
    // `group`.x and `group`.y.
    void XYValues(const std::string& group, const XY& xy, bool used) {
        Add(group + ".x", xy.x, used);
        Add(group + ".y", xy.y, used);
    }
    // A material's values under `group` with the usual element names.
    void Material(const std::string& group, double conductivity, double density,
                  double specific_heat, bool used) {
        Add(group + ".thermal_conductivity", conductivity, used);
        Add(group + ".density", density, used);
        Add(group + ".specific_heat", specific_heat, used);
    }
    void Mold(const Mold& m, bool used = true) {
        XYValues("mold.size", m.size, used);
        Add("mold.thickness", m.thickness, used);
        Material("mold", m.thermal_conductivity, m.density, m.specific_heat, used);
    }
    void ChipValues(const Chip& c) {
        XYValues("chip.size", c.size, true);
        Add("chip.thickness", c.thickness, true);
        Material("chip", c.thermal_conductivity, c.density, c.specific_heat, true);
        Add("chip.rate_of_heating", c.rate_of_heating, true);
    }
    void Bond(const std::string& group, const BondedPart& b, bool used) {
        Add(group + ".thickness", b.thickness, used);
        Material(group, b.thermal_conductivity, b.density, b.specific_heat, used);
    }
    template <class Wire>
    void WireValues(const Wire& w, bool used) {
        Add("wire.diameter", w.diameter, used);
        Material("wire", w.thermal_conductivity, w.density, w.specific_heat, used);
    }
    // Marks an added value as checked whatever the part's switches say.
    void Use(const std::string& key) {
        for (ParameterValue& value : values_) {
            if (value.key == key) value.used = true;
        }
    }
    std::vector<ParameterValue> Take() { return std::move(values_); }

private:
    F family_;
    std::string type_name_;
    std::vector<ParameterValue> values_;
};

std::vector<ParameterValue> BGAValues(const bga::BGA& b) {
    ValueList v(F::kBGA);
    const bool fcbga = b.IsFCBGA();
    const bool wire = !fcbga && b.composition.wire;
    v.Mold(b.mold);
    v.ChipValues(b.chip);
    v.Bond("bonded_part", b.bonded_part, !fcbga && b.composition.bonded_part);
    const auto& bump = b.bump;
    v.Add("bump.number", bump.number, fcbga);
    v.Add("bump.diameter", bump.diameter, fcbga);
    v.Add("bump.thickness", bump.thickness, fcbga);
    // Bump and underfill name their values with a prefix of their own.
    v.Add("bump.bump_thermal_conductivity", bump.bump_thermal_conductivity, fcbga);
    v.Add("bump.ufil_thermal_conductivity", bump.ufil_thermal_conductivity, fcbga);
    v.Add("bump.bump_density", bump.bump_density, fcbga);
    v.Add("bump.ufil_density", bump.ufil_density, fcbga);
    v.Add("bump.bump_specific_heat", bump.bump_specific_heat, fcbga);
    v.Add("bump.ufil_specific_heat", bump.ufil_specific_heat, fcbga);
    v.WireValues(b.wire, wire);
    v.Add("wire.number.x", b.wire.number.x, wire);
    v.Add("wire.number.y", b.wire.number.y, wire);
    v.XYValues("wire.length", b.wire.length, wire);
    const auto& board = b.board;
    v.XYValues("board.size", board.size, true);
    v.Add("board.number_of_layer", board.number_of_layer, true);
    v.XYValues("board.wiring_area_size", board.wiring_area_size, !fcbga);
    v.XYValues("board.land_size", board.land_size, !fcbga);
    v.Add("board.thermal_conductivity(board)", board.thermal_conductivity_board, true);
    v.Add("board.thermal_conductivity(wiring)", board.thermal_conductivity_wiring, true);
    v.Add("board.density(board)", board.density_board, true);
    v.Add("board.density(wiring)", board.density_wiring, true);
    v.Add("board.specific_heat(board)", board.specific_heat_board, true);
    v.Add("board.specific_heat(wiring)", board.specific_heat_wiring, true);
    // The tables hold eight layers; a board of n uses n wiring layers and n - 1 insulators.
    const int n = b.LayerCount();
    for (int i = 0; i < bga::BGA::kMaxLayers; ++i) {
        v.Add("board.thick_of_wiringlayer.layer_<i>", board.thick_of_wiringlayer[i], i < n, i);
    }
    for (int i = 0; i < bga::BGA::kMaxLayers; ++i) {
        v.Add("board.thick_of_boardlayer.layer_<i>", board.thick_of_boardlayer[i], i + 1 < n, i);
    }
    for (int i = 0; i < bga::BGA::kMaxLayers; ++i) {
        v.Add("board.ratio_of_wiring.layer_<i>", board.ratio_of_wiring[i], i < n, i);
    }
    const bool via = b.composition.via;
    v.Add("via.number.x", b.via.number.x, via);
    v.Add("via.number.y", b.via.number.y, via);
    v.Add("via.outer_diameter", b.via.outer_diameter, via);
    v.Add("via.thick_of_coat", b.via.thick_of_coat, via);
    v.Add("via.pitch", b.via.pitch, via);
    v.Material("via", b.via.thermal_conductivity, b.via.density, b.via.specific_heat, via);
    const auto& ball = b.solder_ball;
    v.Add("solder_ball.layout", ball.layout, true);
    v.Add("solder_ball.number(ALL).x", ball.number_all.x, true);
    v.Add("solder_ball.number(ALL).y", ball.number_all.y, true);
    v.Add("solder_ball.number(Out).x", ball.number_out.x, ball.layout >= 1);
    v.Add("solder_ball.number(Out).y", ball.number_out.y, ball.layout >= 1);
    v.Add("solder_ball.number(Center).x", ball.number_center.x, ball.layout == 2);
    v.Add("solder_ball.number(Center).y", ball.number_center.y, ball.layout == 2);
    v.Add("solder_ball.diameter", ball.diameter, true);
    v.Add("solder_ball.pitch", ball.pitch, true);
    v.Add("solder_ball.height", ball.height, true);
    v.Material("solder_ball", ball.thermal_conductivity, ball.density, ball.specific_heat, true);
    v.Add("composition.bonded_part", b.composition.bonded_part, false);
    v.Add("composition.wire", b.composition.wire, false);
    v.Add("composition.via", b.composition.via, false);
    return v.Take();
}

std::vector<ParameterValue> QFPValues(const qfp::QFP& q) {
    ValueList v(F::kQFP);
    v.Mold(q.mold);
    v.ChipValues(q.chip);
    v.Bond("bonded_part", q.bonded_part, q.composition.bonded_part);
    v.Add("lead.width", q.lead.width, true);
    v.Add("lead.pitch", q.lead.pitch, true);
    v.Add("lead.thickness", q.lead.thickness, true);
    v.Material("lead", q.lead.thermal_conductivity, q.lead.density, q.lead.specific_heat, true);
    v.Add("lead.number_of_xmin_xmax_lead", q.lead.number_of_xmin_xmax_lead, true);
    v.Add("lead.number_of_ymin_ymax_lead", q.lead.number_of_ymin_ymax_lead, !q.IsSOP());
    v.Add("outer_lead.length", q.outer_lead.length, true);
    v.Add("outer_lead.stand_off", q.outer_lead.stand_off, true);
    v.Add("outer_lead.length_of_mouting_area", q.outer_lead.length_of_mouting_area, true);
    v.Add("outer_lead.height_from_bottom_of_mold", q.outer_lead.height_from_bottom_of_mold, true);
    v.XYValues("die_pad.size", q.die_pad.size, true);
    // The build gives the die pad the lead frame's thickness, whatever the file holds.
    v.Add("die_pad.thickness", q.die_pad.thickness, false);
    v.Add("die_pad.depress", q.die_pad.depress, true);
    v.Add("inner_lead.offset", q.inner_lead.offset, true);
    v.WireValues(q.wire, q.composition.wire);
    v.Add("suspension_lead.width", q.suspension_lead.width, q.composition.suspension);
    v.Add("composition.bonded_part", q.composition.bonded_part, false);
    v.Add("composition.wire", q.composition.wire, false);
    v.Add("composition.suspension", q.composition.suspension, false);
    return v.Take();
}

std::vector<ParameterValue> PowerDeviceValues(const pdevice::PowerDevice& d) {
    const std::string type = d.TypeName();
    ValueList v(F::kPowerDevice, type);
    const bool pad = TypeNameHas(type, kOwnDiePad);
    v.Add("inner_shape_param.offset", d.inner_shape_param.offset, true);
    v.Add("inner_shape_param.inner_lead", d.inner_shape_param.inner_lead, true);
    v.Add("inner_shape_param.diepad_x", d.inner_shape_param.diepad_x, pad);
    v.Add("inner_shape_param.diepad_y", d.inner_shape_param.diepad_y, pad);
    // Only the outline letters the device uses reach its model.
    for (const auto& field : pdevice::PowerDevice::OuterShapeFields()) {
        bool used = false;
        for (const auto& symbol : d.OutlineSymbols()) used = used || symbol.field == field.field;
        const std::string key = std::string("outer_shape_param.") + field.name;
        v.Add(key, d.outer_shape_param.*field.field, used);
    }
    v.ChipValues(d.chip);
    v.Bond("bond", d.bond, d.composition.bonded_part);
    // The attach's thickness is checked with the switch off too: switching it on takes
    // the value as it stands.
    v.Use("bond.thickness");
    v.Add("composition.bonded_part", d.composition.bonded_part, false);
    const PackageType* known = FindPackageTypeByTypeName(type);
    v.Add("composition.lead_type", d.composition.lead_type,
          known != nullptr && !known->lead_types.empty());
    const auto& m = d.property;
    v.Add("property.mold_thermal_conductivity", m.mold_thermal_conductivity, true);
    v.Add("property.lead_thermal_conductivity", m.lead_thermal_conductivity, true);
    v.Add("property.plate_thermal_conductivity", m.plate_thermal_conductivity, true);
    v.Add("property.diepad_thermal_conductivity", m.diepad_thermal_conductivity, pad);
    v.Add("property.mold_density", m.mold_density, true);
    v.Add("property.lead_density", m.lead_density, true);
    v.Add("property.plate_density", m.plate_density, true);
    v.Add("property.diepad_density", m.diepad_density, pad);
    v.Add("property.mold_specific_heat", m.mold_specific_heat, true);
    v.Add("property.lead_specific_heat", m.lead_specific_heat, true);
    v.Add("property.plate_specific_heat", m.plate_specific_heat, true);
    v.Add("property.diepad_specific_heat", m.diepad_specific_heat, pad);
    return v.Take();
}

// A range violation keeps the row and the value in its literal, between separators, so
// that the one text maker of violations can say everything the row knows.
constexpr wchar_t kFieldSeparator = L'\x1F';

std::size_t RowIndex(const ParameterRange* row) {
    return static_cast<std::size_t>(row - ParameterTable().data());
}

RuleViolation RangeViolation(const ParameterValue& v, bool below) {
    RuleViolation broken;
    broken.message = below ? r::IDS_RANGE_BELOW : r::IDS_RANGE_ABOVE;
    broken.name = v.row->name;
    broken.layer = v.layer;
    broken.rows = {v.row};
    broken.side = below ? BoundSide::kAtLeast : BoundSide::kAtMost;
    broken.value = v.value;
    broken.bound = below ? v.row->least : v.row->largest;
    const std::string text = std::to_string(RowIndex(v.row)) + '\x1F' + v.key + '\x1F' +
                             FormatBound(v.value);
    broken.literal.assign(text.begin(), text.end());
    return broken;
}

}  // namespace

const std::vector<ParameterRange>& ParameterTable() {
    static const std::vector<ParameterRange> table = [] {
        std::vector<ParameterRange> t;
        AddBGA(t);
        AddQFP(t);
        AddPowerDevice(t);
        AddSettings(t);
        return t;
    }();
    return table;
}

const ParameterRange* FindParameterRange(ParameterFamily family, const std::string& key) {
    std::string pattern = key;
    // "….layer_3" is a row of a layer table.
    const std::size_t at = pattern.rfind(".layer_");
    if (at != std::string::npos) pattern = pattern.substr(0, at) + ".layer_<i>";
    for (const ParameterRange& row : ParameterTable()) {
        if (row.family == family && pattern == row.key && row.type_name.empty()) return &row;
    }
    return nullptr;
}

const ParameterRange* FindParameterRange(ParameterFamily family, const std::string& key,
                                         const std::string& type_name) {
    for (const ParameterRange& row : ParameterTable()) {
        if (row.family == family && row.key == key && !row.type_name.empty() &&
            row.type_name == type_name) {
            return &row;
        }
    }
    return FindParameterRange(family, key);
}

std::vector<ParameterValue> PackageParameterValues(const SemiconductorPackage& package) {
    if (const auto* b = dynamic_cast<const bga::BGA*>(&package)) return BGAValues(*b);
    if (const auto* q = dynamic_cast<const qfp::QFP*>(&package)) return QFPValues(*q);
    if (const auto* d = dynamic_cast<const pdevice::PowerDevice*>(&package)) {
        return PowerDeviceValues(*d);
    }
    return {};
}

RuleViolation CheckParameterValue(const ParameterValue& v) {
    const ParameterRange& row = *v.row;
    if (!v.used || row.derived || row.unit == U::kSwitch) return {};
    if (row.least > 0.0 && !(v.value > 0.0)) {
        RuleViolation broken;
        broken.message = r::IDS_SPECIFY_GREATER_THAN_ZERO;
        broken.name = row.name;
        broken.layer = v.layer;
        broken.rows = {&row};
        broken.side = BoundSide::kAtLeast;
        broken.value = v.value;
        broken.bound = row.least;
        if (row.name == 0) {
            const std::string symbol = v.key.substr(v.key.rfind('.') + 1);
            broken.literal.assign(symbol.begin(), symbol.end());
        }
        return broken;
    }
    const bool below = std::isnan(v.value) || v.value < row.least;
    if (row.unit == U::kChoice && (below || v.value > row.largest)) {
        // A number that is no choice at all, as the rules of the lists say it.
        RuleViolation broken;
        broken.message = r::IDS_RULE_LISTED_CHOICE;
        broken.name = row.name;
        broken.rows = {&row};
        return broken;
    }
    if (below) return RangeViolation(v, true);
    if (v.value > row.largest) return RangeViolation(v, false);
    return {};
}

const std::vector<std::string>& FirstCheckedKeys(ParameterFamily family) {
    static const std::vector<std::string> kBGA = {
        "mold.size.x", "mold.size.y", "mold.thickness", "mold.thermal_conductivity",
        "chip.size.x", "chip.size.y", "chip.thickness",
        // Die attach: conductivity before thickness.
        "bonded_part.thermal_conductivity", "bonded_part.thickness",
        "wire.diameter", "wire.thermal_conductivity", "wire.length.x", "wire.length.y",
        "wire.number.y", "wire.number.x"};
    static const std::vector<std::string> kQFP = {
        "mold.size.x", "mold.size.y", "mold.thickness", "mold.thermal_conductivity",
        // Lead conductivity before lead thickness.
        "lead.width", "lead.pitch", "lead.thermal_conductivity", "lead.thickness",
        "lead.number_of_xmin_xmax_lead", "lead.number_of_ymin_ymax_lead",
        "outer_lead.length", "outer_lead.stand_off", "outer_lead.length_of_mouting_area",
        "outer_lead.height_from_bottom_of_mold",
        "chip.size.x", "chip.size.y", "chip.thickness", "chip.thermal_conductivity",
        "die_pad.size.x", "die_pad.size.y", "die_pad.depress",
        // Die attach: thickness before conductivity.
        "bonded_part.thickness", "bonded_part.thermal_conductivity", "inner_lead.offset",
        "wire.diameter", "wire.thermal_conductivity", "suspension_lead.width"};
    static const std::vector<std::string> kPowerDevice = [] {
        // The outline letters in the part file's order, then the inner shape and the chip.
        std::vector<std::string> keys;
        for (const auto& field : pdevice::PowerDevice::OuterShapeFields()) {
            keys.push_back(std::string("outer_shape_param.") + field.name);
        }
        for (const char* key : {"inner_shape_param.offset", "inner_shape_param.inner_lead",
                                "chip.size.x", "chip.size.y", "inner_shape_param.diepad_x",
                                "inner_shape_param.diepad_y", "bond.thickness"}) {
            keys.push_back(key);
        }
        return keys;
    }();
    static const std::vector<std::string> kNone;
    switch (family) {
        case F::kBGA: return kBGA;
        case F::kQFP: return kQFP;
        case F::kPowerDevice: return kPowerDevice;
        default: return kNone;
    }
}

namespace {

// A value within its row, or with `derived`, a derived value above 0 too.
RuleViolation CheckValue(const ParameterValue& v, bool derived) {
    const ParameterRange& row = *v.row;
    if (!derived || !row.derived) return CheckParameterValue(v);
    if (!v.used || row.not_positive == 0 || v.value > 0.0) return {};
    RuleViolation broken;
    broken.message = row.not_positive;
    // The wires' room is what the wiring area leaves beside the chip on the board.
    const std::string axis = v.key.substr(v.key.rfind('.'));
    for (const std::string key : {"board.wiring_area_size", "chip.size", "board.size"}) {
        if (const ParameterRange* from = FindParameterRange(row.family, key + axis)) {
            broken.rows.push_back(from);
        }
    }
    return broken;
}

RuleViolation CheckInOrder(const SemiconductorPackage& package, bool derived) {
    const std::vector<ParameterValue> values = PackageParameterValues(package);
    if (values.empty()) return {};
    const std::vector<std::string>& first = FirstCheckedKeys(values.front().row->family);
    for (const std::string& key : first) {
        for (const ParameterValue& value : values) {
            if (value.key != key) continue;
            if (const RuleViolation broken = CheckValue(value, derived)) return broken;
        }
    }
    for (const ParameterValue& value : values) {
        if (std::find(first.begin(), first.end(), value.key) != first.end()) continue;
        if (const RuleViolation broken = CheckValue(value, derived)) return broken;
    }
    return {};
}

}  // namespace

RuleViolation CheckParameterRanges(const SemiconductorPackage& package) {
    return CheckInOrder(package, false);
}

RuleViolation CheckParameterValues(const SemiconductorPackage& package) {
    return CheckInOrder(package, true);
}

RuleViolation CheckSettingRanges(const double standard_length[3], const double threshold[3],
                                 double fluid_thermal_conductivity) {
    const auto check = [](const char* key, double value) {
        const ParameterRange* row = FindParameterRange(F::kSettings, key);
        return CheckParameterValue({row, key, -1, value, true});
    };
    if (const RuleViolation broken = check("material_property.fluid_thermal_conductivity",
                                           fluid_thermal_conductivity)) {
        return broken;
    }
    const char* axes[] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis) {
        const std::string key = std::string("mesh_division.standard_length.") + axes[axis];
        if (const RuleViolation broken = check(key.c_str(), standard_length[axis])) return broken;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const std::string key = std::string("mesh_division.threshold.") + axes[axis];
        if (const RuleViolation broken = check(key.c_str(), threshold[axis])) return broken;
    }
    return CheckMeshFactors(standard_length, threshold);
}

RuleViolation CheckMeshFactors(const double standard_length[3], const double threshold[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        if (threshold[axis] > standard_length[axis]) {
            RuleViolation broken;
            broken.message = r::IDS_MESH_THRESHOLD_ABOVE_STANDARD;
            return broken;
        }
    }
    return {};
}

std::optional<RangeFacts> ReadRangeViolation(const RuleViolation& violation) {
    if (violation.message != r::IDS_RANGE_BELOW && violation.message != r::IDS_RANGE_ABOVE) {
        return std::nullopt;
    }
    const std::wstring& text = violation.literal;
    const std::size_t first = text.find(kFieldSeparator);
    const std::size_t second =
        first == std::wstring::npos ? first : text.find(kFieldSeparator, first + 1);
    if (second == std::wstring::npos) return std::nullopt;
    const std::string index(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(first));
    const std::string key(text.begin() + static_cast<std::ptrdiff_t>(first + 1),
                          text.begin() + static_cast<std::ptrdiff_t>(second));
    const std::string value(text.begin() + static_cast<std::ptrdiff_t>(second + 1), text.end());
    std::size_t row = 0;
    double number = 0.0;
    const auto read_row = std::from_chars(index.data(), index.data() + index.size(), row);
    const auto read_value = std::from_chars(value.data(), value.data() + value.size(), number);
    if (read_row.ec != std::errc() || row >= ParameterTable().size()) return std::nullopt;
    if (read_value.ec != std::errc() && value != "nan") return std::nullopt;
    if (value == "nan") number = std::nan("");
    return RangeFacts{&ParameterTable()[row], key, violation.layer, number,
                      violation.message == r::IDS_RANGE_BELOW};
}

namespace {

using PlaceKey = std::pair<F, std::string>;

void AddPlaces(std::map<PlaceKey, GridPlace>& places) {
    const auto add = [&](F f, const std::string& key, std::uint32_t group, std::uint32_t sub,
                         std::uint32_t label) {
        places[{f, key}] = GridPlace{group, sub, label, {}};
    };
    const auto size = [&](F f, const std::string& key, std::uint32_t group, std::uint32_t sub) {
        add(f, key + ".x", group, sub, r::IDS_PROP_X);
        add(f, key + ".y", group, sub, r::IDS_PROP_Y);
    };
    // The material groups list each part's value under the part's name.
    const auto material = [&](F f, const std::string& conductivity, const std::string& density,
                              const std::string& specific_heat, std::uint32_t part) {
        add(f, conductivity, r::IDS_PROP_CONDUCTIVITY_GROUP, 0, part);
        add(f, density, r::IDS_PROP_DENSITY_GROUP, 0, part);
        add(f, specific_heat, r::IDS_PROP_SPECIFIC_HEAT_GROUP, 0, part);
    };
    const auto usual = [&](F f, const std::string& group, std::uint32_t part) {
        material(f, group + ".thermal_conductivity", group + ".density", group + ".specific_heat",
                 part);
    };

    F f = F::kQFP;
    size(f, "mold.size", r::IDS_PROP_MOLD, r::IDS_PROP_SIZE);
    add(f, "mold.thickness", r::IDS_PROP_MOLD, 0, r::IDS_PROP_THICKNESS);
    add(f, "outer_lead.stand_off", r::IDS_PROP_MOLD, 0, r::IDS_PROP_STAND_OFF);
    add(f, "lead.width", r::IDS_PROP_LEAD_GENERAL, 0, r::IDS_PROP_WIDTH);
    add(f, "lead.pitch", r::IDS_PROP_LEAD_GENERAL, 0, r::IDS_PROP_PITCH);
    add(f, "lead.thickness", r::IDS_PROP_LEAD_GENERAL, 0, r::IDS_PROP_THICKNESS);
    add(f, "lead.number_of_xmin_xmax_lead", r::IDS_PROP_LEAD_GENERAL, r::IDS_PROP_NUMBER_OF_LEAD,
        r::IDS_PROP_XMIN_XMAX);
    add(f, "lead.number_of_ymin_ymax_lead", r::IDS_PROP_LEAD_GENERAL, r::IDS_PROP_NUMBER_OF_LEAD,
        r::IDS_PROP_YMIN_YMAX);
    add(f, "outer_lead.length", r::IDS_PROP_OUTER_LEAD, 0, r::IDS_PROP_LENGTH);
    add(f, "outer_lead.length_of_mouting_area", r::IDS_PROP_OUTER_LEAD, 0,
        r::IDS_PROP_MOUNTING_LENGTH);
    add(f, "outer_lead.height_from_bottom_of_mold", r::IDS_PROP_OUTER_LEAD, 0,
        r::IDS_PROP_HEIGHT_FROM_MOLD_BOTTOM);
    add(f, "inner_lead.offset", r::IDS_PROP_INNER_LEAD, 0, r::IDS_PROP_OFFSET_FROM_DIE_PAD);
    add(f, "suspension_lead.width", r::IDS_PROP_SUSPENSION_LEAD, 0, r::IDS_PROP_WIDTH);
    size(f, "chip.size", r::IDS_PROP_CHIP, r::IDS_PROP_SIZE);
    add(f, "chip.thickness", r::IDS_PROP_CHIP, 0, r::IDS_PROP_THICKNESS);
    add(f, "chip.rate_of_heating", r::IDS_PROP_CHIP, 0, r::IDS_PROP_RATE_OF_HEATING);
    size(f, "die_pad.size", r::IDS_PROP_DIE_PAD, r::IDS_PROP_SIZE);
    add(f, "die_pad.depress", r::IDS_PROP_DIE_PAD, 0, r::IDS_PROP_DEPRESS);
    add(f, "bonded_part.thickness", r::IDS_PROP_DIE_PAD, r::IDS_PROP_DIE_BONDING,
        r::IDS_PROP_THICKNESS);
    add(f, "wire.diameter", r::IDS_PROP_WIRE, 0, r::IDS_PROP_DIAMETER);
    usual(f, "mold", r::IDS_PROP_MOLD);
    usual(f, "lead", r::IDS_PROP_LEAD_GENERAL);
    usual(f, "chip", r::IDS_PROP_CHIP);
    usual(f, "bonded_part", r::IDS_PROP_DIE_BONDING);
    usual(f, "wire", r::IDS_PROP_WIRE);

    f = F::kBGA;
    size(f, "mold.size", r::IDS_PROP_MOLD, r::IDS_PROP_SIZE);
    add(f, "mold.thickness", r::IDS_PROP_MOLD, 0, r::IDS_PROP_THICKNESS);
    size(f, "chip.size", r::IDS_PROP_CHIP, r::IDS_PROP_SIZE);
    add(f, "chip.thickness", r::IDS_PROP_CHIP, 0, r::IDS_PROP_THICKNESS);
    add(f, "chip.rate_of_heating", r::IDS_PROP_CHIP, 0, r::IDS_PROP_RATE_OF_HEATING);
    add(f, "bonded_part.thickness", r::IDS_PROP_DIE_BONDING, 0, r::IDS_PROP_THICKNESS);
    add(f, "bump.thickness", r::IDS_PROP_BUMP, 0, r::IDS_PROP_THICKNESS);
    add(f, "bump.diameter", r::IDS_PROP_BUMP, 0, r::IDS_PROP_DIAMETER);
    add(f, "bump.number", r::IDS_PROP_BUMP, 0, r::IDS_PROP_NUMBER);
    size(f, "board.size", r::IDS_PROP_BOARD, r::IDS_PROP_SIZE);
    size(f, "board.land_size", r::IDS_PROP_BOARD, r::IDS_PROP_LAND_SIZE);
    size(f, "board.wiring_area_size", r::IDS_PROP_BOARD, r::IDS_PROP_WIRING_AREA_SIZE);
    add(f, "board.number_of_layer", r::IDS_PROP_BOARD, 0, r::IDS_PROP_NUMBER_OF_WIRING_LAYERS);
    add(f, "board.thick_of_boardlayer.layer_<i>", r::IDS_PROP_BOARD,
        r::IDS_PROP_BOARD_LAYER_THICKNESS, 0);
    add(f, "board.thick_of_wiringlayer.layer_<i>", r::IDS_PROP_BOARD,
        r::IDS_PROP_WIRING_LAYER_THICKNESS, 0);
    add(f, "board.ratio_of_wiring.layer_<i>", r::IDS_PROP_BOARD, r::IDS_PROP_COPPER_COVERAGE, 0);
    add(f, "via.outer_diameter", r::IDS_PROP_THERMAL_VIA, 0, r::IDS_PROP_OUTER_DIAMETER);
    add(f, "via.thick_of_coat", r::IDS_PROP_THERMAL_VIA, 0, r::IDS_PROP_COATING_THICKNESS);
    add(f, "via.pitch", r::IDS_PROP_THERMAL_VIA, 0, r::IDS_PROP_PITCH);
    add(f, "via.number.x", r::IDS_PROP_THERMAL_VIA, 0, r::IDS_PROP_LINES_X);
    add(f, "via.number.y", r::IDS_PROP_THERMAL_VIA, 0, r::IDS_PROP_LINES_Y);
    add(f, "wire.diameter", r::IDS_PROP_WIRE, 0, r::IDS_PROP_DIAMETER);
    add(f, "wire.number.y", r::IDS_PROP_WIRE, 0, r::IDS_PROP_NUMBER_TOP_BOTTOM);
    add(f, "wire.number.x", r::IDS_PROP_WIRE, 0, r::IDS_PROP_NUMBER_LEFT_RIGHT);
    add(f, "solder_ball.diameter", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_SOLDER_BALL_DIAMETER);
    add(f, "solder_ball.pitch", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_PITCH);
    add(f, "solder_ball.height", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_HEIGHT);
    add(f, "solder_ball.layout", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_BALL_LAYOUT);
    add(f, "solder_ball.number(ALL).x", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_ALL_LINES_X);
    add(f, "solder_ball.number(ALL).y", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_ALL_LINES_Y);
    add(f, "solder_ball.number(Out).x", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_OUTER_LINES_X);
    add(f, "solder_ball.number(Out).y", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_OUTER_LINES_Y);
    add(f, "solder_ball.number(Center).x", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_CENTER_LINES_X);
    add(f, "solder_ball.number(Center).y", r::IDS_PROP_SOLDER_BALL, 0, r::IDS_PROP_CENTER_LINES_Y);
    usual(f, "mold", r::IDS_PROP_MOLD);
    usual(f, "chip", r::IDS_PROP_CHIP);
    usual(f, "bonded_part", r::IDS_PROP_DIE_BONDING);
    material(f, "bump.bump_thermal_conductivity", "bump.bump_density", "bump.bump_specific_heat",
             r::IDS_PROP_BUMP);
    material(f, "bump.ufil_thermal_conductivity", "bump.ufil_density", "bump.ufil_specific_heat",
             r::IDS_PROP_UNDERFILL);
    material(f, "board.thermal_conductivity(board)", "board.density(board)",
             "board.specific_heat(board)", r::IDS_PROP_BOARD_MATERIAL);
    material(f, "board.thermal_conductivity(wiring)", "board.density(wiring)",
             "board.specific_heat(wiring)", r::IDS_PROP_WIRING_MATERIAL);
    usual(f, "via", r::IDS_PROP_THERMAL_VIA);
    usual(f, "wire", r::IDS_PROP_WIRE);
    usual(f, "solder_ball", r::IDS_PROP_SOLDER_BALL);

    f = F::kPowerDevice;
    for (const auto& field : pdevice::PowerDevice::OuterShapeFields()) {
        places[{f, std::string("outer_shape_param.") + field.name}] =
            GridPlace{r::IDS_PROP_OUTER_SHAPE, 0, 0, field.name};
    }
    add(f, "composition.lead_type", r::IDS_PROP_OUTER_SHAPE, 0, r::IDS_PROP_VARIATION);
    add(f, "inner_shape_param.offset", r::IDS_PROP_INNER_SHAPE, 0, r::IDS_PROP_OFFSET);
    add(f, "inner_shape_param.inner_lead", r::IDS_PROP_INNER_SHAPE, 0, r::IDS_PROP_INNER_LEAD);
    add(f, "inner_shape_param.diepad_x", r::IDS_PROP_DIE_PAD, r::IDS_PROP_SIZE, r::IDS_PROP_X);
    add(f, "inner_shape_param.diepad_y", r::IDS_PROP_DIE_PAD, r::IDS_PROP_SIZE, r::IDS_PROP_Y);
    size(f, "chip.size", r::IDS_PROP_CHIP, r::IDS_PROP_SIZE);
    add(f, "chip.thickness", r::IDS_PROP_CHIP, 0, r::IDS_PROP_THICKNESS);
    add(f, "chip.rate_of_heating", r::IDS_PROP_CHIP, 0, r::IDS_PROP_RATE_OF_HEATING);
    add(f, "bond.thickness", r::IDS_PROP_DIE_BONDING, 0, r::IDS_PROP_THICKNESS);
    usual(f, "chip", r::IDS_PROP_CHIP);
    usual(f, "bond", r::IDS_PROP_DIE_BONDING);
    for (const auto& [part, id] :
         {std::pair{"mold", r::IDS_PROP_MOLD}, std::pair{"lead", r::IDS_PROP_LEAD},
          std::pair{"plate", r::IDS_PROP_PLATE}, std::pair{"diepad", r::IDS_PROP_DIE_PAD}}) {
        const std::string p = std::string("property.") + part;
        material(f, p + "_thermal_conductivity", p + "_density", p + "_specific_heat", id);
    }
}

}  // namespace

std::optional<GridPlace> FindGridPlace(const ParameterRange& row) {
    static const std::map<PlaceKey, GridPlace> places = [] {
        std::map<PlaceKey, GridPlace> p;
        AddPlaces(p);
        return p;
    }();
    const auto found = places.find({row.family, row.key});
    if (found == places.end()) return std::nullopt;
    return found->second;
}

std::uint32_t UnitTextId(ParameterUnit unit) {
    switch (unit) {
        case U::kMillimetre: return r::IDS_UNIT_MILLIMETRE;
        case U::kConductivity: return r::IDS_UNIT_CONDUCTIVITY;
        case U::kDensity: return r::IDS_UNIT_DENSITY;
        case U::kSpecificHeat: return r::IDS_UNIT_SPECIFIC_HEAT;
        case U::kWatt: return r::IDS_UNIT_WATT;
        case U::kMeshFactor: return r::IDS_UNIT_MESH_FACTOR;
        default: return 0;
    }
}

std::string FormatBound(double value) {
    if (std::isnan(value)) return "nan";
    // Counts and round bounds read better written out.
    if (std::floor(value) == value && std::fabs(value) < 1e7) {
        return std::to_string(static_cast<long long>(value));
    }
    // Fixed notation where it stays short ("0.0005"), the exponent beyond.
    const double size = std::fabs(value);
    const bool fixed = size >= 1e-5 && size < 1e7;
    char text[64];
    const auto end = fixed ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                           : std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

}  // namespace pkg
