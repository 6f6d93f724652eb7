#include "models/model_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "models/bga/bga.h"
#include "models/model_clearances.h"
#include "models/model_geometry.h"
#include "models/package_types.h"
#include "models/parameter_table.h"
#include "models/pdevice/power_device_model.h"
#include "models/qfp/qfp.h"
#include "platform/wide_string.h"
#include "resources/string_ids.h"

namespace pkg {

namespace {

namespace r = resources;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// An axis-aligned box in mm: the extent of a solid, or a region it must lie in, where a
// bound of +-infinity does not limit.
struct Region {
    double min[3] = {-kUnbounded, -kUnbounded, 0.0};
    double max[3] = {kUnbounded, kUnbounded, kUnbounded};
};

// A face computed from a parameter may land a rounding error beyond the face it meets.
bool Within(double value, double low, double high) {
    return AtMost(low, value) && AtMost(value, high);
}

bool Inside(const Region& e, const Region& region) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!Within(e.min[axis], region.min[axis], region.max[axis]) ||
            !Within(e.max[axis], region.min[axis], region.max[axis])) {
            return false;
        }
    }
    return true;
}

bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

Region ExtentOf(const Cuboid& c) {
    return {{c.x, c.y, c.z}, {c.x + c.dx, c.y + c.dy, c.z + c.dz}};
}

Region ExtentOf(const Prism& p) {
    Region e{{kUnbounded, kUnbounded, p.base_z},
             {-kUnbounded, -kUnbounded, p.base_z + p.thickness}};
    for (const Point3& corner : p.corner) {
        e.min[0] = std::min(e.min[0], corner.x);
        e.max[0] = std::max(e.max[0], corner.x);
        e.min[1] = std::min(e.min[1], corner.y);
        e.max[1] = std::max(e.max[1], corner.y);
    }
    return e;
}

bool HasSize(const Cuboid& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && Positive(c.dx) &&
           Positive(c.dy) && Positive(c.dz);
}

// A base of zero area (collinear or coincident corners, or a bow-tie whose halves cancel)
// holds no material.
bool HasSize(const Prism& p) {
    double twice_area = 0.0;
    for (int i = 0; i < 4; ++i) {
        const Point3& a = p.corner[i];
        const Point3& b = p.corner[(i + 1) % 4];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        twice_area += a.x * b.y - b.x * a.y;
    }
    return std::isfinite(p.base_z) && Positive(p.thickness) && Positive(std::fabs(twice_area));
}

bool InsideTheMold(Role role) {
    return std::find(kHeldByTheMold, kHeldByTheMold + kHeldByTheMoldCount, role) !=
           kHeldByTheMold + kHeldByTheMoldCount;
}

const Cuboid* FindMold(const Group& root) {
    for (const GroupPtr& child : root.children) {
        if (!child) continue;
        for (const NamedCuboid& c : child->cuboids) {
            if (c.role == Role::kMold) return &c.box;
        }
    }
    return nullptr;
}

// The package's outline across x and y by its family, up to the top of the mold; the
// board plane below. Only the height is known for a package of no known family.
Region Outline(const SemiconductorPackage* package, const Cuboid* mold) {
    Region outline;
    if (mold) outline.max[2] = mold->z + mold->dz;
    auto across = [&outline](double half_x, double half_y) {
        outline.min[0] = -half_x;
        outline.max[0] = half_x;
        outline.min[1] = -half_y;
        outline.max[1] = half_y;
    };
    if (const auto* b = dynamic_cast<const bga::BGA*>(package)) {
        across(b->board.size.x / 2.0, b->board.size.y / 2.0);
    } else if (const auto* q = dynamic_cast<const qfp::QFP*>(package)) {
        // Outer leads leave the mold at the x sides, and at the y sides of a QFP too.
        const double lead = q->outer_lead.length;
        across(q->mold.size.x / 2.0 + lead, q->mold.size.y / 2.0 + (q->IsSOP() ? 0.0 : lead));
    } else if (const auto* d = dynamic_cast<const pdevice::PowerDeviceModel*>(package)) {
        // The body spans the device across; along the leads the outline is centred.
        const double half_s = d->OutlineLength() / 2.0;
        if (mold) {
            outline.min[0] = mold->x;
            outline.max[0] = mold->x + mold->dx;
        }
        outline.min[1] = -half_s;
        outline.max[1] = half_s;
    }
    return outline;
}

// The conductivities the material of a solid in `role` lies between: a mixed material's
// constituents, which a pure one of them lies between too; empty for a role whose
// material is only ever its own.
std::vector<double> Constituents(const SemiconductorPackage* package, Role role) {
    if (const auto* b = dynamic_cast<const bga::BGA*>(package)) {
        const double board = b->board.thermal_conductivity_board;
        const double wiring = b->board.thermal_conductivity_wiring;
        switch (role) {
            case Role::kBumps:
                return {b->bump.bump_thermal_conductivity, b->bump.ufil_thermal_conductivity};
            case Role::kWire: return {b->wire.thermal_conductivity, b->mold.thermal_conductivity};
            // The wiring layers, and the simplified model's whole substrate stack.
            case Role::kSubstrate: return {board, wiring};
            case Role::kVias: return {b->via.thermal_conductivity, board, wiring};
            // The simplified model's balls in air.
            case Role::kBall: return {b->solder_ball.thermal_conductivity, kAir.conductivity};
            default: return {};
        }
    }
    if (const auto* q = dynamic_cast<const qfp::QFP*>(package)) {
        switch (role) {
            case Role::kWire: return {q->wire.thermal_conductivity, q->mold.thermal_conductivity};
            // The simplified model's leads in mold and in air.
            case Role::kInnerLead:
                return {q->lead.thermal_conductivity, q->mold.thermal_conductivity};
            case Role::kLead: return {q->lead.thermal_conductivity, kAir.conductivity};
            default: return {};
        }
    }
    return {};
}

// The roles of the solids made of `material`, each once.
void RolesMadeOf(const Group& group, const std::string& material, std::vector<Role>& roles) {
    const auto add = [&](const auto& leaf) {
        if (leaf.property_name == material &&
            std::find(roles.begin(), roles.end(), leaf.role) == roles.end()) {
            roles.push_back(leaf.role);
        }
    };
    std::for_each(group.cuboids.begin(), group.cuboids.end(), add);
    std::for_each(group.prisms.begin(), group.prisms.end(), add);
    for (const GroupPtr& child : group.children) {
        if (child) RolesMadeOf(*child, material, roles);
    }
}

std::vector<double> Conductivities(const Property& m) {
    if (m.kind == Property::kIsotropic) return {m.conductivity};
    return {m.conductivity_x, m.conductivity_y, m.conductivity_z};
}

// A weighted mean of the constituents never leaves their range, up to rounding.
bool BetweenConstituents(const std::vector<double>& values, const std::vector<double>& of) {
    const auto [low, high] = std::minmax_element(of.begin(), of.end());
    for (double k : values) {
        if (!(k >= *low * (1.0 - 1e-12) && k <= *high * (1.0 + 1e-12))) return false;
    }
    return true;
}

// The values that size and place the solids of `role` in a family's models, the one the
// user most often changes to move them apart first.
std::vector<const char*> KeysPlacing(ParameterFamily family, Role role) {
    switch (family) {
        case ParameterFamily::kQFP:
            switch (role) {
                case Role::kMold:
                    return {"mold.size.x", "mold.size.y", "mold.thickness"};
                case Role::kChip:
                    return {"chip.size.x", "chip.size.y", "chip.thickness"};
                case Role::kDieAttach:
                    return {"bonded_part.thickness"};
                case Role::kDiePad:
                    return {"die_pad.size.x", "die_pad.size.y", "die_pad.depress"};
                case Role::kLead:
                    return {"lead.width", "lead.pitch", "outer_lead.length"};
                case Role::kInnerLead:
                    return {"inner_lead.offset", "die_pad.size.x", "die_pad.size.y", "lead.width"};
                case Role::kSuspensionLead:
                    return {"suspension_lead.width", "die_pad.depress"};
                case Role::kWire:
                    return {"wire.diameter"};
                default:
                    return {};
            }
        case ParameterFamily::kBGA:
            switch (role) {
                case Role::kMold:
                    return {"mold.size.x", "mold.size.y", "mold.thickness"};
                case Role::kChip:
                    return {"chip.size.x", "chip.size.y", "chip.thickness"};
                case Role::kDieAttach:
                    return {"bonded_part.thickness"};
                case Role::kBumps:
                    return {"bump.thickness", "bump.diameter"};
                case Role::kWire:
                    return {"wire.diameter", "board.wiring_area_size.x",
                            "board.wiring_area_size.y"};
                case Role::kBall:
                    return {"solder_ball.diameter", "solder_ball.pitch"};
                case Role::kVias:
                    return {"via.outer_diameter", "via.pitch"};
                case Role::kSubstrate:
                    return {"board.size.x", "board.size.y"};
                default:
                    return {};
            }
        case ParameterFamily::kPowerDevice:
            switch (role) {
                case Role::kMold:
                    return {"outer_shape_param.D", "outer_shape_param.E", "outer_shape_param.E1",
                            "outer_shape_param.A"};
                case Role::kChip:
                    return {"inner_shape_param.offset", "chip.size.x", "chip.size.y",
                            "chip.thickness"};
                case Role::kDieAttach:
                    return {"bond.thickness"};
                case Role::kDiePad:
                    return {"inner_shape_param.diepad_x", "inner_shape_param.diepad_y"};
                case Role::kPlate:
                    return {"outer_shape_param.b1", "outer_shape_param.b2", "outer_shape_param.D1",
                            "outer_shape_param.E1", "outer_shape_param.c"};
                case Role::kLead:
                case Role::kPlateLead:
                    return {"outer_shape_param.b", "outer_shape_param.e", "outer_shape_param.L",
                            "inner_shape_param.inner_lead"};
                default:
                    return {};
            }
        default:
            return {};
    }
}

// The material values a solid of `role` is made of, or the counts and sizes that mix it, in
// a family's grid.
std::vector<const char*> MaterialKeys(ParameterFamily family, Role role) {
    switch (family) {
        case ParameterFamily::kQFP:
            switch (role) {
                case Role::kMold: return {"mold.thermal_conductivity", "mold.density"};
                case Role::kChip: return {"chip.thermal_conductivity", "chip.density"};
                case Role::kDieAttach:
                    return {"bonded_part.thermal_conductivity", "bonded_part.density"};
                case Role::kWire: return {"wire.thermal_conductivity", "mold.thermal_conductivity"};
                case Role::kLead:
                case Role::kInnerLead:
                case Role::kDiePad:
                case Role::kSuspensionLead:
                    return {"lead.thermal_conductivity", "lead.density", "lead.pitch"};
                default: return {};
            }
        case ParameterFamily::kBGA:
            switch (role) {
                case Role::kMold: return {"mold.thermal_conductivity", "mold.density"};
                case Role::kChip: return {"chip.thermal_conductivity", "chip.density"};
                case Role::kDieAttach:
                    return {"bonded_part.thermal_conductivity", "bonded_part.density"};
                case Role::kBumps: return {"bump.number", "bump.diameter"};
                case Role::kWire: return {"wire.number.x", "wire.number.y", "wire.diameter"};
                case Role::kSubstrate:
                case Role::kVias:
                    return {"board.ratio_of_wiring.layer_1", "board.thermal_conductivity(board)",
                            "board.thermal_conductivity(wiring)"};
                case Role::kBall: return {"solder_ball.diameter", "solder_ball.pitch"};
                default: return {};
            }
        case ParameterFamily::kPowerDevice:
            switch (role) {
                case Role::kMold:
                    return {"property.mold_thermal_conductivity", "property.mold_density",
                            "property.mold_specific_heat"};
                case Role::kPlate:
                    return {"property.plate_thermal_conductivity", "property.plate_density",
                            "property.plate_specific_heat"};
                case Role::kDiePad:
                    return {"property.diepad_thermal_conductivity", "property.diepad_density",
                            "property.diepad_specific_heat"};
                case Role::kLead:
                case Role::kPlateLead:
                    return {"property.lead_thermal_conductivity", "property.lead_density",
                            "property.lead_specific_heat"};
                case Role::kChip: return {"chip.thermal_conductivity", "chip.density"};
                case Role::kDieAttach: return {"bond.thermal_conductivity", "bond.density"};
                default: return {};
            }
        default: return {};
    }
}

bool MaterialFault(std::uint32_t message) {
    return message == r::IDS_MODEL_MATERIAL_VALUE || message == r::IDS_MODEL_MIXTURE_OUT_OF_RANGE;
}

class ModelChecker {
public:
    explicit ModelChecker(const DetailedModel& model)
        : package_(dynamic_cast<const SemiconductorPackage*>(&model)),
          mold_(FindMold(model.root)),
          outline_(Outline(package_, mold_)) {
        if (mold_) body_ = ExtentOf(*mold_);
    }

    bool Solids(const Group& group) {
        for (const NamedCuboid& c : group.cuboids) {
            if (!Solid(group, c.part_name, c.role, HasSize(c.box), ExtentOf(c.box))) return false;
        }
        for (const NamedPrism& p : group.prisms) {
            if (!Solid(group, p.part_name, p.role, HasSize(p.prism), ExtentOf(p.prism))) {
                return false;
            }
        }
        for (const GroupPtr& child : group.children) {
            if (child && !Solids(*child)) return false;
        }
        return true;
    }

    bool Materials(const DetailedModel& model) {
        for (const Property& m : model.properties) {
            const std::vector<double> k = Conductivities(m);
            const bool finite = std::all_of(k.begin(), k.end(), Positive) && Positive(m.density) &&
                                Positive(m.specific_heat);
            std::vector<Role> roles;
            RolesMadeOf(model.root, m.name, roles);
            fault_.roles = roles;
            if (!finite) return Fail(r::IDS_MODEL_MATERIAL_VALUE, MaterialName(model, m));
            for (Role role : roles) {
                const std::vector<double> constituents = Constituents(package_, role);
                if (!constituents.empty() && !BetweenConstituents(k, constituents)) {
                    return Fail(r::IDS_MODEL_MIXTURE_OUT_OF_RANGE, MaterialName(model, m));
                }
            }
        }
        return true;
    }

    RuleViolation Result() const { return fault_; }

private:
    bool Solid(const Group& group, const std::string& part, Role role, bool has_size,
               const Region& e) {
        fault_.roles = {role};
        if (package_ && role == Role::kNone) {
            return Fail(r::IDS_MODEL_SOLID_NO_ROLE, SolidName(group, part));
        }
        if (!has_size) return Fail(r::IDS_MODEL_SOLID_NO_SIZE, SolidName(group, part));
        // A marker of surrounding air is a region of the solver grid, not a solid.
        if (role == Role::kAirRegion) return true;
        if (!Within(e.min[2], 0.0, kUnbounded)) {
            return Fail(r::IDS_MODEL_SOLID_BELOW_BOARD, SolidName(group, part));
        }
        if (!Inside(e, outline_)) return Fail(r::IDS_MODEL_SOLID_OUTSIDE, SolidName(group, part));
        if (mold_ && InsideTheMold(role) && !Inside(e, body_)) {
            return Fail(r::IDS_MODEL_SOLID_OUTSIDE_MOLD, SolidName(group, part));
        }
        return true;
    }

    static std::wstring SolidName(const Group& group, const std::string& part) {
        return group.name + L" / " + platform::Utf8ToWide(part);
    }

    // The material and the first group with a solid made of it.
    static std::wstring MaterialName(const DetailedModel& model, const Property& m) {
        std::wstring name = platform::Utf8ToWide(m.name);
        const Group* user = FirstUser(model.root, m.name);
        if (user) name += L" (" + user->name + L")";
        return name;
    }

    static const Group* FirstUser(const Group& group, const std::string& material) {
        const auto made_of = [&material](const auto& leaf) {
            return leaf.property_name == material;
        };
        if (std::any_of(group.cuboids.begin(), group.cuboids.end(), made_of) ||
            std::any_of(group.prisms.begin(), group.prisms.end(), made_of)) {
            return &group;
        }
        for (const GroupPtr& child : group.children) {
            if (!child) continue;
            if (const Group* found = FirstUser(*child, material)) return found;
        }
        return nullptr;
    }

    bool Fail(std::uint32_t message, const std::wstring& literal) {
        fault_.message = message;
        fault_.literal = literal;
        return false;
    }

    const SemiconductorPackage* package_;
    const Cuboid* mold_;
    Region outline_;
    Region body_;
    RuleViolation fault_;
};

}  // namespace

std::vector<const ParameterRange*> RowsOfKeys(const SemiconductorPackage& package,
                                              const std::vector<std::string>& keys) {
    ParameterFamily family;
    std::vector<std::string> hidden;
    if (const auto* q = dynamic_cast<const qfp::QFP*>(&package)) {
        family = ParameterFamily::kQFP;
        if (q->IsSOP()) hidden.push_back("lead.number_of_ymin_ymax_lead");
    } else if (dynamic_cast<const bga::BGA*>(&package)) {
        family = ParameterFamily::kBGA;
    } else if (const auto* d = dynamic_cast<const pdevice::PowerDevice*>(&package)) {
        family = ParameterFamily::kPowerDevice;
        // Only the device's own outline letters and, with a die pad of its own, its size.
        for (const auto& field : pdevice::PowerDevice::OuterShapeFields()) {
            bool shown = false;
            for (const auto& symbol : d->OutlineSymbols())
                shown = shown || symbol.field == field.field;
            if (!shown) hidden.push_back(std::string("outer_shape_param.") + field.name);
        }
        if (!TypeNameHas(package.TypeName(), kOwnDiePad)) {
            hidden.push_back("inner_shape_param.diepad_x");
            hidden.push_back("inner_shape_param.diepad_y");
        }
    } else {
        return {};
    }
    std::vector<const ParameterRange*> rows;
    for (const std::string& key : keys) {
        if (std::find(hidden.begin(), hidden.end(), key) != hidden.end()) continue;
        const ParameterRange* row = FindParameterRange(family, key, package.TypeName());
        if (row && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
    return rows;
}

static ParameterFamily FamilyOf(const SemiconductorPackage& package) {
    if (dynamic_cast<const qfp::QFP*>(&package)) return ParameterFamily::kQFP;
    if (dynamic_cast<const bga::BGA*>(&package)) return ParameterFamily::kBGA;
    if (dynamic_cast<const pdevice::PowerDevice*>(&package)) return ParameterFamily::kPowerDevice;
    return ParameterFamily::kSettings;
}

std::vector<const ParameterRange*> RowsPlacing(const SemiconductorPackage& package,
                                               const std::vector<Role>& roles) {
    const ParameterFamily family = FamilyOf(package);
    std::vector<std::string> keys;
    for (Role role : roles) {
        for (const char* key : KeysPlacing(family, role)) keys.push_back(key);
    }
    return RowsOfKeys(package, keys);
}

std::vector<const ParameterRange*> RowsMaking(const SemiconductorPackage& package,
                                              const std::vector<Role>& roles) {
    const ParameterFamily family = FamilyOf(package);
    std::vector<std::string> keys;
    for (Role role : roles) {
        for (const char* key : MaterialKeys(family, role)) keys.push_back(key);
    }
    return RowsOfKeys(package, keys);
}

RuleViolation CheckBuiltModel(const DetailedModel& model) {
    const auto* package = dynamic_cast<const SemiconductorPackage*>(&model);
    ModelChecker checker(model);
    RuleViolation fault;
    if (!checker.Solids(model.root)) {
        fault = checker.Result();
    } else if (package && (fault = CheckClearances(model.root))) {
        // Region markers are checked for size only; everything else against its neighbours.
    } else if (!checker.Materials(model)) {
        fault = checker.Result();
    }
    if (fault && package) {
        fault.rows = MaterialFault(fault.message) ? RowsMaking(*package, fault.roles)
                                                  : RowsPlacing(*package, fault.roles);
    }
    return fault;
}

}  // namespace pkg
