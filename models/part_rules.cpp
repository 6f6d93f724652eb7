#include "models/part_rules.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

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

const std::vector<std::string> kHeatKeys = {"chip.rate_of_heating", "chip.size.x", "chip.size.y"};
const std::vector<std::string> kChipInMoldKeys = {"chip.size.x", "chip.size.y", "mold.size.x",
                                                  "mold.size.y"};

bool HeatWithinChip(const Chip& chip) {
    return chip.rate_of_heating <= kMostHeatFlux * chip.size.x * chip.size.y;
}

template <class Input>
RuleViolation FirstBroken(const std::vector<FactRule<Input>>& rows, const Input& part, int skip,
                          std::size_t& index) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<int>(i) == skip) continue;
        if (RuleViolation broken = RunRule(rows[i], part)) {
            index = i;
            return broken;
        }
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

// Bond pads along a die edge: a wire needs its diameter and half of it as a gap, so `count`
// wires of `diameter` fit along `edge` when (count - 1) 1.5 diameter + diameter does. Real
// fine-pitch bonding (15-25 um wires at 35-60 um pad pitch) keeps within it.
constexpr double kLeastWirePitch = 1.5;
bool WiresFitEdge(double count, double diameter, double edge) {
    return count <= 0.0 || AtMost((count - 1.0) * kLeastWirePitch * diameter + diameter, edge);
}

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

// One value of a copy of a part's values that the search of a bound sets: a length (or any
// real) or a count, which takes whole numbers on the side the search moves to.
struct Slot {
    double* real = nullptr;
    std::int32_t* count = nullptr;

    explicit operator bool() const { return real || count; }
    double Get() const { return real ? *real : static_cast<double>(*count); }
    double Set(double value, BoundSide side) {
        if (real) return *real = value;
        const double whole = side == BoundSide::kAtLeast ? std::ceil(value) : std::floor(value);
        *count = static_cast<std::int32_t>(std::clamp(whole, -2e9, 2e9));
        return *count;
    }
};

template <class Value>
Slot Find(const std::vector<std::pair<const char*, Value*>>& slots, const std::string& key) {
    for (const auto& [name, field] : slots) {
        if (key == name) {
            Slot slot;
            if constexpr (std::is_same_v<Value, double>) {
                slot.real = field;
            } else {
                slot.count = field;
            }
            return slot;
        }
    }
    return {};
}

// A lead-frame part's values, copied so that a search may change one.
struct LeadFrameCopy {
    Mold mold;
    qfp::QFP::Lead lead;
    qfp::QFP::OuterLead outer_lead;
    Chip chip;
    qfp::QFP::DiePad die_pad;
    BondedPart bonded_part;
    qfp::QFP::InnerLead inner_lead;
    qfp::QFP::Wire wire;
    qfp::QFP::SuspensionLead suspension_lead;
    qfp::QFP::Composition composition;
    bool four_sided;

    explicit LeadFrameCopy(const QFPRuleInput& p)
        : mold(p.mold),
          lead(p.lead),
          outer_lead(p.outer_lead),
          chip(p.chip),
          die_pad(p.die_pad),
          bonded_part(p.bonded_part),
          inner_lead(p.inner_lead),
          wire(p.wire),
          suspension_lead(p.suspension_lead),
          composition(p.composition),
          four_sided(p.four_sided) {}
    QFPRuleInput Input() const {
        return {mold,       lead, outer_lead,      chip,        die_pad,   bonded_part,
                inner_lead, wire, suspension_lead, composition, four_sided};
    }
    Slot SlotOf(const std::string& key) {
        if (Slot s = Find<std::int32_t>(
                {{"lead.number_of_xmin_xmax_lead", &lead.number_of_xmin_xmax_lead},
                 {"lead.number_of_ymin_ymax_lead", &lead.number_of_ymin_ymax_lead}},
                key)) {
            return s;
        }
        return Find<double>(
            {{"mold.size.x", &mold.size.x},
             {"mold.size.y", &mold.size.y},
             {"mold.thickness", &mold.thickness},
             {"lead.width", &lead.width},
             {"lead.pitch", &lead.pitch},
             {"lead.thickness", &lead.thickness},
             {"outer_lead.length", &outer_lead.length},
             {"outer_lead.stand_off", &outer_lead.stand_off},
             {"outer_lead.length_of_mouting_area", &outer_lead.length_of_mouting_area},
             {"outer_lead.height_from_bottom_of_mold", &outer_lead.height_from_bottom_of_mold},
             {"chip.size.x", &chip.size.x},
             {"chip.size.y", &chip.size.y},
             {"chip.thickness", &chip.thickness},
             {"chip.rate_of_heating", &chip.rate_of_heating},
             {"die_pad.size.x", &die_pad.size.x},
             {"die_pad.size.y", &die_pad.size.y},
             {"die_pad.depress", &die_pad.depress},
             {"bonded_part.thickness", &bonded_part.thickness},
             {"inner_lead.offset", &inner_lead.offset},
             {"wire.diameter", &wire.diameter},
             {"suspension_lead.width", &suspension_lead.width}},
            key);
    }
};

struct GridArrayCopy {
    Mold mold;
    Chip chip;
    BondedPart bonded_part;
    bga::BGA::Bump bump;
    bga::BGA::Wire wire;
    bga::BGA::Board board;
    bga::BGA::Via via;
    bga::BGA::SolderBall solder_ball;
    bga::BGA::Composition composition;
    bool fcbga;

    explicit GridArrayCopy(const BGARuleInput& p)
        : mold(p.mold),
          chip(p.chip),
          bonded_part(p.bonded_part),
          bump(p.bump),
          wire(p.wire),
          board(p.board),
          via(p.via),
          solder_ball(p.solder_ball),
          composition(p.composition),
          fcbga(p.fcbga) {}
    BGARuleInput Input() const {
        return {mold, chip, bonded_part, bump, wire, board, via, solder_ball, composition, fcbga};
    }
    Slot SlotOf(const std::string& key) {
        // The wires' lengths are what the wiring area leaves around the chip.
        if (key.rfind("board.", 0) == 0 || key.rfind("chip.size", 0) == 0) {
            derive_lengths = true;
        }
        if (Slot s =
                Find<std::int32_t>({{"bump.number", &bump.number},
                                    {"wire.number.x", &wire.number.x},
                                    {"wire.number.y", &wire.number.y},
                                    {"via.number.x", &via.number.x},
                                    {"via.number.y", &via.number.y},
                                    {"solder_ball.number(ALL).x", &solder_ball.number_all.x},
                                    {"solder_ball.number(ALL).y", &solder_ball.number_all.y},
                                    {"solder_ball.number(Out).x", &solder_ball.number_out.x},
                                    {"solder_ball.number(Out).y", &solder_ball.number_out.y},
                                    {"solder_ball.number(Center).x", &solder_ball.number_center.x},
                                    {"solder_ball.number(Center).y", &solder_ball.number_center.y}},
                                   key)) {
            return s;
        }
        return Find<double>({{"mold.size.x", &mold.size.x},
                             {"mold.size.y", &mold.size.y},
                             {"mold.thickness", &mold.thickness},
                             {"chip.size.x", &chip.size.x},
                             {"chip.size.y", &chip.size.y},
                             {"chip.thickness", &chip.thickness},
                             {"chip.rate_of_heating", &chip.rate_of_heating},
                             {"bonded_part.thickness", &bonded_part.thickness},
                             {"bump.diameter", &bump.diameter},
                             {"bump.thickness", &bump.thickness},
                             {"wire.diameter", &wire.diameter},
                             {"board.size.x", &board.size.x},
                             {"board.size.y", &board.size.y},
                             {"board.wiring_area_size.x", &board.wiring_area_size.x},
                             {"board.wiring_area_size.y", &board.wiring_area_size.y},
                             {"board.land_size.x", &board.land_size.x},
                             {"board.land_size.y", &board.land_size.y},
                             {"via.outer_diameter", &via.outer_diameter},
                             {"via.thick_of_coat", &via.thick_of_coat},
                             {"via.pitch", &via.pitch},
                             {"solder_ball.diameter", &solder_ball.diameter},
                             {"solder_ball.pitch", &solder_ball.pitch},
                             {"solder_ball.height", &solder_ball.height}},
                            key);
    }
    void Derive() {
        if (!derive_lengths) return;
        wire.length.x = (board.size.x - 2.0 * board.wiring_area_size.x - chip.size.x) / 2.0;
        wire.length.y = (board.size.y - 2.0 * board.wiring_area_size.y - chip.size.y) / 2.0;
    }
    bool derive_lengths = false;
};

struct DeviceCopy {
    pdevice::PowerDevice::InnerShape inner_shape_param;
    pdevice::PowerDevice::OuterShape outer_shape_param;
    Chip chip;
    BondedPart bond;
    pdevice::PowerDevice::MaterialValues property;
    pdevice::PowerDevice::Composition composition;
    std::string type_name;

    explicit DeviceCopy(const PowerDeviceRuleInput& p)
        : inner_shape_param(p.inner_shape_param),
          outer_shape_param(p.outer_shape_param),
          chip(p.chip),
          bond(p.bond),
          property(p.property),
          composition(p.composition),
          type_name(p.type_name) {}
    PowerDeviceRuleInput Input() const {
        return {inner_shape_param, outer_shape_param, chip, bond, property, composition, type_name};
    }
    Slot SlotOf(const std::string& key) {
        for (const auto& field : pdevice::PowerDevice::OuterShapeFields()) {
            if (key == std::string("outer_shape_param.") + field.name) {
                Slot s;
                s.real = &(outer_shape_param.*field.field);
                return s;
            }
        }
        return Find<double>({{"inner_shape_param.offset", &inner_shape_param.offset},
                             {"inner_shape_param.inner_lead", &inner_shape_param.inner_lead},
                             {"inner_shape_param.diepad_x", &inner_shape_param.diepad_x},
                             {"inner_shape_param.diepad_y", &inner_shape_param.diepad_y},
                             {"chip.size.x", &chip.size.x},
                             {"chip.size.y", &chip.size.y},
                             {"chip.thickness", &chip.thickness},
                             {"chip.rate_of_heating", &chip.rate_of_heating},
                             {"bond.thickness", &bond.thickness}},
                            key);
    }
};

template <class Copy>
void Derive(Copy& copy) {
    if constexpr (std::is_same_v<Copy, GridArrayCopy>) copy.Derive();
}

// A passing value rounded to three figures on the passing side, where it still passes.
template <class Copy, class Refuses>
double Rounded(Copy& copy, Slot slot, double passing, BoundSide side, const ParameterRange& row,
               const Refuses& refuses) {
    if (slot.count || passing == 0.0 || !std::isfinite(passing)) return passing;
    const int figures = 2 - static_cast<int>(std::floor(std::log10(std::fabs(passing))));
    const double scale = std::pow(10.0, std::abs(figures));
    const double scaled = figures >= 0 ? passing * scale : passing / scale;
    const double whole = side == BoundSide::kAtLeast ? std::ceil(scaled) : std::floor(scaled);
    const double nice = figures >= 0 ? whole / scale : whole * scale;
    if (nice < row.least || nice > row.largest) return passing;
    slot.Set(nice, side);
    Derive(copy);
    return refuses(copy) ? passing : nice;
}

// The value of one of the refusal's rows nearest the given one at which the check `refuses`
// stands for passes, searched within the row's range on either side; the first of the rows
// (up to `tries` of them) for which one is found becomes the refusal's first row, with its
// value and bound. The check is a fact or the solids of the part, so the search only
// narrows down a value it has seen pass.
template <class Copy, class Refuses>
void FindBound(RuleViolation& v, const Copy& given, const Refuses& refuses, std::size_t tries) {
    for (std::size_t i = 0; i < v.rows.size() && i < tries; ++i) {
        const ParameterRange& row = *v.rows[i];
        Copy copy = given;
        Slot slot = copy.SlotOf(row.key);
        if (!slot) continue;
        const double value = slot.Get();
        BoundSide best_side = BoundSide::kNone;
        double best = 0.0;
        for (BoundSide side : {BoundSide::kAtLeast, BoundSide::kAtMost}) {
            const double extreme = side == BoundSide::kAtLeast ? row.largest : row.least;
            if (!(side == BoundSide::kAtLeast ? extreme > value : extreme < value)) continue;
            const auto passes = [&](double t) {
                slot.Set(t, side);
                Derive(copy);
                return !refuses(copy);
            };
            // Out from the given value by doubling steps, then halving between the last
            // refused value and the first passing one.
            double refused = value, passing = std::nan("");
            for (int k = 20; k >= 0; --k) {
                const double t = value + (extreme - value) * std::ldexp(1.0, -k);
                if (passes(t)) {
                    passing = t;
                    break;
                }
                refused = t;
            }
            if (std::isnan(passing)) continue;
            for (int step = 0; step < 30; ++step) {
                const double middle = (refused + passing) / 2.0;
                if (middle == refused || middle == passing) break;
                (passes(middle) ? passing : refused) = middle;
            }
            passing = slot.Set(passing, side);
            passing = Rounded(copy, slot, passing, side, row, refuses);
            if (best_side == BoundSide::kNone ||
                std::fabs(passing - value) < std::fabs(best - value)) {
                best_side = side;
                best = passing;
            }
        }
        if (best_side == BoundSide::kNone) continue;
        std::rotate(v.rows.begin(), v.rows.begin() + static_cast<std::ptrdiff_t>(i),
                    v.rows.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        v.side = best_side;
        v.value = value;
        v.bound = best;
        return;
    }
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

// A QFP side's wires run to the die edge facing it: the x sides' to the edge along y. A SOP
// routes its end leads round the die pad's ends: their wires reach the chip's end edges,
// those of one row end on its half of the edge, and the rest the long edge.
bool LeadFrameWiresFitEdges(const LeadFrame& p) {
    const double d = p.wire.diameter;
    if (p.four_sided) {
        return WiresFitEdge(p.lead.number_of_xmin_xmax_lead, d, p.chip.size.y) &&
               WiresFitEdge(p.lead.number_of_ymin_ymax_lead, d, p.chip.size.x);
    }
    const int n = p.lead.number_of_xmin_xmax_lead;
    const int wrapped =
        n > 1 ? LeadFrameModel<qfp::QFPDetailedModel>(p)->RouteSopLeads().wrapped : 0;
    return WiresFitEdge(n - 2.0 * wrapped, d, p.chip.size.y) &&
           WiresFitEdge(wrapped, d, p.chip.size.x / 2.0);
}

}  // namespace

const std::vector<FactRule<QFPRuleInput>>& QFPRuleRows() {
    static const std::vector<FactRule<LeadFrame>> kRows = {
        {r::IDS_RULE_HEAT_FLUX, 0, nullptr,
         [](const LeadFrame& p) { return HeatWithinChip(p.chip); }, kHeatKeys},
        // The chip sits on the die pad and may overhang a small one; both inside the mold.
        {r::IDS_RULE_CHIP_IN_MOLD, 0, nullptr,
         [](const LeadFrame& p) { return Inside(p.chip.size, p.mold.size); }, kChipInMoldKeys},
        {r::IDS_RULE_DIE_PAD_IN_MOLD,
         0,
         nullptr,
         [](const LeadFrame& p) { return Inside(p.die_pad.size, p.mold.size); },
         {"die_pad.size.x", "die_pad.size.y", "mold.size.x", "mold.size.y"}},
        // The leads of a side are centred on it: the Xmin/Xmax leads run along y.
        {r::IDS_RULE_LEAD_PITCH_GAP,
         0,
         nullptr,
         [](const LeadFrame& p) { return Clear(p.lead.width, p.lead.pitch); },
         {"lead.pitch", "lead.width"}},
        {r::IDS_RULE_LEADS_X_FIT,
         0,
         nullptr,
         [](const LeadFrame& p) {
             return AtMost(RowExtent(p.lead.number_of_xmin_xmax_lead, p.lead.pitch, p.lead.width),
                           p.mold.size.y);
         },
         {"lead.number_of_xmin_xmax_lead", "lead.pitch", "lead.width", "mold.size.y"}},
        {r::IDS_RULE_LEADS_Y_FIT,
         0,
         [](const LeadFrame& p) { return p.four_sided; },
         [](const LeadFrame& p) {
             return AtMost(RowExtent(p.lead.number_of_ymin_ymax_lead, p.lead.pitch, p.lead.width),
                           p.mold.size.x);
         },
         {"lead.number_of_ymin_ymax_lead", "lead.pitch", "lead.width", "mold.size.x"}},
        // A gull wing: the foot holds the riser, the shoulder runs on to the mold edge.
        {r::IDS_RULE_OUTER_LEAD_SHAPE,
         0,
         nullptr,
         [](const LeadFrame& p) {
             return p.lead.thickness <= p.outer_lead.length_of_mouting_area &&
                    p.outer_lead.length_of_mouting_area < p.outer_lead.length;
         },
         {"outer_lead.length_of_mouting_area", "outer_lead.length", "lead.thickness"}},
        {r::IDS_RULE_LEADS_IN_MOLD_HEIGHT,
         0,
         nullptr,
         [](const LeadFrame& p) {
             return AtMost(p.outer_lead.height_from_bottom_of_mold + p.lead.thickness,
                           p.mold.thickness);
         },
         {"outer_lead.height_from_bottom_of_mold", "lead.thickness", "mold.thickness"}},
        {r::IDS_RULE_DIE_PAD_ABOVE_MOLD_BOTTOM,
         0,
         nullptr,
         [](const LeadFrame& p) {
             return AtMost(p.die_pad.depress, p.outer_lead.height_from_bottom_of_mold);
         },
         {"die_pad.depress", "outer_lead.height_from_bottom_of_mold"}},
        {r::IDS_RULE_CHIP_IN_MOLD_HEIGHT,
         0,
         nullptr,
         [](const LeadFrame& p) { return AtMost(ChipTopInMold(p), p.mold.thickness); },
         {"mold.thickness", "chip.thickness", "die_pad.depress", "bonded_part.thickness"}},
        // The wires loop over the chip's top, under the mold's.
        {r::IDS_RULE_WIRES_UNDER_MOLD_TOP,
         0,
         BondWired,
         [](const LeadFrame& p) {
             return AtMost(ChipTopInMold(p) + p.wire.diameter, p.mold.thickness);
         },
         {"mold.thickness", "wire.diameter"}},
        {r::IDS_RULE_SUSPENSION_ON_DIE_PAD,
         0,
         [](const LeadFrame& p) { return p.composition.suspension; },
         [](const LeadFrame& p) {
             return p.suspension_lead.width <= std::min(p.die_pad.size.x, p.die_pad.size.y);
         },
         {"suspension_lead.width", "die_pad.size.x", "die_pad.size.y"}},
        // The wires' fans run down from the chip's top and must stay clear of the die pad.
        {r::IDS_RULE_WIRE_WITHIN_CHIP,
         0,
         BondWired,
         [](const LeadFrame& p) {
             return AtMost(p.wire.diameter, p.chip.thickness + AttachThickness(p));
         },
         {"wire.diameter", "chip.thickness"}},
        // The inner leads run from the mold edge to their tips offset beside the die pad.
        {r::IDS_RULE_INNER_LEADS_IN_MOLD,
         0,
         nullptr,
         [](const LeadFrame& p) {
             // Leads of some length: their tips short of the mold's edge by more than the
             // rounding of the sum.
             const double fingers = 2.0 * p.inner_lead.offset + kGeometryTolerance;
             return p.die_pad.size.x + fingers < p.mold.size.x &&
                    p.die_pad.size.y + fingers < p.mold.size.y;
         },
         {"inner_lead.offset", "die_pad.size.x", "die_pad.size.y", "mold.size.x", "mold.size.y"}},
        // The fill fractions as the models compute them: the wire regions' share of wire
        // and, in a QFP's simplified model, each side's inner-lead fan's share of lead (a
        // SOP's inner leads take the share of their row, which the lead pitch bounds).
        {r::IDS_RULE_WIRES_FILL,
         0,
         BondWired,
         [](const LeadFrame& p) {
             const auto m = SimplifiedLeadFrame(p);
             for (double f : m->WireFractions()) {
                 if (!(f >= 0.0 && f <= 1.0)) return false;
             }
             return true;
         },
         {"wire.diameter", "inner_lead.offset", "die_pad.size.x", "die_pad.size.y"}},
        // One wire per lead, bonded along the die edge that faces the lead's side.
        {r::IDS_RULE_WIRES_ON_DIE_EDGE,
         0,
         BondWired,
         LeadFrameWiresFitEdges,
         {"chip.size.y", "chip.size.x", "wire.diameter", "lead.number_of_xmin_xmax_lead",
          "lead.number_of_ymin_ymax_lead"}},
        {r::IDS_RULE_INNER_LEADS_FILL,
         0,
         [](const LeadFrame& p) { return p.four_sided; },
         [](const LeadFrame& p) {
             const auto m = SimplifiedLeadFrame(p);
             const double x = m->FanFraction(true), y = m->FanFraction(false);
             return x >= 0.0 && x <= 1.0 && y >= 0.0 && y <= 1.0;
         },
         {"die_pad.size.x", "die_pad.size.y", "lead.width", "inner_lead.offset"}},
    };
    return kRows;
}

RuleViolation CheckRuleRows(const std::vector<FactRule<QFPRuleInput>>& rows,
                            const QFPRuleInput& part, int skip) {
    std::size_t i = 0;
    if (RuleViolation broken = FirstBroken(rows, part, skip, i)) {
        const auto& rule = rows[i];
        broken.rows = RowsOfKeys(*LeadFrameModel<qfp::QFPDetailedModel>(part), rule.keys);
        FindBound(
            broken, LeadFrameCopy(part),
            [&rule](const LeadFrameCopy& c) { return static_cast<bool>(RunRule(rule, c.Input())); },
            broken.rows.size());
        return broken;
    }
    RuleViolation fault = CheckQFPGeometry(part);
    if (fault) {
        FindBound(
            fault, LeadFrameCopy(part),
            [](const LeadFrameCopy& c) { return static_cast<bool>(CheckQFPGeometry(c.Input())); },
            1);
    }
    return fault;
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
        {r::IDS_RULE_HEAT_FLUX, 0, nullptr, [](const BGA& p) { return HeatWithinChip(p.chip); },
         kHeatKeys},
        {r::IDS_RULE_BALL_LINES,
         0,
         [](const BGA& p) { return p.solder_ball.layout >= 1; },
         [](const BGA& p) {
             // The outer rings leave a depopulated centre, and the centre block lies in it.
             const auto& all = p.solder_ball.number_all;
             const auto& out = p.solder_ball.number_out;
             const auto& centre = p.solder_ball.number_center;
             return 2 * static_cast<std::int64_t>(out.x) < all.x &&
                    2 * static_cast<std::int64_t>(out.y) < all.y &&
                    (p.solder_ball.layout != 2 ||
                     (centre.x <= all.x - 2 * out.x && centre.y <= all.y - 2 * out.y));
         },
         {"solder_ball.number(Out).x", "solder_ball.number(Out).y", "solder_ball.number(Center).x",
          "solder_ball.number(Center).y", "solder_ball.number(ALL).x",
          "solder_ball.number(ALL).y"}},
        {r::IDS_RULE_VIA_COATING,
         0,
         Vias,
         [](const BGA& p) { return AtMost(2.0 * p.via.thick_of_coat, p.via.outer_diameter); },
         {"via.thick_of_coat", "via.outer_diameter"}},
        {r::IDS_RULE_VIA_PITCH_GAP,
         0,
         Vias,
         [](const BGA& p) { return Clear(p.via.outer_diameter, p.via.pitch); },
         {"via.pitch", "via.outer_diameter"}},
        {r::IDS_RULE_VIAS_FIT,
         0,
         Vias,
         [](const BGA& p) {
             const auto& v = p.via;
             return AtMost(RowExtent(v.number.x, v.pitch, v.outer_diameter), p.board.size.x) &&
                    AtMost(RowExtent(v.number.y, v.pitch, v.outer_diameter), p.board.size.y);
         },
         {"via.number.x", "via.number.y", "via.pitch", "board.size.x", "board.size.y"}},
        {r::IDS_RULE_BALL_PITCH_GAP,
         0,
         nullptr,
         [](const BGA& p) { return Clear(p.solder_ball.diameter, p.solder_ball.pitch); },
         {"solder_ball.pitch", "solder_ball.diameter"}},
        {r::IDS_RULE_BALL_HEIGHT,
         0,
         nullptr,
         [](const BGA& p) { return AtMost(p.solder_ball.height, p.solder_ball.diameter); },
         {"solder_ball.height", "solder_ball.diameter"}},
        {r::IDS_RULE_BALLS_FIT,
         0,
         nullptr,
         [](const BGA& p) {
             const auto& b = p.solder_ball;
             return AtMost(RowExtent(b.number_all.x, b.pitch, b.diameter), p.board.size.x) &&
                    AtMost(RowExtent(b.number_all.y, b.pitch, b.diameter), p.board.size.y);
         },
         {"solder_ball.number(ALL).x", "solder_ball.number(ALL).y", "solder_ball.pitch",
          "board.size.x", "board.size.y"}},
        {r::IDS_RULE_MOLD_ON_BOARD,
         0,
         nullptr,
         [](const BGA& p) { return Inside(p.mold.size, p.board.size); },
         {"mold.size.x", "mold.size.y", "board.size.x", "board.size.y"}},
        {r::IDS_RULE_CHIP_IN_MOLD, 0, nullptr,
         [](const BGA& p) { return Inside(p.chip.size, p.mold.size); }, kChipInMoldKeys},
        {r::IDS_RULE_LAND_ON_BOARD,
         0,
         Pbga,
         [](const BGA& p) {
             return Inside(p.board.land_size, p.board.size) &&
                    AtMost(2.0 * p.board.wiring_area_size.x, p.board.size.x) &&
                    AtMost(2.0 * p.board.wiring_area_size.y, p.board.size.y);
         },
         {"board.land_size.x", "board.land_size.y", "board.wiring_area_size.x",
          "board.wiring_area_size.y", "board.size.x", "board.size.y"}},
        // The mold stands on the substrate's top; die attach or bumps and the chip within it.
        {r::IDS_RULE_CHIP_IN_MOLD_HEIGHT,
         0,
         nullptr,
         [](const BGA& p) {
             return AtMost(AttachThickness(p) + (p.fcbga ? p.bump.thickness : 0.0) +
                               p.chip.thickness,
                           p.mold.thickness);
         },
         {"mold.thickness", "chip.thickness", "bonded_part.thickness", "bump.thickness"}},
        // The bumps stand side by side under the chip, no more densely than equal discs.
        {r::IDS_RULE_BUMP_WITHIN_CHIP,
         0,
         Fcbga,
         [](const BGA& p) {
             return AtMost(p.bump.diameter, std::min(p.chip.size.x, p.chip.size.y));
         },
         {"bump.diameter", "chip.size.x", "chip.size.y"}},
        {r::IDS_RULE_BUMPS_PACKING,
         0,
         Fcbga,
         [](const BGA& p) {
             return p.bump.number * kPi * (p.bump.diameter * p.bump.diameter) / 4.0 <=
                    kDiscPackingLimit * p.chip.size.x * p.chip.size.y;
         },
         {"bump.number", "bump.diameter", "chip.size.x", "chip.size.y"}},
        // The wires' fans run down from the chip's top and stay clear of the substrate.
        {r::IDS_RULE_WIRE_WITHIN_CHIP,
         0,
         Wired,
         [](const BGA& p) {
             return AtMost(p.wire.diameter, p.chip.thickness + AttachThickness(p));
         },
         {"wire.diameter", "chip.thickness"}},
        // The wires loop over the chip's top, under the mold's.
        {r::IDS_RULE_WIRES_UNDER_MOLD_TOP,
         0,
         Wired,
         [](const BGA& p) {
             return AtMost(AttachThickness(p) + p.chip.thickness + p.wire.diameter,
                           p.mold.thickness);
         },
         {"mold.thickness", "wire.diameter"}},
        // One wire's cross-section per wire across each fan, from chip edge to wire ring.
        {r::IDS_RULE_WIRES_FILL,
         0,
         Wired,
         [](const BGA& p) {
             return AtMost(p.wire.number.x * p.wire.diameter, p.chip.size.y + p.wire.length.y) &&
                    AtMost(p.wire.number.y * p.wire.diameter, p.chip.size.x + p.wire.length.x);
         },
         {"wire.number.x", "wire.number.y", "wire.diameter", "board.wiring_area_size.x",
          "board.wiring_area_size.y"}},
        // A left/right fan's wires bond along the die edge along y, a top/bottom fan's along x.
        {r::IDS_RULE_WIRES_ON_DIE_EDGE,
         0,
         Wired,
         [](const BGA& p) {
             return WiresFitEdge(p.wire.number.x, p.wire.diameter, p.chip.size.y) &&
                    WiresFitEdge(p.wire.number.y, p.wire.diameter, p.chip.size.x);
         },
         {"wire.number.x", "wire.number.y", "wire.diameter", "chip.size.y", "chip.size.x"}},
        // The wires end at the first layer's wiring area and drop to it there, a wire's
        // diameter further out, all inside the mold. The lengths are what the wiring area
        // leaves between it and the chip, so the message names the wiring area.
        {r::IDS_RULE_WIRES_IN_MOLD,
         r::IDS_NAME_WIRING_AREA_X,
         Wired,
         [](const BGA& p) {
             return AtMost(p.chip.size.x + 2.0 * (p.wire.length.x + p.wire.diameter),
                           p.mold.size.x);
         },
         {"board.wiring_area_size.x", "wire.diameter", "mold.size.x"}},
        {r::IDS_RULE_WIRES_IN_MOLD,
         r::IDS_NAME_WIRING_AREA_Y,
         Wired,
         [](const BGA& p) {
             return AtMost(p.chip.size.y + 2.0 * (p.wire.length.y + p.wire.diameter),
                           p.mold.size.y);
         },
         {"board.wiring_area_size.y", "wire.diameter", "mold.size.y"}},
        {r::IDS_RULE_COPPER_SPREAD,
         0,
         Pbga,
         [](const BGA& p) {
             bga::BGASimplifiedModel m(false);
             m.board = p.board;
             const double f = m.TopLayerSpreadRatio();
             return f >= 0.0 && f <= 1.0;
         },
         {"board.ratio_of_wiring.layer_1", "board.land_size.x", "board.land_size.y",
          "board.wiring_area_size.x", "board.wiring_area_size.y"}},
    };
    return kRows;
}

RuleViolation CheckRuleRows(const std::vector<FactRule<BGARuleInput>>& rows,
                            const BGARuleInput& part, int skip) {
    std::size_t i = 0;
    if (RuleViolation broken = FirstBroken(rows, part, skip, i)) {
        const auto& rule = rows[i];
        broken.rows = RowsOfKeys(*GridArrayModel(part), rule.keys);
        FindBound(
            broken, GridArrayCopy(part),
            [&rule](const GridArrayCopy& c) { return static_cast<bool>(RunRule(rule, c.Input())); },
            broken.rows.size());
        return broken;
    }
    RuleViolation fault = CheckBGAGeometry(part);
    if (fault) {
        FindBound(
            fault, GridArrayCopy(part),
            [](const GridArrayCopy& c) { return static_cast<bool>(CheckBGAGeometry(c.Input())); },
            1);
    }
    return fault;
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
        {r::IDS_RULE_HEAT_FLUX, 0, nullptr, [](const Device& p) { return HeatWithinChip(p.chip); },
         kHeatKeys},
        {r::IDS_RULE_CHIP_ON_DIE_PAD,
         0,
         OwnDiePad,
         [](const Device& p) {
             return AtMost(p.chip.size.x, p.inner_shape_param.diepad_x) &&
                    AtMost(p.chip.size.y, p.inner_shape_param.diepad_y);
         },
         {"chip.size.x", "chip.size.y", "inner_shape_param.diepad_x",
          "inner_shape_param.diepad_y"}},
        {r::IDS_RULE_LEAD_PITCH_GAP,
         0,
         nullptr,
         [](const Device& p) { return Clear(p.outer_shape_param.b, p.outer_shape_param.e); },
         {"outer_shape_param.e", "outer_shape_param.b"}},
        // A lead type outside the device's list builds no lead at all.
        {r::IDS_RULE_LISTED_CHOICE,
         r::IDS_PROP_VARIATION,
         nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) { return !d.leads.empty(); });
         },
         {"composition.lead_type"}},
        {r::IDS_RULE_DIE_PAD_IN_MOLD,
         0,
         OwnDiePad,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 return std::all_of(d.pads.begin(), d.pads.end(), [&](const Cuboid& b) {
                     return FootprintInside(b, d.molds[0]) && TopWithin(b, d.molds[0]);
                 });
             });
         },
         {"inner_shape_param.diepad_x", "inner_shape_param.diepad_y", "outer_shape_param.D",
          "outer_shape_param.E1"}},
        // The chip lies wholly on its plate, or on its own die pad.
        {r::IDS_RULE_CHIP_ON_PLATE,
         0,
         [](const Device& p) { return !OwnDiePad(p); },
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) { return d.ChipOn(d.plates); });
         },
         {"inner_shape_param.offset", "chip.size.y", "chip.size.x", "outer_shape_param.b1",
          "outer_shape_param.b2", "outer_shape_param.D1", "outer_shape_param.E1",
          "inner_shape_param.inner_lead"}},
        {r::IDS_RULE_CHIP_ON_DIE_PAD_PLACE,
         0,
         OwnDiePad,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) { return d.ChipOn(d.pads); });
         },
         {"inner_shape_param.offset", "chip.size.y", "inner_shape_param.diepad_y", "chip.size.x",
          "inner_shape_param.diepad_x"}},
        {r::IDS_RULE_CHIP_IN_BODY,
         0,
         nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 return FootprintInside(d.chips[0], d.molds[0]);
             });
         },
         {"inner_shape_param.offset", "chip.size.y", "chip.size.x", "outer_shape_param.D",
          "outer_shape_param.E", "outer_shape_param.E1"}},
        {r::IDS_RULE_CHIP_IN_MOLD_HEIGHT,
         0,
         nullptr,
         [](const Device& p) {
             return OnBlocks(p,
                             [](const DeviceBlocks& d) { return TopWithin(d.chips[0], d.molds[0]); });
         },
         {"outer_shape_param.A", "chip.thickness", "bond.thickness"}},
        // Plates stay within the mold's width and height and start inside it.
        {r::IDS_RULE_PLATE_IN_MOLD,
         0,
         nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 return std::all_of(d.plates.begin(), d.plates.end(), [&](const Cuboid& b) {
                     return d.WithinMold(b) && AtMost(d.molds[0].y, b.y);
                 });
             });
         },
         {"outer_shape_param.b1", "outer_shape_param.b2", "outer_shape_param.D1",
          "outer_shape_param.E1", "outer_shape_param.A1", "outer_shape_param.c",
          "inner_shape_param.inner_lead"}},
        // Leads stay within the mold's width and height and end inside it.
        {r::IDS_RULE_LEADS_IN_BODY,
         0,
         nullptr,
         [](const Device& p) {
             return OnBlocks(p, [](const DeviceBlocks& d) {
                 const Cuboid& m = d.molds[0];
                 return std::all_of(d.leads.begin(), d.leads.end(), [&](const Cuboid& b) {
                     return d.WithinMold(b) && AtMost(b.y + b.dy, m.y + m.dy);
                 });
             });
         },
         {"inner_shape_param.inner_lead", "outer_shape_param.b", "outer_shape_param.e",
          "outer_shape_param.L", "outer_shape_param.L1", "outer_shape_param.c"}},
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
            empty.roles = {b.role};
            empty.rows = RowsPlacing(*built.made, empty.roles);
            return empty;
        }
    }
    std::size_t i = 0;
    if (RuleViolation broken = FirstBroken(rows, part, skip, i)) {
        const auto& rule = rows[i];
        broken.rows = RowsOfKeys(*built.made, rule.keys);
        FindBound(
            broken, DeviceCopy(part),
            [&rule](const DeviceCopy& c) { return static_cast<bool>(RunRule(rule, c.Input())); },
            broken.rows.size());
        return broken;
    }
    RuleViolation fault = CheckBuiltModel(*built.model);
    if (fault) {
        FindBound(
            fault, DeviceCopy(part),
            [](const DeviceCopy& c) {
                const BuiltDevice d = BuildDevice(c.Input());
                return d.model == nullptr || static_cast<bool>(CheckBuiltModel(*d.model));
            },
            1);
    }
    return fault;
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
