#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/detailed_model.h"
#include "models/model_tree.h"
#include "models/qfp/qfp.h"

namespace pkg::qfp {

// A prism and the index of its material in the list that the same model returns beside it.
struct IndexedPrism {
    Prism prism;
    int material = 0;
    int piece = -1;  // the lead it is part of when a lead takes several prisms; else -1
};

// The detailed model of a lead-frame part: mold body, die pad, die attach, chip, gull-wing
// outer leads of three blocks each, inner leads fanning in from the mold edge, bond-wire
// regions of an effective material, and the suspension leads. The object is the package
// and its model; a QFP has leads on four sides, a SOP on the x sides only.
class QFPDetailedModel : public QFP, public DetailedModel {
public:
    explicit QFPDetailedModel(bool sop);
    ~QFPDetailedModel() override = default;

    // Geometry and materials of the leads, wires and suspension leads. Virtual so that the
    // simplified model can replace them while the build stays shared. Lists give the −x
    // (or −y) side; the build adds their mirror.
    virtual std::vector<Cuboid> OuterLeadCuboidsLeftRight() const;
    virtual std::vector<Cuboid> OuterLeadCuboidsTopBottom() const;  // throws for a SOP
    virtual std::vector<Prism> InnerLeadPrismsLeftRight() const;
    virtual std::vector<IndexedPrism> InnerLeadPrismsLeftRight2() const;
    virtual std::vector<Prism> InnerLeadPrismsTopBottom() const;  // both y sides
    virtual std::vector<IndexedPrism> WireLeftRightPrisms() const;
    virtual std::vector<Prism> WireTopBottomPrisms() const;   // throws for a SOP
    virtual std::vector<Prism> SuspensionLeadPrisms() const;  // all of them
    virtual std::vector<Prism> SuspensionLeadShape() const;   // the QFP's diagonal ones
    virtual Property OuterLeadPropertyLeftRight() const;
    virtual Property OuterLeadPropertyTopBottom() const;
    virtual std::vector<Property> InnerLeadProperties() const;
    virtual Property InnerLeadPropertyTopBottom() const;
    virtual std::vector<Property> WireLeftRightProperties() const;
    virtual Property WireTopBottomProperty() const;  // throws for a SOP
    virtual Property SuspensionLeadProperty() const;

    // Also sets die_pad.thickness to lead.thickness, which a later save keeps.
    int Build() override;
    // There is no air variant: leaves the model as it is.
    int BuildWithAir() override { return 0; }

    Property MoldProperty() const;
    Property ChipProperty() const;
    Property BondedPartProperty() const;
    Property LeadProperty() const;

    // Where the inner leads of a side end: the lower edges T(k) of the tips (mm) of the
    // side's `count` leads, spread evenly over the die pad's side. Empty without leads.
    std::vector<double> TipEdges(bool x_sides) const;

    // SOP routing of the −x side: the centre of every lead's tip on the outline of the die
    // pad enlarged by the inner-lead offset, in lead order (−y to +y), and the number of
    // leads at each row end that are wrapped around the die pad's end.
    struct SopRouting {
        std::vector<Point3> tips;  // z unused
        int wrapped = 0;
    };
    SopRouting RouteSopLeads() const;
    // The low and high y edges of each straight (unwrapped) SOP lead's tip, in row order.
    std::vector<std::pair<double, double>> StraightTipEdges(const SopRouting& routing) const;

    // The wire volume fraction of every wire material the build makes, wires switched on
    // or not: a share above 1 means more wire than its region holds.
    std::vector<double> WireFractions() const;

    // One inner lead of a QFP side as drawn, across the side (y for the x sides, x for the
    // y sides): its edges at the mold edge (lo0, hi0) and at the tip line (lo1, hi1).
    struct Finger {
        double lo0, hi0, lo1, hi1;
    };
    // The leads of the −x (or −y) side in lead order: each runs at full width from the mold
    // edge to its tip, except where the drawing would make solids of the frame meet. Where
    // the tie bars lie in the fingers' layer (the die pad set down by no more than the
    // frame is thick) and the outermost fingers meet them, the fingers keep the frame's
    // thickness from the tie bars, as frames cut the corner fingers around them: the tips
    // spread evenly over what the tie bars leave of the tip line, and a finger is cut back
    // at the mold edge. Tips spaced no wider than the lead are then narrowed about their
    // centres to half the tip pitch, as frames etch fine fingers with equal line and
    // space. The frame is drawn as routed, tips narrowed but nothing cut, when a cut would
    // leave a finger without width or the corner leads of adjacent sides meet each other:
    // such a frame is refused as it stands.
    std::vector<Finger> Fingers(bool x_sides) const;

protected:
    // Lower edge of lead k of a row of `count` leads centred on the axis.
    double LeadPosition(int k, int count) const;
    // Leads on each x side or on each y side.
    int LeadCount(bool x_sides) const;
    // Lead level: the underside of the lead frame inside the mold.
    double LeadLevel() const;
    double DiePadBottom() const;
    double ChipBottom() const;
    double ChipTop() const;
    // Inner-lead length along x (or y): from the mold edge to the tip line.
    double InnerLeadLength(bool x_sides) const;
    // Offsets from a mold corner along x and y of the diagonal suspension strip's edges.
    void SuspensionOffsets(double& a, double& b) const;
    // Width of the suspension leads, 0 when the part has none.
    double SuspensionWidth() const;
    // Whether a QFP's tie bars, laid at the die pad's height, reach into the inner leads'
    // layer (they overlap it or touch its underside).
    bool TieBarsInLeadLayer() const;
    // The fingers of a side as Fingers gives them, cut around the tie bars or not; whether
    // they were cut goes to `was_cut`.
    std::vector<Finger> SideFingers(bool x_sides, bool cut, bool* was_cut = nullptr) const;
    // Whether the −x side's first lead and the −y side's first lead, as the routing draws
    // them (tips narrowed, not cut around the tie bar), keep apart.
    bool CornerFingersApart() const;
    // Whether the outermost finger (or the fan) of a side, given by its edges as in Finger,
    // meets the tie bar at the low end of its row; and if so, how far across (lo) the
    // fingers must start at the mold edge (low0) and at the tip line (low1) to keep
    // lead.thickness from it. The tie bar at the high end is its mirror.
    bool TieBarClearance(bool x_sides, const Finger& outer, double& low0, double& low1) const;
    // Whether the fingers are cut around the tie bars: the tie bars lie in the fingers'
    // layer and the corner leads of adjacent sides keep apart.
    bool CutsAroundTieBars() const;
    // The SOP forms of the wire operations.
    std::vector<IndexedPrism> SopWirePrisms() const;
    std::vector<Property> SopWireProperties() const;
    // Wire volume fraction of the QFP form's fan on the x sides (or the y sides).
    double FanWireFraction(bool x_sides) const;
    // Wire volume fractions of the SOP form's materials, in the order of its list.
    std::vector<double> SopWireFractions() const;
    // Wires in mold at volume fraction f; conductivity along the wires on every axis.
    Property WireMixture(double f) const;
    // The wires' run at the tip line between the chip top and the lead top, whichever lies
    // higher: where the chip sits below the lead frame (a die pad pressed down to the
    // mold's underside) the wires climb to the leads. None where the chip top lies level
    // with the lead top: the wires then run straight onto the leads.
    std::optional<Prism> WireDropPrism(const double (&xy)[4][2]) const;

    [[noreturn]] static void ThrowNoBottomLeads();

    const std::string mold_name_ = "mold";
    const std::string bonded_part_name_ = "bonded_part";
    const std::string chip_name_ = "chip";
    const std::string lead_name_ = "lead";
    const std::string wire_left_right_name_ = "wire(left_right)";
    const std::string wire_left_right2_name_ = "wire(left_right2)";
    const std::string wire_top_bottom_name_ = "wire(top_bottom)";
    const std::string suspension_lead_name_ = "suspension_lead";
};

}  // namespace pkg::qfp
