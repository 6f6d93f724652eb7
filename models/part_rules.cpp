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
#include "models/parameter_table.h"
#include "models/qfp/qfp_detailed_model.h"
#include "models/qfp/qfp_simplified_model.h"
#include "resources/string_ids.h"

namespace pkg {

namespace r = resources;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Equal discs on a plane cover at most pi / (2 sqrt 3) of it, in the hexagonal packing.
constexpr double kDiscPackingLimit = 0.9068996821171089;

// The most heat a die carries through each mm² of its area, in W: ten times the densest
// laser and power dies, a hundred times a processor's (IDS_RULE_HEAT_FLUX states it).
constexpr double kMostHeatFlux = 100.0;

bool HeatWithinChip(const Chip& chip) {
    return chip.rate_of_heating <= kMostHeatFlux * chip.size.x * chip.size.y;
}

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

// A lead-frame part's model (detailed or simplified) with the rules' values, not yet built.
template <class Model>
std::unique_ptr<Model> LeadFrameModel(const QFPRuleInput& p) {
    auto m = std::make_unique<Model>(!p.four_sided);
    m->mold = p.mold;
    m->lead = p.lead;
    m->outer_lead = p.outer_lead;
    m->chip = p.chip;
    m->die_pad = p.die_pad;
    m->bonded_part = p.bonded_part;
    m->inner_lead = p.inner_lead;
    m->wire = p.wire;
    m->suspension_lead = p.suspension_lead;
    m->composition = p.composition;
    if (!p.four_sided) m->lead.number_of_ymin_ymax_lead = 0;
    return m;
}

// The simplified model of a lead-frame part, whose fill fractions the rules bound.
std::unique_ptr<qfp::QFPSimplifiedModel> SimplifiedLeadFrame(const QFPRuleInput& p) {
    auto m = LeadFrameModel<qfp::QFPSimplifiedModel>(p);
    m->die_pad.thickness = p.lead.thickness;
    return m;
}

// A power device is a few blocks whose places its model alone knows: the rules build it
// from the values and look at the blocks by their roles.
struct BuiltDevice {
    std::shared_ptr<SemiconductorPackage> made;
    DetailedModel* model = nullptr;
};

// The device of the part's type with the rules' values, not yet built; null for a type
// that is no power device.
std::shared_ptr<SemiconductorPackage> MakeDevice(const PowerDeviceRuleInput& p) {
    const PackageType* type = FindPackageTypeByTypeName(p.type_name);
    std::shared_ptr<SemiconductorPackage> made = type ? type->make_sample() : nullptr;
    auto* device = dynamic_cast<pdevice::PowerDevice*>(made.get());
    if (device == nullptr || dynamic_cast<DetailedModel*>(made.get()) == nullptr) return nullptr;
    device->inner_shape_param = p.inner_shape_param;
    device->outer_shape_param = p.outer_shape_param;
    device->chip = p.chip;
    device->bond = p.bond;
    device->composition = p.composition;
    device->property = p.property;
    return made;
}

BuiltDevice BuildDevice(const PowerDeviceRuleInput& p) {
    BuiltDevice built{MakeDevice(p)};
    built.model = dynamic_cast<DetailedModel*>(built.made.get());
    if (built.model != nullptr) built.model->Build();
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

// The detailed model of a grid-array part with the rules' values, not yet built.
std::unique_ptr<bga::BGADetailedModel> GridArrayModel(const BGARuleInput& p) {
    auto m = std::make_unique<bga::BGADetailedModel>(p.fcbga);
    m->mold = p.mold;
    m->chip = p.chip;
    m->bonded_part = p.bonded_part;
    m->bump = p.bump;
    m->wire = p.wire;
    m->board = p.board;
    m->via = p.via;
    m->solder_ball = p.solder_ball;
    m->composition = p.composition;
    return m;
}

// Whether the solids the rules' values build stand clear of each other, as the export will
// check them: the grid refuses at Save and Preview what the export would refuse.
RuleViolation CheckQFPGeometry(const QFPRuleInput& p) {
    const auto m = LeadFrameModel<qfp::QFPDetailedModel>(p);
    if (m->Build() != 0) return {};
    return CheckBuiltModel(*m);
}

RuleViolation CheckBGAGeometry(const BGARuleInput& p) {
    const auto m = GridArrayModel(p);
    if (m->Build() != 0) return {};
    return CheckBuiltModel(*m);
}

}  // namespace

RuleViolation CheckQFPRules(const QFPRuleInput& p) {
    if (RuleViolation out = CheckParameterValues(*LeadFrameModel<qfp::QFPDetailedModel>(p)))
        return out;
    return CheckRuleRows(QFPRuleRows(), p);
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
        {r::IDS_RULE_HEAT_FLUX, 0, nullptr,
         [](const LeadFrame& p) { return HeatWithinChip(p.chip); }},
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
             // Leads of some length: their tips short of the mold's edge by more than the
             // rounding of the sum.
             const double fingers = 2.0 * p.inner_lead.offset + kGeometryTolerance;
             return p.die_pad.size.x + fingers < p.mold.size.x &&
                    p.die_pad.size.y + fingers < p.mold.size.y;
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
    if (RuleViolation out = CheckParameterValues(*GridArrayModel(p))) return out;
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
        {r::IDS_RULE_HEAT_FLUX, 0, nullptr, [](const BGA& p) { return HeatWithinChip(p.chip); }},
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
             return AtMost(p.wire.number.x * p.wire.diameter, p.chip.size.y + p.wire.length.y) &&
                    AtMost(p.wire.number.y * p.wire.diameter, p.chip.size.x + p.wire.length.x);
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
    const std::shared_ptr<SemiconductorPackage> device = MakeDevice(p);
    if (!device) return {};
    if (RuleViolation out = CheckParameterValues(*device)) return out;
    return CheckRuleRows(PowerDeviceRuleRows(), p);
}

namespace {

using Device = PowerDeviceRuleInput;

bool OwnDiePad(const Device& p) { return TypeNameHas(p.type_name, kOwnDiePad); }

}  // namespace

const std::vector<FactRule<PowerDeviceRuleInput>>& PowerDeviceRuleRows() {
    static const std::vector<FactRule<Device>> kRows = {
        {r::IDS_RULE_HEAT_FLUX, 0, nullptr, [](const Device& p) { return HeatWithinChip(p.chip); }},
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
    // Every block real and above the board, named by its own name: the outline letters
    // that make it, not the model, are what the user puts right.
    for (const auto& child : built.model->root.children) {
        for (const NamedCuboid& b : child->cuboids) {
            if (b.box.dx > 0.0 && b.box.dy > 0.0 && b.box.dz > 0.0 && AtMost(0.0, b.box.z)) {
                continue;
            }
            RuleViolation empty;
            empty.message = r::IDS_RULE_BLOCK_EMPTY;
            empty.literal.assign(b.part_name.begin(), b.part_name.end());
            return empty;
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
                                      d->bond, d->property, d->composition, d->TypeName()});
    }
    return {};
}

}  // namespace pkg
