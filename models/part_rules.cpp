#include "models/part_rules.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "models/bga/bga_detailed_model.h"
#include "models/bga/bga_simplified_model.h"
#include "models/detailed_model.h"
#include "models/model_check.h"
#include "models/model_geometry.h"
#include "models/package_types.h"
#include "models/qfp/qfp_detailed_model.h"
#include "models/qfp/qfp_simplified_model.h"
#include "resources/string_ids.h"

namespace pkg {

namespace r = resources;

// The texts of these rules state the bounds in words.
static_assert(kMinConductivity == 0.001 && kMaxConductivity == 5000.0,
              "IDS_RULE_CONDUCTIVITY_RANGE states the bounds");
static_assert(bga::BGA::kMaxCountPerAxis == 500, "IDS_RULE_BALL_COUNT_AT_MOST states the bound");
static_assert(qfp::QFP::kMaxLeadsPerSide == 1000, "IDS_RULE_LEAD_COUNT_AT_MOST states the bound");

namespace {

constexpr double kPi = 3.14159265358979323846;

// Equal discs on a plane cover at most pi / (2 sqrt 3) of it, in the hexagonal packing.
constexpr double kDiscPackingLimit = 0.9068996821171089;

// Runs the rules in order and keeps the first one broken. Each check returns whether its
// rule holds, so a chain of them joined by && stops at the first failure.
class Rules {
public:
    // Greater than 0: NaN and every negative value, -0 included, fail.
    bool Positive(double v, std::uint32_t name, int layer = -1) {
        return v > 0.0 || Fail(r::IDS_SPECIFY_GREATER_THAN_ZERO, name, layer);
    }
    bool Length(double v, std::uint32_t name, int layer = -1) {
        return Positive(v, name, layer) &&
               (v <= kMaxPartLength || Fail(r::IDS_RULE_LENGTH_AT_MOST, name, layer));
    }
    bool Finite(double v, std::uint32_t name) {
        return std::isfinite(v) || Fail(r::IDS_RULE_FINITE, name);
    }
    bool Conductivity(double v, std::uint32_t name) {
        return Positive(v, name) && Finite(v, name) &&
               ((v >= kMinConductivity && v <= kMaxConductivity) ||
                Fail(r::IDS_RULE_CONDUCTIVITY_RANGE, name));
    }
    // Density and specific heat of one material.
    bool Material(double density, std::uint32_t density_name, double specific_heat,
                  std::uint32_t specific_heat_name) {
        return Positive(density, density_name) && Finite(density, density_name) &&
               Positive(specific_heat, specific_heat_name) &&
               Finite(specific_heat, specific_heat_name);
    }
    // The heat generated in the chip, W: none is a part at rest, never less.
    bool Heat(double v) {
        return (v >= 0.0 || Fail(r::IDS_RULE_NOT_NEGATIVE, r::IDS_NAME_RATE_OF_HEATING)) &&
               Finite(v, r::IDS_NAME_RATE_OF_HEATING);
    }
    // Density, specific heat and heat of the parts every family shares.
    bool MoldValues(const Mold& m) {
        return Material(m.density, r::IDS_NAME_DENSITY_MOLD, m.specific_heat,
                        r::IDS_NAME_SPECIFIC_HEAT_MOLD);
    }
    bool ChipValues(const Chip& chip) {
        return Material(chip.density, r::IDS_NAME_DENSITY_CHIP, chip.specific_heat,
                        r::IDS_NAME_SPECIFIC_HEAT_CHIP) &&
               Heat(chip.rate_of_heating);
    }
    bool BondValues(const BondedPart& b) {
        return Material(b.density, r::IDS_NAME_DENSITY_DIE_BONDING, b.specific_heat,
                        r::IDS_NAME_SPECIFIC_HEAT_DIE_BONDING);
    }
    template <class Wire>
    bool WireValues(const Wire& w) {
        return Material(w.density, r::IDS_NAME_DENSITY_WIRE, w.specific_heat,
                        r::IDS_NAME_SPECIFIC_HEAT_WIRE);
    }
    bool Count(std::int32_t v, std::uint32_t name) {
        return v > 0 || Fail(r::IDS_SPECIFY_GREATER_THAN_ZERO, name);
    }
    // A count above 0 and at most `most`, the largest the model builds; `at_most` says it.
    bool CountAtMost(std::int32_t v, std::int32_t most, std::uint32_t at_most,
                     std::uint32_t name) {
        return Count(v, name) && (v <= most || Fail(at_most, name));
    }
    bool BallCount(std::int32_t v, std::uint32_t name) {
        return CountAtMost(v, bga::BGA::kMaxCountPerAxis, r::IDS_RULE_BALL_COUNT_AT_MOST, name);
    }
    bool Listed(bool listed, std::uint32_t name) {
        return listed || Fail(r::IDS_RULE_LISTED_CHOICE, name);
    }
    // A mixed material's share of its filler.
    bool Fraction(double f, std::uint32_t message) {
        return (f >= 0.0 && f <= 1.0) || Fail(message, 0);
    }
    bool Block(const NamedCuboid& b) {
        if (b.box.dx > 0.0 && b.box.dy > 0.0 && b.box.dz > 0.0 && AtMost(0.0, b.box.z)) {
            return true;
        }
        violation_ = {r::IDS_RULE_BLOCK_EMPTY, 0,
                      std::wstring(b.part_name.begin(), b.part_name.end()), -1};
        return false;
    }
    bool Ratio(double v, std::uint32_t name, int layer) {
        return (v >= 0.0 && v <= 1.0) || Fail(r::IDS_RULE_RATIO, name, layer);
    }
    // A named dimension with no string of its own (an outline symbol).
    bool LengthNamed(double v, const std::wstring& literal) {
        if (v > 0.0 && v <= kMaxPartLength) return true;
        violation_ = {v > 0.0 ? r::IDS_RULE_LENGTH_AT_MOST : r::IDS_SPECIFY_GREATER_THAN_ZERO, 0,
                      literal, -1};
        return false;
    }
    // Size, thickness and conductivity of a mold, as every family checks them first.
    bool MoldBlock(const Mold& m) {
        return Length(m.size.x, r::IDS_CHECK_MOLD_SIZE_X) &&
               Length(m.size.y, r::IDS_CHECK_MOLD_SIZE_Y) &&
               Length(m.thickness, r::IDS_CHECK_MOLD_THICKNESS) &&
               Conductivity(m.thermal_conductivity, r::IDS_CHECK_MOLD_CONDUCTIVITY);
    }
    // The layer tables hold kMaxLayers layers, and a board has at least one.
    bool LayerCount(std::int32_t v, std::uint32_t name) {
        return (v >= 1 && v <= bga::BGA::kMaxLayers) || Fail(r::IDS_RULE_LAYER_COUNT, name, -1);
    }
    bool Holds(bool rule, std::uint32_t message, std::uint32_t name = 0) {
        return rule || Fail(message, name, -1);
    }

    RuleViolation Result() const { return violation_; }

private:
    bool Fail(std::uint32_t message, std::uint32_t name, int layer = -1) {
        violation_ = {message, name, std::wstring(), layer};
        return false;
    }

    RuleViolation violation_;
};

template <class Input>
RuleViolation FirstBroken(const std::vector<FactRule<Input>>& rows, const Input& part, int skip) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<int>(i) == skip) continue;
        if (RuleViolation broken = RunRule(rows[i], part)) return broken;
    }
    return {};
}

// The extent of `count` equal solids at `pitch` on one line: (count - 1) pitch + width.
double RowExtent(std::int32_t count, double pitch, double width) {
    return (static_cast<double>(count) - 1.0) * pitch + width;
}

bool Inside(const XY& inner, const XY& outer) {
    return AtMost(inner.x, outer.x) && AtMost(inner.y, outer.y);
}

// Whether block `inner` lies within `outer` across (x) and along (y) the package.
bool FootprintInside(const Cuboid& inner, const Cuboid& outer) {
    return AtMost(outer.x, inner.x) && AtMost(inner.x + inner.dx, outer.x + outer.dx) &&
           AtMost(outer.y, inner.y) && AtMost(inner.y + inner.dy, outer.y + outer.dy);
}

bool TopWithin(const Cuboid& inner, const Cuboid& outer) {
    return AtMost(inner.z + inner.dz, outer.z + outer.dz);
}

// Equal neighbours at `pitch` keep a gap only when each is narrower than the pitch.
bool Clear(double width, double pitch) { return width < pitch - kGeometryTolerance; }

// The simplified model of a lead-frame part, whose fill fractions the rules bound.
std::unique_ptr<qfp::QFPSimplifiedModel> SimplifiedLeadFrame(const QFPRuleInput& p) {
    auto m = std::make_unique<qfp::QFPSimplifiedModel>(!p.four_sided);
    m->mold = p.mold;
    m->lead = p.lead;
    m->outer_lead = p.outer_lead;
    m->chip = p.chip;
    m->die_pad = p.die_pad;
    m->die_pad.thickness = p.lead.thickness;
    m->bonded_part = p.bonded_part;
    m->inner_lead = p.inner_lead;
    m->wire = p.wire;
    m->suspension_lead = p.suspension_lead;
    m->composition = p.composition;
    if (!p.four_sided) m->lead.number_of_ymin_ymax_lead = 0;
    return m;
}

// A power device is a few blocks whose places its model alone knows: the rules build it
// from the values and look at the blocks by their roles.
struct BuiltDevice {
    std::shared_ptr<SemiconductorPackage> made;
    DetailedModel* model = nullptr;
};

BuiltDevice BuildDevice(const PowerDeviceRuleInput& p) {
    const PackageType* type = FindPackageTypeByTypeName(p.type_name);
    BuiltDevice built{type ? type->make_sample() : nullptr};
    auto* device = dynamic_cast<pdevice::PowerDevice*>(built.made.get());
    built.model = dynamic_cast<DetailedModel*>(built.made.get());
    if (device == nullptr || built.model == nullptr) return {};
    device->inner_shape_param = p.inner_shape_param;
    device->outer_shape_param = p.outer_shape_param;
    device->chip = p.chip;
    device->bond = p.bond;
    device->composition = p.composition;
    device->property = p.property;
    built.model->Build();
    return built;
}

// The blocks of `root`'s groups in one of `roles`.
std::vector<Cuboid> BlocksOf(const Group& root, std::initializer_list<Role> roles) {
    std::vector<Cuboid> blocks;
    for (const auto& child : root.children) {
        for (const NamedCuboid& b : child->cuboids) {
            if (std::find(roles.begin(), roles.end(), b.role) != roles.end()) {
                blocks.push_back(b.box);
            }
        }
    }
    return blocks;
}

// The device's mold, chip, plates, die pads and leads, as built from the values.
struct DeviceBlocks {
    BuiltDevice built;
    std::vector<Cuboid> molds, chips, plates, pads, leads;

    explicit DeviceBlocks(const PowerDeviceRuleInput& p) : built(BuildDevice(p)) {
        if (!built.model) return;
        const Group& root = built.model->root;
        molds = BlocksOf(root, {Role::kMold});
        chips = BlocksOf(root, {Role::kChip});
        plates = BlocksOf(root, {Role::kPlate});
        pads = BlocksOf(root, {Role::kDiePad});
        leads = BlocksOf(root, {Role::kLead, Role::kPlateLead});
    }
    // A device of a known type with one mold and one chip; the rows look at nothing else.
    bool Sound() const { return molds.size() == 1 && chips.size() == 1; }
    // Whether the chip lies wholly on one of `carriers`.
    bool ChipOn(const std::vector<Cuboid>& carriers) const {
        return std::any_of(carriers.begin(), carriers.end(),
                           [&](const Cuboid& b) { return FootprintInside(chips[0], b); });
    }
    bool WithinMold(const Cuboid& b) const {
        const Cuboid& m = molds[0];
        return AtMost(m.x, b.x) && AtMost(b.x + b.dx, m.x + m.dx) && TopWithin(b, m);
    }
};

// A device fact on its built blocks; a device that does not build is no fault of the row.
template <class Fact>
bool OnBlocks(const PowerDeviceRuleInput& p, Fact fact) {
    const DeviceBlocks d(p);
    return !d.Sound() || fact(d);
}

// Whether the solids the rules' values build stand clear of each other, as the export will
// check them: the grid refuses at Save and Preview what the export would refuse.
RuleViolation CheckQFPGeometry(const QFPRuleInput& p) {
    qfp::QFPDetailedModel m(!p.four_sided);
    m.mold = p.mold;
    m.lead = p.lead;
    m.outer_lead = p.outer_lead;
    m.chip = p.chip;
    m.die_pad = p.die_pad;
    m.bonded_part = p.bonded_part;
    m.inner_lead = p.inner_lead;
    m.wire = p.wire;
    m.suspension_lead = p.suspension_lead;
    m.composition = p.composition;
    if (!p.four_sided) m.lead.number_of_ymin_ymax_lead = 0;
    if (m.Build() != 0) return {};
    return CheckBuiltModel(m);
}

RuleViolation CheckBGAGeometry(const BGARuleInput& p) {
    bga::BGADetailedModel m(p.fcbga);
    m.mold = p.mold;
    m.chip = p.chip;
    m.bonded_part = p.bonded_part;
    m.bump = p.bump;
    m.wire = p.wire;
    m.board = p.board;
    m.via = p.via;
    m.solder_ball = p.solder_ball;
    m.composition = p.composition;
    if (m.Build() != 0) return {};
    return CheckBuiltModel(m);
}

}  // namespace

RuleViolation CheckQFPRules(const QFPRuleInput& p) {
    Rules c;
    const auto& lead = p.lead;
    const auto& outer = p.outer_lead;
    const bool bonded = p.composition.bonded_part;
    const bool wire = p.composition.wire;
    const bool suspension = p.composition.suspension;
    const bool holds =
        c.MoldBlock(p.mold) &&
        c.Length(lead.width, r::IDS_CHECK_LEAD_WIDTH) &&
        c.Length(lead.pitch, r::IDS_CHECK_LEAD_PITCH) &&
        c.Conductivity(lead.thermal_conductivity, r::IDS_CHECK_LEAD_CONDUCTIVITY) &&
        c.Length(lead.thickness, r::IDS_CHECK_LEAD_THICKNESS) &&
        c.CountAtMost(lead.number_of_xmin_xmax_lead, qfp::QFP::kMaxLeadsPerSide,
                      r::IDS_RULE_LEAD_COUNT_AT_MOST, r::IDS_CHECK_LEAD_COUNT_X) &&
        (!p.four_sided ||
         c.CountAtMost(lead.number_of_ymin_ymax_lead, qfp::QFP::kMaxLeadsPerSide,
                       r::IDS_RULE_LEAD_COUNT_AT_MOST, r::IDS_CHECK_LEAD_COUNT_Y)) &&
        c.Length(outer.length, r::IDS_CHECK_OUTER_LEAD_LENGTH) &&
        c.Length(outer.stand_off, r::IDS_CHECK_OUTER_LEAD_STAND_OFF) &&
        c.Length(outer.length_of_mouting_area, r::IDS_CHECK_MOUNTING_LENGTH) &&
        c.Length(outer.height_from_bottom_of_mold, r::IDS_CHECK_HEIGHT_FROM_MOLD_BOTTOM) &&
        c.Length(p.chip.size.x, r::IDS_CHECK_CHIP_SIZE_X) &&
        c.Length(p.chip.size.y, r::IDS_CHECK_CHIP_SIZE_Y) &&
        c.Length(p.chip.thickness, r::IDS_CHECK_CHIP_THICKNESS) &&
        c.Conductivity(p.chip.thermal_conductivity, r::IDS_CHECK_CHIP_CONDUCTIVITY) &&
        c.Length(p.die_pad.size.x, r::IDS_CHECK_DIE_PAD_SIZE_X) &&
        c.Length(p.die_pad.size.y, r::IDS_CHECK_DIE_PAD_SIZE_Y) &&
        c.Length(p.die_pad.depress, r::IDS_CHECK_DIE_PAD_DEPRESS) &&
        (!bonded || c.Length(p.bonded_part.thickness, r::IDS_CHECK_DIE_BONDING_THICKNESS)) &&
        (!bonded || c.Conductivity(p.bonded_part.thermal_conductivity,
                                   r::IDS_CHECK_DIE_BONDING_CONDUCTIVITY)) &&
        c.Length(p.inner_lead.offset, r::IDS_CHECK_INNER_LEAD_OFFSET) &&
        (!wire || c.Length(p.wire.diameter, r::IDS_CHECK_WIRE_DIAMETER)) &&
        (!wire || c.Conductivity(p.wire.thermal_conductivity, r::IDS_CHECK_WIRE_CONDUCTIVITY)) &&
        (!suspension ||
         c.Length(p.suspension_lead.width, r::IDS_CHECK_SUSPENSION_LEAD_WIDTH)) &&
        c.MoldValues(p.mold) &&
        c.Material(lead.density, r::IDS_NAME_DENSITY_LEAD, lead.specific_heat,
                   r::IDS_NAME_SPECIFIC_HEAT_LEAD) &&
        c.ChipValues(p.chip) && (!bonded || c.BondValues(p.bonded_part)) &&
        (!wire || c.WireValues(p.wire));
    return holds ? CheckRuleRows(QFPRuleRows(), p) : c.Result();
}

namespace {

using LeadFrame = QFPRuleInput;

bool BondWired(const LeadFrame& p) { return p.composition.wire; }
double AttachThickness(const LeadFrame& p) {
    return p.composition.bonded_part ? p.bonded_part.thickness : 0.0;
}
// The chip's top above the mold's bottom: the lead frame leaves the mold at
// height_from_bottom_of_mold, the die pad (as thick as the lead frame) lies depress lower,
// and die attach and chip stack on it.
double ChipTopInMold(const LeadFrame& p) {
    return p.outer_lead.height_from_bottom_of_mold - p.die_pad.depress + p.lead.thickness +
           AttachThickness(p) + p.chip.thickness;
}

}  // namespace

const std::vector<FactRule<QFPRuleInput>>& QFPRuleRows() {
    static const std::vector<FactRule<LeadFrame>> kRows = {
        // The chip sits on the die pad and may overhang a small one; both inside the mold.
        {r::IDS_RULE_CHIP_IN_MOLD, 0, nullptr,
         [](const LeadFrame& p) { return Inside(p.chip.size, p.mold.size); }},
        {r::IDS_RULE_DIE_PAD_IN_MOLD, 0, nullptr,
         [](const LeadFrame& p) { return Inside(p.die_pad.size, p.mold.size); }},
        // The leads of a side are centred on it: the Xmin/Xmax leads run along y.
        {r::IDS_RULE_LEAD_PITCH_GAP, 0, nullptr,
         [](const LeadFrame& p) { return Clear(p.lead.width, p.lead.pitch); }},
        {r::IDS_RULE_LEADS_X_FIT, 0, nullptr,
         [](const LeadFrame& p) {
             return AtMost(RowExtent(p.lead.number_of_xmin_xmax_lead, p.lead.pitch, p.lead.width),
                           p.mold.size.y);
         }},
        {r::IDS_RULE_LEADS_Y_FIT, 0, [](const LeadFrame& p) { return p.four_sided; },
         [](const LeadFrame& p) {
             return AtMost(RowExtent(p.lead.number_of_ymin_ymax_lead, p.lead.pitch, p.lead.width),
                           p.mold.size.x);
         }},
        // A gull wing: the foot holds the riser, the shoulder runs on to the mold edge.
        {r::IDS_RULE_OUTER_LEAD_SHAPE, 0, nullptr,
         [](const LeadFrame& p) {
             return p.lead.thickness <= p.outer_lead.length_of_mouting_area &&
                    p.outer_lead.length_of_mouting_area < p.outer_lead.length;
         }},
        {r::IDS_RULE_LEADS_IN_MOLD_HEIGHT, 0, nullptr,
         [](const LeadFrame& p) {
             return AtMost(p.outer_lead.height_from_bottom_of_mold + p.lead.thickness,
                           p.mold.thickness);
         }},
        {r::IDS_RULE_DIE_PAD_ABOVE_MOLD_BOTTOM, 0, nullptr,
         [](const LeadFrame& p) {
             return AtMost(p.die_pad.depress, p.outer_lead.height_from_bottom_of_mold);
         }},
        {r::IDS_RULE_CHIP_IN_MOLD_HEIGHT, 0, nullptr,
         [](const LeadFrame& p) { return AtMost(ChipTopInMold(p), p.mold.thickness); }},
        // The wires loop over the chip's top, under the mold's.
        {r::IDS_RULE_WIRES_UNDER_MOLD_TOP, 0, BondWired,
         [](const LeadFrame& p) {
             return AtMost(ChipTopInMold(p) + p.wire.diameter, p.mold.thickness);
         }},
        {r::IDS_RULE_SUSPENSION_ON_DIE_PAD, 0,
         [](const LeadFrame& p) { return p.composition.suspension; },
         [](const LeadFrame& p) {
             return p.suspension_lead.width <= std::min(p.die_pad.size.x, p.die_pad.size.y);
         }},
        // The wires' fans run down from the chip's top and must stay clear of the die pad.
        {r::IDS_RULE_WIRE_WITHIN_CHIP, 0, BondWired,
         [](const LeadFrame& p) {
             return AtMost(p.wire.diameter, p.chip.thickness + AttachThickness(p));
         }},
        // The inner leads run from the mold edge to their tips offset beside the die pad.
        {r::IDS_RULE_INNER_LEADS_IN_MOLD, 0, nullptr,
         [](const LeadFrame& p) {
             return p.die_pad.size.x + 2.0 * p.inner_lead.offset < p.mold.size.x &&
                    p.die_pad.size.y + 2.0 * p.inner_lead.offset < p.mold.size.y;
         }},
        // The fill fractions as the models compute them: the wire regions' share of wire
        // and, in a QFP's simplified model, each side's inner-lead fan's share of lead (a
        // SOP's inner leads take the share of their row, which the lead pitch bounds).
        {r::IDS_RULE_WIRES_FILL, 0, BondWired,
         [](const LeadFrame& p) {
             const auto m = SimplifiedLeadFrame(p);
             for (double f : m->WireFractions()) {
                 if (!(f >= 0.0 && f <= 1.0)) return false;
             }
             return true;
         }},
        {r::IDS_RULE_INNER_LEADS_FILL, 0, [](const LeadFrame& p) { return p.four_sided; },
         [](const LeadFrame& p) {
             const auto m = SimplifiedLeadFrame(p);
             const double x = m->FanFraction(true), y = m->FanFraction(false);
             return x >= 0.0 && x <= 1.0 && y >= 0.0 && y <= 1.0;
         }},
    };
    return kRows;
}

RuleViolation CheckRuleRows(const std::vector<FactRule<QFPRuleInput>>& rows,
                            const QFPRuleInput& part, int skip) {
    if (RuleViolation broken = FirstBroken(rows, part, skip)) return broken;
    return CheckQFPGeometry(part);
}

RuleViolation CheckBGARules(const BGARuleInput& p) {
    Rules c;
    const bool pbga = !p.fcbga;
    const auto& board = p.board;
    const auto& ball = p.solder_ball;
    const auto& via = p.via;
    const bool bonded = pbga && p.composition.bonded_part;
    const bool wire = pbga && p.composition.wire;

    bool ok =
        c.MoldBlock(p.mold) &&
        c.Length(p.chip.size.x, r::IDS_CHECK_CHIP_SIZE_X) &&
        c.Length(p.chip.size.y, r::IDS_CHECK_CHIP_SIZE_Y) &&
        c.Length(p.chip.thickness, r::IDS_CHECK_CHIP_THICKNESS) &&
        (!bonded || c.Conductivity(p.bonded_part.thermal_conductivity,
                                   r::IDS_CHECK_DIE_BONDING_CONDUCTIVITY)) &&
        (!bonded || c.Length(p.bonded_part.thickness, r::IDS_CHECK_DIE_BONDING_THICKNESS)) &&
        (!wire || c.Length(p.wire.diameter, r::IDS_CHECK_WIRE_DIAMETER)) &&
        (!wire || c.Conductivity(p.wire.thermal_conductivity, r::IDS_CHECK_WIRE_CONDUCTIVITY)) &&
        // The wire lengths span the gap between the chip and the first layer's wiring area.
        (!wire || c.Holds(p.wire.length.x > 0.0 && p.wire.length.y > 0.0,
                          r::IDS_WIRE_AREA_OVERLAPS_CHIP)) &&
        (!wire || c.Count(p.wire.number.y, r::IDS_CHECK_WIRES_TOP_BOTTOM)) &&
        (!wire || c.Count(p.wire.number.x, r::IDS_CHECK_WIRES_LEFT_RIGHT)) &&
        c.Conductivity(p.chip.thermal_conductivity, r::IDS_CHECK_CHIP_CONDUCTIVITY) &&
        (pbga || (c.Length(p.bump.thickness, r::IDS_NAME_BUMP_THICKNESS) &&
                  c.Length(p.bump.diameter, r::IDS_NAME_BUMP_DIAMETER) &&
                  c.Count(p.bump.number, r::IDS_NAME_BUMP_NUMBER) &&
                  c.Conductivity(p.bump.bump_thermal_conductivity,
                                 r::IDS_NAME_BUMP_CONDUCTIVITY) &&
                  c.Conductivity(p.bump.ufil_thermal_conductivity,
                                 r::IDS_NAME_UNDERFILL_CONDUCTIVITY) &&
                  c.Material(p.bump.bump_density, r::IDS_NAME_DENSITY_BUMP,
                             p.bump.bump_specific_heat, r::IDS_NAME_SPECIFIC_HEAT_BUMP) &&
                  c.Material(p.bump.ufil_density, r::IDS_NAME_DENSITY_UNDERFILL,
                             p.bump.ufil_specific_heat, r::IDS_NAME_SPECIFIC_HEAT_UNDERFILL))) &&
        c.Length(board.size.x, r::IDS_NAME_BOARD_SIZE_X) &&
        c.Length(board.size.y, r::IDS_NAME_BOARD_SIZE_Y) &&
        (!pbga || (c.Length(board.land_size.x, r::IDS_NAME_LAND_SIZE_X) &&
                   c.Length(board.land_size.y, r::IDS_NAME_LAND_SIZE_Y) &&
                   c.Length(board.wiring_area_size.x, r::IDS_NAME_WIRING_AREA_X) &&
                   c.Length(board.wiring_area_size.y, r::IDS_NAME_WIRING_AREA_Y))) &&
        c.LayerCount(board.number_of_layer, r::IDS_NAME_WIRING_LAYERS) &&
        c.Conductivity(board.thermal_conductivity_board, r::IDS_NAME_BOARD_CONDUCTIVITY) &&
        c.Conductivity(board.thermal_conductivity_wiring, r::IDS_NAME_WIRING_CONDUCTIVITY) &&
        c.MoldValues(p.mold) && c.ChipValues(p.chip) &&
        (!bonded || c.BondValues(p.bonded_part)) && (!wire || c.WireValues(p.wire)) &&
        c.Material(board.density_board, r::IDS_NAME_DENSITY_BOARD, board.specific_heat_board,
                   r::IDS_NAME_SPECIFIC_HEAT_BOARD) &&
        c.Material(board.density_wiring, r::IDS_NAME_DENSITY_WIRING,
                   board.specific_heat_wiring, r::IDS_NAME_SPECIFIC_HEAT_WIRING);
    const int layers = ok ? board.number_of_layer : 0;
    for (int i = 0; ok && i < layers; ++i) {
        ok = c.Length(board.thick_of_wiringlayer[i], r::IDS_NAME_WIRING_LAYER, i) &&
             c.Ratio(board.ratio_of_wiring[i], r::IDS_NAME_COPPER_COVERAGE, i) &&
             (i + 1 == layers || c.Length(board.thick_of_boardlayer[i], r::IDS_NAME_BOARD_LAYER, i));
    }
    const int layout = ball.layout;
    const auto& all = ball.number_all;
    const auto& out = ball.number_out;
    const auto& centre = ball.number_center;
    ok = ok &&
         (!p.composition.via ||
          (c.Length(via.outer_diameter, r::IDS_NAME_VIA_DIAMETER) &&
           c.Length(via.thick_of_coat, r::IDS_NAME_VIA_COATING) &&
           c.Length(via.pitch, r::IDS_NAME_VIA_PITCH) &&
           c.BallCount(via.number.x, r::IDS_NAME_VIA_LINES_X) &&
           c.BallCount(via.number.y, r::IDS_NAME_VIA_LINES_Y) &&
           c.Conductivity(via.thermal_conductivity, r::IDS_NAME_VIA_CONDUCTIVITY) &&
           c.Material(via.density, r::IDS_NAME_DENSITY_VIA, via.specific_heat,
                      r::IDS_NAME_SPECIFIC_HEAT_VIA))) &&
         c.Length(ball.diameter, r::IDS_NAME_BALL_DIAMETER) &&
         c.Length(ball.pitch, r::IDS_NAME_BALL_PITCH) &&
         c.Length(ball.height, r::IDS_NAME_BALL_HEIGHT) &&
         c.Conductivity(ball.thermal_conductivity, r::IDS_NAME_BALL_CONDUCTIVITY) &&
         c.Material(ball.density, r::IDS_NAME_DENSITY_BALL, ball.specific_heat,
                    r::IDS_NAME_SPECIFIC_HEAT_BALL) &&
         // 0 full matrix, 1 outer area, 2 outer and centre areas.
         c.Listed(layout >= 0 && layout <= 2, r::IDS_PROP_BALL_LAYOUT) &&
         c.BallCount(all.x, r::IDS_NAME_ALL_LINES_X) &&
         c.BallCount(all.y, r::IDS_NAME_ALL_LINES_Y) &&
         (layout < 1 || (c.BallCount(out.x, r::IDS_NAME_OUTER_LINES_X) &&
                         c.BallCount(out.y, r::IDS_NAME_OUTER_LINES_Y))) &&
         (layout != 2 || (c.BallCount(centre.x, r::IDS_NAME_CENTER_LINES_X) &&
                          c.BallCount(centre.y, r::IDS_NAME_CENTER_LINES_Y)));
    if (!ok) return c.Result();
    return CheckRuleRows(BGARuleRows(), p);
}

namespace {

using BGA = BGARuleInput;

bool Pbga(const BGA& p) { return !p.fcbga; }
bool Fcbga(const BGA& p) { return p.fcbga; }
bool Bonded(const BGA& p) { return !p.fcbga && p.composition.bonded_part; }
bool Wired(const BGA& p) { return !p.fcbga && p.composition.wire; }
bool Vias(const BGA& p) { return p.composition.via; }
double AttachThickness(const BGA& p) { return Bonded(p) ? p.bonded_part.thickness : 0.0; }

}  // namespace

const std::vector<FactRule<BGARuleInput>>& BGARuleRows() {
    static const std::vector<FactRule<BGA>> kRows = {
        {r::IDS_RULE_BALL_LINES, 0, [](const BGA& p) { return p.solder_ball.layout >= 1; },
         [](const BGA& p) {
             // The outer rings leave a depopulated centre, and the centre block lies in it.
             const auto& all = p.solder_ball.number_all;
             const auto& out = p.solder_ball.number_out;
             const auto& centre = p.solder_ball.number_center;
             return 2 * static_cast<std::int64_t>(out.x) < all.x &&
                    2 * static_cast<std::int64_t>(out.y) < all.y &&
                    (p.solder_ball.layout != 2 ||
                     (centre.x <= all.x - 2 * out.x && centre.y <= all.y - 2 * out.y));
         }},
        {r::IDS_RULE_VIA_COATING, 0, Vias,
         [](const BGA& p) { return AtMost(2.0 * p.via.thick_of_coat, p.via.outer_diameter); }},
        {r::IDS_RULE_VIA_PITCH_GAP, 0, Vias,
         [](const BGA& p) { return Clear(p.via.outer_diameter, p.via.pitch); }},
        {r::IDS_RULE_VIAS_FIT, 0, Vias,
         [](const BGA& p) {
             const auto& v = p.via;
             return AtMost(RowExtent(v.number.x, v.pitch, v.outer_diameter), p.board.size.x) &&
                    AtMost(RowExtent(v.number.y, v.pitch, v.outer_diameter), p.board.size.y);
         }},
        {r::IDS_RULE_BALL_PITCH_GAP, 0, nullptr,
         [](const BGA& p) { return Clear(p.solder_ball.diameter, p.solder_ball.pitch); }},
        {r::IDS_RULE_BALL_HEIGHT, 0, nullptr,
         [](const BGA& p) { return AtMost(p.solder_ball.height, p.solder_ball.diameter); }},
        {r::IDS_RULE_BALLS_FIT, 0, nullptr,
         [](const BGA& p) {
             const auto& b = p.solder_ball;
             return AtMost(RowExtent(b.number_all.x, b.pitch, b.diameter), p.board.size.x) &&
                    AtMost(RowExtent(b.number_all.y, b.pitch, b.diameter), p.board.size.y);
         }},
        {r::IDS_RULE_MOLD_ON_BOARD, 0, nullptr,
         [](const BGA& p) { return Inside(p.mold.size, p.board.size); }},
        {r::IDS_RULE_CHIP_IN_MOLD, 0, nullptr,
         [](const BGA& p) { return Inside(p.chip.size, p.mold.size); }},
        {r::IDS_RULE_LAND_ON_BOARD, 0, Pbga,
         [](const BGA& p) {
             return Inside(p.board.land_size, p.board.size) &&
                    AtMost(2.0 * p.board.wiring_area_size.x, p.board.size.x) &&
                    AtMost(2.0 * p.board.wiring_area_size.y, p.board.size.y);
         }},
        // The mold stands on the substrate's top; die attach or bumps and the chip within it.
        {r::IDS_RULE_CHIP_IN_MOLD_HEIGHT, 0, nullptr,
         [](const BGA& p) {
             return AtMost(AttachThickness(p) + (p.fcbga ? p.bump.thickness : 0.0) +
                               p.chip.thickness,
                           p.mold.thickness);
         }},
        // The bumps stand side by side under the chip, no more densely than equal discs.
        {r::IDS_RULE_BUMP_WITHIN_CHIP, 0, Fcbga,
         [](const BGA& p) {
             return AtMost(p.bump.diameter, std::min(p.chip.size.x, p.chip.size.y));
         }},
        {r::IDS_RULE_BUMPS_PACKING, 0, Fcbga,
         [](const BGA& p) {
             return p.bump.number * kPi * (p.bump.diameter * p.bump.diameter) / 4.0 <=
                    kDiscPackingLimit * p.chip.size.x * p.chip.size.y;
         }},
        // The wires' fans run down from the chip's top and stay clear of the substrate.
        {r::IDS_RULE_WIRE_WITHIN_CHIP, 0, Wired,
         [](const BGA& p) {
             return AtMost(p.wire.diameter, p.chip.thickness + AttachThickness(p));
         }},
        // The wires loop over the chip's top, under the mold's.
        {r::IDS_RULE_WIRES_UNDER_MOLD_TOP, 0, Wired,
         [](const BGA& p) {
             return AtMost(AttachThickness(p) + p.chip.thickness + p.wire.diameter,
                           p.mold.thickness);
         }},
        // One wire's cross-section per wire across each fan, from chip edge to wire ring.
        {r::IDS_RULE_WIRES_FILL, 0, Wired,
         [](const BGA& p) {
             return p.wire.number.x * p.wire.diameter <= p.chip.size.y + p.wire.length.y &&
                    p.wire.number.y * p.wire.diameter <= p.chip.size.x + p.wire.length.x;
         }},
        // The wires end at the first layer's wiring area and drop to it there, a wire's
        // diameter further out, all inside the mold. The lengths are what the wiring area
        // leaves between it and the chip, so the message names the wiring area.
        {r::IDS_RULE_WIRES_IN_MOLD, r::IDS_NAME_WIRING_AREA_X, Wired,
         [](const BGA& p) {
             return AtMost(p.chip.size.x + 2.0 * (p.wire.length.x + p.wire.diameter),
                           p.mold.size.x);
         }},
        {r::IDS_RULE_WIRES_IN_MOLD, r::IDS_NAME_WIRING_AREA_Y, Wired,
         [](const BGA& p) {
             return AtMost(p.chip.size.y + 2.0 * (p.wire.length.y + p.wire.diameter),
                           p.mold.size.y);
         }},
        {r::IDS_RULE_COPPER_SPREAD, 0, Pbga,
         [](const BGA& p) {
             bga::BGASimplifiedModel m(false);
             m.board = p.board;
             const double f = m.TopLayerSpreadRatio();
             return f >= 0.0 && f <= 1.0;
         }},
    };
    return kRows;
}

RuleViolation CheckRuleRows(const std::vector<FactRule<BGARuleInput>>& rows,
                            const BGARuleInput& part, int skip) {
    if (RuleViolation broken = FirstBroken(rows, part, skip)) return broken;
    return CheckBGAGeometry(part);
}

RuleViolation CheckPowerDeviceRules(const PowerDeviceRuleInput& p) {
    Rules c;
    for (const auto& field : pdevice::PowerDevice::OuterShapeFields()) {
        const auto used = std::find_if(p.symbols.begin(), p.symbols.end(),
                                       [&](const auto& s) { return s.field == field.field; });
        if (used == p.symbols.end()) continue;
        if (!c.LengthNamed(p.outer_shape_param.*field.field, used->symbol)) return c.Result();
    }
    const bool has_die_pad = TypeNameHas(p.type_name, kOwnDiePad);
    const bool bonded = p.composition.bonded_part;
    const auto& inner = p.inner_shape_param;
    const auto& m = p.property;
    const bool holds =
        c.Length(inner.offset, r::IDS_CHECK_OFFSET) &&
        c.Length(inner.inner_lead, r::IDS_CHECK_INNER_LEAD) &&
        c.Length(p.chip.size.x, r::IDS_CHECK_CHIP_SIZE_X) &&
        c.Length(p.chip.size.y, r::IDS_CHECK_CHIP_SIZE_Y) &&
        (!has_die_pad || (c.Length(inner.diepad_x, r::IDS_CHECK_DIE_PAD_SIZE_X) &&
                          c.Length(inner.diepad_y, r::IDS_CHECK_DIE_PAD_SIZE_Y))) &&
        c.Length(p.bond.thickness, r::IDS_CHECK_DIE_BONDING_THICKNESS) &&
        c.Length(p.chip.thickness, r::IDS_CHECK_CHIP_THICKNESS) &&
        c.Conductivity(m.mold_thermal_conductivity, r::IDS_CHECK_MOLD_CONDUCTIVITY) &&
        c.Conductivity(m.lead_thermal_conductivity, r::IDS_CHECK_LEAD_CONDUCTIVITY) &&
        c.Conductivity(m.plate_thermal_conductivity, r::IDS_NAME_PLATE_CONDUCTIVITY) &&
        c.Conductivity(p.chip.thermal_conductivity, r::IDS_CHECK_CHIP_CONDUCTIVITY) &&
        c.Conductivity(p.bond.thermal_conductivity, r::IDS_CHECK_DIE_BONDING_CONDUCTIVITY) &&
        (!has_die_pad ||
         c.Conductivity(m.diepad_thermal_conductivity, r::IDS_NAME_DIE_PAD_CONDUCTIVITY)) &&
        c.Material(m.mold_density, r::IDS_NAME_DENSITY_MOLD, m.mold_specific_heat,
                   r::IDS_NAME_SPECIFIC_HEAT_MOLD) &&
        c.Material(m.lead_density, r::IDS_NAME_DENSITY_LEAD, m.lead_specific_heat,
                   r::IDS_NAME_SPECIFIC_HEAT_LEAD) &&
        c.Material(m.plate_density, r::IDS_NAME_DENSITY_PLATE, m.plate_specific_heat,
                   r::IDS_NAME_SPECIFIC_HEAT_PLATE) &&
        (!has_die_pad || c.Material(m.diepad_density, r::IDS_NAME_DENSITY_DIE_PAD,
                                    m.diepad_specific_heat, r::IDS_NAME_SPECIFIC_HEAT_DIE_PAD)) &&
        c.ChipValues(p.chip) && (!bonded || c.BondValues(p.bond));
    return holds ? CheckRuleRows(PowerDeviceRuleRows(), p) : c.Result();
}

namespace {

using Device = PowerDeviceRuleInput;

bool OwnDiePad(const Device& p) { return TypeNameHas(p.type_name, kOwnDiePad); }

}  // namespace

const std::vector<FactRule<PowerDeviceRuleInput>>& PowerDeviceRuleRows() {
    static const std::vector<FactRule<Device>> kRows = {
        {r::IDS_RULE_CHIP_ON_DIE_PAD, 0, OwnDiePad,
         [](const Device& p) {
             return AtMost(p.chip.size.x, p.inner_shape_param.diepad_x) &&
                    AtMost(p.chip.size.y, p.inner_shape_param.diepad_y);
         }},
        {r::IDS_RULE_LEAD_PITCH_GAP, 0, nullptr,
         [](const Device& p) { return Clear(p.outer_shape_param.b, p.outer_shape_param.e); }},
        // A lead type outside the device's list builds no lead at all.
        {r::IDS_RULE_LISTED_CHOICE, r::IDS_PROP_VARIATION, nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) { return !d.leads.empty(); });
         }},
        {r::IDS_RULE_DIE_PAD_IN_MOLD, 0, OwnDiePad,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 return std::all_of(d.pads.begin(), d.pads.end(), [&](const Cuboid& b) {
                     return FootprintInside(b, d.molds[0]) && TopWithin(b, d.molds[0]);
                 });
             });
         }},
        // The chip lies wholly on its plate, or on its own die pad.
        {r::IDS_RULE_CHIP_ON_PLATE, 0, [](const Device& p) { return !OwnDiePad(p); },
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) { return d.ChipOn(d.plates); });
         }},
        {r::IDS_RULE_CHIP_ON_DIE_PAD_PLACE, 0, OwnDiePad,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) { return d.ChipOn(d.pads); });
         }},
        {r::IDS_RULE_CHIP_IN_BODY, 0, nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 return FootprintInside(d.chips[0], d.molds[0]);
             });
         }},
        {r::IDS_RULE_CHIP_IN_MOLD_HEIGHT, 0, nullptr,
         [](const Device& p) {
             return OnBlocks(p,
                             [](const DeviceBlocks& d) { return TopWithin(d.chips[0], d.molds[0]); });
         }},
        // Plates stay within the mold's width and height and start inside it.
        {r::IDS_RULE_PLATE_IN_MOLD, 0, nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 return std::all_of(d.plates.begin(), d.plates.end(), [&](const Cuboid& b) {
                     return d.WithinMold(b) && AtMost(d.molds[0].y, b.y);
                 });
             });
         }},
        // Leads stay within the mold's width and height and end inside it.
        {r::IDS_RULE_LEADS_IN_BODY, 0, nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 const Cuboid& m = d.molds[0];
                 return std::all_of(d.leads.begin(), d.leads.end(), [&](const Cuboid& b) {
                     return d.WithinMold(b) && AtMost(b.y + b.dy, m.y + m.dy);
                 });
             });
         }},
    };
    return kRows;
}

RuleViolation CheckRuleRows(const std::vector<FactRule<PowerDeviceRuleInput>>& rows,
                            const PowerDeviceRuleInput& part, int skip) {
    const BuiltDevice built = BuildDevice(part);
    if (!built.model) return {};
    // Every block real and above the board, named by its own name.
    Rules c;
    for (const auto& child : built.model->root.children) {
        for (const NamedCuboid& block : child->cuboids) {
            if (!c.Block(block)) return c.Result();
        }
    }
    if (RuleViolation broken = FirstBroken(rows, part, skip)) return broken;
    return CheckBuiltModel(*built.model);
}

RuleViolation CheckPackageRules(const SemiconductorPackage& package) {
    if (const auto* q = dynamic_cast<const qfp::QFP*>(&package)) {
        return CheckQFPRules({q->mold, q->lead, q->outer_lead, q->chip, q->die_pad,
                              q->bonded_part, q->inner_lead, q->wire, q->suspension_lead,
                              q->composition, !q->IsSOP()});
    }
    if (const auto* b = dynamic_cast<const bga::BGA*>(&package)) {
        return CheckBGARules({b->mold, b->chip, b->bonded_part, b->bump, b->wire, b->board,
                              b->via, b->solder_ball, b->composition, b->IsFCBGA()});
    }
    if (const auto* d = dynamic_cast<const pdevice::PowerDevice*>(&package)) {
        return CheckPowerDeviceRules({d->inner_shape_param, d->outer_shape_param, d->chip,
                                      d->bond, d->property, d->composition,
                                      d->OutlineSymbols(), d->TypeName()});
    }
    return {};
}

}  // namespace pkg
