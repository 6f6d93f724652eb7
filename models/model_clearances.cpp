#include "models/model_clearances.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "models/model_geometry.h"
#include "platform/wide_string.h"
#include "resources/string_ids.h"

namespace pkg {

const Role kHeldByTheMold[] = {Role::kChip,    Role::kDieAttach, Role::kBumps,
                               Role::kDiePad,  Role::kWire,      Role::kInnerLead,
                               Role::kSuspensionLead};
const std::size_t kHeldByTheMoldCount = std::size(kHeldByTheMold);

const RoleMeeting kRoleMeetings[] = {
    // Leads are separate conductors: apart from each other, from the chip, and from a
    // plate or die pad they are not part of.
    {Role::kLead, Role::kLead, Meeting::kApart},
    {Role::kLead, Role::kPlateLead, Meeting::kApart},
    {Role::kLead, Role::kChip, Meeting::kApart},
    {Role::kPlateLead, Role::kChip, Meeting::kApart},
    {Role::kLead, Role::kPlate, Meeting::kApart},
    {Role::kLead, Role::kDiePad, Meeting::kApart},
    {Role::kInnerLead, Role::kInnerLead, Meeting::kApart},
    {Role::kInnerLead, Role::kDiePad, Meeting::kApart},
    {Role::kInnerLead, Role::kChip, Meeting::kApart},
    {Role::kInnerLead, Role::kSuspensionLead, Meeting::kApart},
    {Role::kBall, Role::kBall, Meeting::kApart},
    // The wires' regions are wire in mold and end on the leads they are bonded to.
    {Role::kWire, Role::kLead, Meeting::kFree},
    {Role::kWire, Role::kInnerLead, Meeting::kFree},
};
const std::size_t kRoleMeetingCount = std::size(kRoleMeetings);

const RoleSupport kRoleSupports[] = {
    {Role::kChip, {Role::kDieAttach, Role::kDiePad, Role::kPlate, Role::kBumps, Role::kSubstrate}},
    {Role::kDieAttach, {Role::kDiePad, Role::kPlate, Role::kSubstrate}},
    {Role::kBumps, {Role::kSubstrate}},
};
const std::size_t kRoleSupportCount = std::size(kRoleSupports);

double PlanGap(const double (&a)[4][2], const double (&b)[4][2]) {
    double gap = -INFINITY;
    for (const auto* s : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            const double ex = (*s)[(i + 1) % 4][0] - (*s)[i][0];
            const double ey = (*s)[(i + 1) % 4][1] - (*s)[i][1];
            const double length = std::hypot(ex, ey);
            if (!(length > 0.0)) continue;
            const double nx = -ey / length, ny = ex / length;
            double a_lo = INFINITY, a_hi = -INFINITY, b_lo = INFINITY, b_hi = -INFINITY;
            for (int k = 0; k < 4; ++k) {
                const double pa = a[k][0] * nx + a[k][1] * ny;
                const double pb = b[k][0] * nx + b[k][1] * ny;
                a_lo = std::min(a_lo, pa);
                a_hi = std::max(a_hi, pa);
                b_lo = std::min(b_lo, pb);
                b_hi = std::max(b_hi, pb);
            }
            gap = std::max(gap, std::max(b_lo - a_hi, a_lo - b_hi));
        }
    }
    return gap;
}

namespace {

namespace r = resources;

bool IsMatrix(Role role) {
    switch (role) {
        case Role::kNone:
        case Role::kMold:
        case Role::kSubstrate:
        case Role::kVias:
        case Role::kAirRegion: return true;
        default: return false;
    }
}

Meeting Lookup(Role a, Role b, const RoleMeeting* meetings, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const RoleMeeting& m = meetings[i];
        if ((m.a == a && m.b == b) || (m.a == b && m.b == a)) return m.meeting;
    }
    return Meeting::kTouch;
}

// A solid as a convex base in x, y (four corners) over z0..z1, and its bounding box.
struct Solid {
    const Group* group;
    const std::string* part;
    Role role;
    int unit;
    double xy[4][2];
    double z0, z1;
    double min_x, max_x, min_y, max_y;
};

Solid MakeSolid(const Group& g, const std::string& part, Role role, int unit,
                const double (&xy)[4][2], double z0, double z1) {
    Solid s{&g, &part, role, unit, {}, z0, z1, xy[0][0], xy[0][0], xy[0][1], xy[0][1]};
    for (int i = 0; i < 4; ++i) {
        s.xy[i][0] = xy[i][0];
        s.xy[i][1] = xy[i][1];
        s.min_x = std::min(s.min_x, xy[i][0]);
        s.max_x = std::max(s.max_x, xy[i][0]);
        s.min_y = std::min(s.min_y, xy[i][1]);
        s.max_y = std::max(s.max_y, xy[i][1]);
    }
    return s;
}

void Collect(const Group& g, std::vector<Solid>& out) {
    for (const NamedCuboid& c : g.cuboids) {
        const Cuboid& b = c.box;
        const double xy[4][2] = {
            {b.x, b.y}, {b.x + b.dx, b.y}, {b.x + b.dx, b.y + b.dy}, {b.x, b.y + b.dy}};
        out.push_back(MakeSolid(g, c.part_name, c.role, c.unit, xy, b.z, b.z + b.dz));
    }
    for (const NamedPrism& p : g.prisms) {
        const Prism& q = p.prism;
        double xy[4][2];
        for (int i = 0; i < 4; ++i) {
            xy[i][0] = q.corner[i].x;
            xy[i][1] = q.corner[i].y;
        }
        out.push_back(MakeSolid(g, p.part_name, p.role, p.unit, xy, q.base_z,
                                q.base_z + q.thickness));
    }
    for (const GroupPtr& child : g.children) {
        if (child) Collect(*child, out);
    }
}

double PlanGap(const Solid& a, const Solid& b) { return pkg::PlanGap(a.xy, b.xy); }

double Gap(const Solid& a, const Solid& b) {
    return std::max(PlanGap(a, b), std::max(b.z0 - a.z1, a.z0 - b.z1));
}

std::wstring NameOf(const Solid& s) {
    return s.group->name + L" / " + platform::Utf8ToWide(*s.part);
}

RuleViolation Fault(std::uint32_t message, std::wstring literal, std::vector<Role> roles) {
    RuleViolation v;
    v.message = message;
    v.literal = std::move(literal);
    v.roles = std::move(roles);
    return v;
}

RuleViolation CheckPairs(std::vector<Solid> solids, const RoleMeeting* meetings,
                         std::size_t count) {
    solids.erase(std::remove_if(solids.begin(), solids.end(),
                                [](const Solid& s) { return IsMatrix(s.role); }),
                 solids.end());
    // Sweep along x: only solids whose x ranges come within the tolerance can meet. The
    // tree's order decides which of several faults is named first.
    std::vector<size_t> order(solids.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return solids[a].min_x < solids[b].min_x; });
    const size_t none = solids.size();
    size_t first_a = none, first_b = none;
    std::uint32_t first_message = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const Solid& a = solids[order[i]];
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Solid& b = solids[order[j]];
            if (b.min_x > a.max_x + kGeometryTolerance) break;
            if (b.min_y > a.max_y + kGeometryTolerance || a.min_y > b.max_y + kGeometryTolerance ||
                b.z0 > a.z1 + kGeometryTolerance || a.z0 > b.z1 + kGeometryTolerance) {
                continue;
            }
            if (a.role == b.role && a.unit >= 0 && a.unit == b.unit) continue;
            const Meeting meeting = Lookup(a.role, b.role, meetings, count);
            if (meeting == Meeting::kFree) continue;
            const double gap = Gap(a, b);
            std::uint32_t message = 0;
            if (gap < -kGeometryTolerance) {
                message = r::IDS_MODEL_SOLIDS_OVERLAP;
            } else if (meeting == Meeting::kApart && gap <= kGeometryTolerance) {
                message = r::IDS_MODEL_SOLIDS_TOUCH;
            }
            if (message == 0) continue;
            size_t x = std::min(order[i], order[j]), y = std::max(order[i], order[j]);
            if (first_a == none || x < first_a || (x == first_a && y < first_b)) {
                first_a = x;
                first_b = y;
                first_message = message;
            }
        }
    }
    if (first_a == none) return {};
    return Fault(first_message, NameOf(solids[first_a]) + L" and " + NameOf(solids[first_b]),
                 {solids[first_a].role, solids[first_b].role});
}

bool Carries(const Solid& carrier, const Solid& upper) {
    return Level(carrier.z1, upper.z0) && PlanGap(carrier, upper) < -kGeometryTolerance;
}

RuleViolation CheckSupports(const std::vector<Solid>& solids, const RoleSupport* supports,
                            std::size_t count) {
    for (const Solid& upper : solids) {
        for (std::size_t i = 0; i < count; ++i) {
            const RoleSupport& rule = supports[i];
            if (rule.upper != upper.role) continue;
            const bool carried = std::any_of(solids.begin(), solids.end(), [&](const Solid& c) {
                return std::find(std::begin(rule.carriers), std::end(rule.carriers), c.role) !=
                           std::end(rule.carriers) &&
                       c.role != Role::kNone && Carries(c, upper);
            });
            if (!carried) return Fault(r::IDS_MODEL_SOLID_UNSUPPORTED, NameOf(upper), {upper.role});
        }
    }
    return {};
}

}  // namespace

RuleViolation CheckClearances(const Group& root, const RoleMeeting* meetings,
                              std::size_t meeting_count, const RoleSupport* supports,
                              std::size_t support_count) {
    std::vector<Solid> solids;
    Collect(root, solids);
    if (RuleViolation fault = CheckSupports(solids, supports, support_count)) return fault;
    return CheckPairs(std::move(solids), meetings, meeting_count);
}

RuleViolation CheckClearances(const Group& root) {
    return CheckClearances(root, kRoleMeetings, kRoleMeetingCount, kRoleSupports,
                           kRoleSupportCount);
}

}  // namespace pkg
