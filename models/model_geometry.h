#pragma once

#include <string>
#include <vector>

#include "models/model_tree.h"

namespace pkg {

// How far two faces computed by different sums of the same lengths may lie apart and still
// be one face, in mm: far above the rounding of any sum of part lengths, far below any
// length that is made. Every comparison of built faces and of summed lengths uses it.
inline constexpr double kGeometryTolerance = 1e-9;

// a <= b, and a == b, up to kGeometryTolerance.
inline bool AtMost(double a, double b) { return a <= b + kGeometryTolerance; }
inline bool Level(double a, double b) { return a - b <= kGeometryTolerance && b - a <= kGeometryTolerance; }

// a / b, or 0 when b is 0: a mixture over an empty region or of massless materials has
// no share of anything, and must not turn the material into NaN.
double Ratio(double a, double b);

// A prism over the quadrilateral with corners (x, y) in the given order; corner z is 0.
Prism MakePrism(const double (&xy)[4][2], double thickness, double base_z);

// The prism with the x (or else the y) of every corner negated.
Prism Mirrored(const Prism& p, bool negate_x);

// Appends the blocks to `group` named from `pattern` ("board(%d)") counting from 0.
// Each is a piece of its own (its unit is its number) in the given role.
void AddNumbered(Group& group, const char* pattern, const std::string& material,
                 const std::vector<Cuboid>& boxes, Role role);

// Bulk values of one component of a mixture.
struct Bulk {
    double conductivity = 0.0;   // W/(m K)
    double density = 0.0;        // kg/m^3
    double specific_heat = 0.0;  // J/(kg K)
};

// The still air between leads and balls, and around a package.
inline constexpr Bulk kAir{0.0256, 1.206, 1007.0};

// The axes along which a filler runs through its matrix; several are or-ed together.
enum Along : unsigned {
    kAlongX = 1u,
    kAlongY = 2u,
    kAlongZ = 4u,
    kAlongAll = kAlongX | kAlongY | kAlongZ,
};

// A filler (wires, leads, balls, bumps, via copper) at volume fraction f in a matrix: along
// the axes `along` the two conduct in parallel, across them the matrix conducts alone; the
// density by volume, the specific heat by mass. Returned anisotropic, named `name`.
Property Mixture(double f, const Bulk& filler, const Bulk& matrix, unsigned along = kAlongAll,
                 const std::string& name = std::string());

}  // namespace pkg
