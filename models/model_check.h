#pragma once

#include "models/detailed_model.h"
#include "models/part_rules.h"

namespace pkg {

// A second line behind the validity rules, run on a freshly built model before anything
// is written from it, so that a value no rule thought of still never reaches a file:
// - every block and prism has a finite size greater than 0 (a prism: its thickness and
//   the area of its base);
// - every solid lies above the board plane (z >= 0) and inside the package's outline:
//   across the board of a ball-grid array, across mold and outer leads of a lead-frame
//   package, across the body and along the outline length of a power device, and
//   nowhere above the top of the mold;
// - every solid of a package's model has a role; the solids whose roles the mold holds
//   (kHeldByTheMold, models/model_clearances.h) lie inside it;
// - no two solids overlap, those that must keep a gap (leads, fingers, balls) do, and the
//   chip, its attach and the bump layer stand on what carries them (models/model_clearances.h);
// - every material's conductivities, density and specific heat are finite and greater
//   than 0, and each conductivity of a material lies between the conductivities a solid of
//   its role is mixed from (wire in mold, bumps in underfill, copper in the substrate,
//   balls and outer leads in air, inner leads in mold), whatever the material is called.
// Returns the first fault found, in the tree's order (solids first, then materials), as a
// violation whose literal names the group and the solid ("chip_group / chip"), both solids
// of a pair ("chip_group / chip and lead_group / lead(1)") or the material and the first
// group made of it ("bump (bump_group)"); empty when the model is sound. A model that is no
// package of a known family gets the size, board-plane and material checks only.
// A fault of a package's model also carries the roles of its solids and the rows that place
// them (RowsPlacing), for a message in the property grid's words.
RuleViolation CheckBuiltModel(const DetailedModel& model);

// The rows of the parameter table whose values size and place solids of `roles` in
// `package`'s family, each once, leaving out the rows its type's grid does not show.
std::vector<const ParameterRange*> RowsPlacing(const SemiconductorPackage& package,
                                               const std::vector<Role>& roles);
// The rows of the parameter table whose values make up the materials of solids of `roles`:
// their conductivities and densities, or the counts and sizes that set a mixture.
std::vector<const ParameterRange*> RowsMaking(const SemiconductorPackage& package,
                                              const std::vector<Role>& roles);
// The rows of `keys` (part-file keys) in `package`'s family and type, in order, leaving out
// those its type's grid does not show.
std::vector<const ParameterRange*> RowsOfKeys(const SemiconductorPackage& package,
                                              const std::vector<std::string>& keys);

}  // namespace pkg
