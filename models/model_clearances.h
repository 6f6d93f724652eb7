#pragma once

#include <cstddef>

#include "models/model_tree.h"
#include "models/part_rules.h"

namespace pkg {

// How two solids of a package may meet. Solids that are one piece (the same role and unit)
// meet freely; so does anything with a matrix the others are embedded in (the mold, the
// substrate, the via array's and the wires' regions, the air markers).
enum class Meeting {
    kFree,      // no check
    kTouch,     // may share a face, never overlap
    kApart,     // must keep a gap: leads, lead-frame fingers and balls are separate conductors
};

struct RoleMeeting {
    Role a;
    Role b;
    Meeting meeting;
};

// Which solid stands on which: the lower face of `upper` lies on the top of a solid of one
// of the `carriers`, footprints overlapping. A die may overhang a small paddle.
struct RoleSupport {
    Role upper;
    Role carriers[5];
};

// The largest gap between two convex quadrilaterals in plan along any edge normal of
// either; negative: how deep they overlap along the axis that separates them best.
double PlanGap(const double (&a)[4][2], const double (&b)[4][2]);

// The roles whose solids the mold holds: each lies inside the mold's block.
extern const Role kHeldByTheMold[];
extern const std::size_t kHeldByTheMoldCount;
// The pairs of roles that meet otherwise than by touching, in either order; any other pair
// of solids may touch and never overlap.
extern const RoleMeeting kRoleMeetings[];
extern const std::size_t kRoleMeetingCount;
// What carries the chip, its attach and the bump layer.
extern const RoleSupport kRoleSupports[];
extern const std::size_t kRoleSupportCount;

// The first pair of solids of `root`'s groups that overlap or lack their gap, or a chip,
// die attach or bump layer that stands on nothing that carries it, named with both solids
// ("lead_group / lead(0) and chip_group / chip"); empty when every solid is in its place.
// `meetings` and `supports` replace the tables (a test drops a row to see it matter).
RuleViolation CheckClearances(const Group& root);
RuleViolation CheckClearances(const Group& root, const RoleMeeting* meetings,
                              std::size_t meeting_count, const RoleSupport* supports,
                              std::size_t support_count);

}  // namespace pkg
