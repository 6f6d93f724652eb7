#pragma once

#include <string>
#include <vector>

#include "solver/model_state.h"
#include "solver/stage_values.h"

namespace resist_model {

// The fit's tuned settings, each with the reason for its value.
//
// kRefineTolerance (per cent): a network that misses a case's junction by more than this
//   after the star and the node-to-node links have been fitted one after the other is
//   refined jointly; within it, the two steps' network is kept as it stands.
// kRemovalRatio: a star coefficient this far below the junction term means the node has
//   no junction link, and a refined conductance this far below the strongest link carries
//   no heat worth a link. Five decades: a conductance tends to 0 only in the limit, and a
//   link that weak changes no junction temperature in the fifth digit.
// kReopenedRatio: the second joint refinement starts every link at no less than the
//   strongest link's conductance divided by this; three decades reopen a link without
//   moving the network far from the first refinement's end.
// kRemovedWeight: the weight of a removed star node's equation, which pins its coefficient
//   to 0; far above any entry of the normal equations (squares of temperature ratios).
// kMinimumSearchStart (W/K): conductances above this are not looked at when searching for
//   the one to drop; no link of a package comes near it.
// kPivotGuard: the eliminations fail at a pivot below this; it is kept at single
//   precision, as the fit was tuned with it.
// kNodeWeight: the junction comes first, and a surface node's temperature counts this
//   much of the junction's in the joint refinement. Lower weights fit the cases' junctions
//   closer and higher ones follow boundary cases outside the fitting set (the sides cooled
//   most) a little better, at a cost on all others.
// kRefineMaxSteps, kRefineConverged, kRefineMaxDamping: the joint refinement stops after
//   kRefineMaxSteps steps (a bound on the time of a fit that crawls along a narrow
//   valley), when the sum of squares falls by no more than a relative
//   kRefineConverged (close to what double precision resolves of it), or when damping up
//   to kRefineMaxDamping finds no lower point (the step is then shorter than the links'
//   rounding).
// kFirstDamping, kLeastDamping, kDampingDown, kDampingUp: the damping starts at
//   kFirstDamping (close to Gauss-Newton, as the two steps' network is near its valley),
//   is divided by kDampingDown after a step that lowered the sum and multiplied by
//   kDampingUp after one that did not, and never falls below kLeastDamping, so that a
//   nearly singular system stays solvable. Raising faster than lowering settles the damping
//   where steps succeed.
// kDampingFloor: Marquardt's scaling damps each link by its own diagonal, so a step does not
//   depend on a link's units; a link the residuals do not see yet still gets this share of
//   the largest diagonal.
constexpr double kRefineTolerance = 2.0;
constexpr double kRemovalRatio = 100000.0;
constexpr double kReopenedRatio = 1000.0;
constexpr double kRemovedWeight = 1e10;
constexpr double kMinimumSearchStart = 1e10;
constexpr double kPivotGuard = static_cast<double>(1e-20f);
constexpr double kNodeWeight = 0.3;
constexpr int kRefineMaxSteps = 500;
constexpr double kRefineConverged = 1e-12;
constexpr double kRefineMaxDamping = 1e12;
constexpr double kFirstDamping = 1e-3;
constexpr double kLeastDamping = 1e-9;
constexpr double kDampingDown = 3.0;
constexpr double kDampingUp = 4.0;
constexpr double kDampingFloor = 1e-12;

// The resistance of a link that the fit dropped as adiabatic.
constexpr double kAdiabaticLink = -1.0;

// How far a network's junction temperature lies from the detailed model's over the cases
// of a run: the largest and the rms magnitude, in per cent of the detailed rise, and the
// case (1-based) of the largest.
struct JunctionError {
    double worst = 0.0;
    double rms = 0.0;
    int worst_case = 0;
};

// The fitted network of a DELPHI run, one resistance per link (link l is resistance[l - 1],
// in K/W of the whole package, or kAdiabaticLink), and the junction term x_0 of the star.
// two_step is the network of the star and the node-to-node fit alone; resistance the one
// returned, which is that network or its joint refinement, whichever misses its worst case
// by less; error is the returned network's.
struct FittedNetwork {
    double rj = 0.0;
    std::vector<double> two_step;
    std::vector<double> resistance;
    JunctionError error;
};

// The junction error of the network with these link resistances (kAdiabaticLink for a
// link that is not there) when it is solved under each case: 1 W into J, every surface
// node cooled to 0 through its case's coefficient times its area.
JunctionError NetworkJunctionError(const ModelState& state, const std::vector<StageValues>& cases,
                                   const std::vector<double>& resistance);

// Refines the link resistances (kAdiabaticLink for a link that is not there) jointly over
// all cases: the conductances >= 0 that bring the network's junction temperature and,
// with less weight, its surface nodes' temperatures closest to the cases' in the
// least-squares sense, from the given network and once more from its refinement with the
// weakest links reopened, keeping the closer end. A conductance that reaches 0 leaves its
// link adiabatic; links at nodes without faces stay adiabatic.
std::vector<double> rst_refine_network(const ModelState& state,
                                       const std::vector<StageValues>& cases,
                                       const std::vector<double>& resistance);

// The resistance stage of a DELPHI run: fits the junction star, then the links between
// surface nodes, to the cases' junction maxima, mean surface temperatures and heat flows;
// when that network misses a case by more than kRefineTolerance, refines it jointly and
// keeps the better of the two. Makes one named result per link that is not adiabatic, in
// link order. Appends the fit's list-file blocks, the circuit image and the junction error
// line to list. Returns kStatusOk, or
// kStatusFitFailed when an elimination meets a pivot too small (or not a number) or a
// fitted value is not finite; results are then empty.
int rst_fit_network(const ModelState& state, const std::vector<StageValues>& cases,
                    std::vector<NamedResistance>& results, std::string& list,
                    FittedNetwork* network = nullptr);

// Least-squares solution x (n values) of the rows x n system a (row by row) with its
// right-hand side b, through the normal equations. False when their elimination fails.
bool rst_fit_least_squares(int rows, int n, const std::vector<double>& a,
                           const std::vector<double>& b, std::vector<double>& x);

// Solves the n x n system a (row by row) with right-hand side b by Gauss-Jordan
// elimination with partial pivoting. False for a pivot whose magnitude is below the
// guard or not a number; a and b are overwritten.
bool rst_fit_solve(int n, std::vector<double>& a, std::vector<double>& b, std::vector<double>& x);

// The node at the other end of link (1-based) from node.
int rst_link_other_end(const ModelState& state, int link, int node);

}  // namespace resist_model
