#pragma once

// Parts at the nominal dimensions of their registered package outlines, with the dies,
// pads, wires and substrates such packages typically carry, for the tests that build and
// export them. Each line cites the outline it comes from; the body, leads and balls are
// the outline's, the inside is a typical part's.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "models/part_loaders.h"

namespace real_outlines {

using pkg::bga::BGA;
using pkg::pdevice::PowerDevice;
using pkg::qfp::QFP;

constexpr int kQFP = 0, kSOP = 1, kPBGA = 2, kFCBGA = 3, kTO220 = 4, kTO247 = 5, kTO263 = 6,
              kTO252 = 7, kSOT89 = 8, kSOT223 = 9;

struct Outline {
    const char* name;
    int type;  // index into kPackageTypeNames
    std::function<void(pkg::SemiconductorPackage&)> set;
    // Solved in every compact kind by the heavy tests; the others stop at the solver input.
    bool solve = false;
};

inline PowerDevice::OuterShape& O(pkg::SemiconductorPackage& p) {
    return dynamic_cast<PowerDevice&>(p).outer_shape_param;
}
inline QFP& Q(pkg::SemiconductorPackage& p) { return dynamic_cast<QFP&>(p); }
inline BGA& B(pkg::SemiconductorPackage& p) { return dynamic_cast<BGA&>(p); }
inline PowerDevice& D(pkg::SemiconductorPackage& p) { return dynamic_cast<PowerDevice&>(p); }

// Gull-wing body: mold x, y, thickness; stand-off; leads on each x side and each y side,
// width, pitch, frame thickness; outer-lead length, foot, exit height; die pad, its
// depress; chip x, y, thickness; inner-lead offset from the pad; wire diameter.
struct LeadFrame {
    double mx, my, mt, standoff;
    int nx, ny;
    double w, pitch, t, length, foot, exit;
    double px, py, depress, cx, cy, ct, offset;
    double wire = 0.025;
};

inline void SetLeadFrame(pkg::SemiconductorPackage& part, const LeadFrame& f) {
    QFP& q = Q(part);
    q.mold.size = {f.mx, f.my};
    q.mold.thickness = f.mt;
    q.lead.number_of_xmin_xmax_lead = f.nx;
    q.lead.number_of_ymin_ymax_lead = f.ny;
    q.lead.width = f.w;
    q.lead.pitch = f.pitch;
    q.lead.thickness = f.t;
    q.outer_lead = {f.length, f.standoff, f.foot, f.exit};
    q.die_pad.size = {f.px, f.py};
    q.die_pad.thickness = f.t;
    q.die_pad.depress = f.depress;
    q.chip.size = {f.cx, f.cy};
    q.chip.thickness = f.ct;
    q.bonded_part.thickness = 0.025;
    q.inner_lead.offset = f.offset;
    q.wire.diameter = f.wire;
    q.suspension_lead.width = f.w;
}

inline Outline Frame(const char* name, int type, LeadFrame f, bool solve = false) {
    return {name, type, [f](auto& p) { SetLeadFrame(p, f); }, solve};
}

// Ball grid array: substrate side, mold (or lid) side and thickness, chip side and
// thickness; balls a side, perimeter rows (0 for a full array), pitch, diameter, height;
// layers, wiring-layer and dielectric thickness, core thickness. A wire-bonded grid adds
// its wire length from die to bond finger and wires a die side; a flip chip its bump
// count, diameter and height.
struct BallGrid {
    double side, mold, mold_t, chip, chip_t;
    int balls, rows;
    double pitch, diameter, height;
    int layers;
    double wiring, dielectric, core;
    double wire_length = 0, bump_d = 0, bump_h = 0;
    int wires = 0, bumps = 0;
};

inline void SetBallGrid(BGA& b, const BallGrid& g) {
    b.board.size = {g.side, g.side};
    b.mold.size = {g.mold, g.mold};
    b.mold.thickness = g.mold_t;
    b.chip.size = {g.chip, g.chip};
    b.chip.thickness = g.chip_t;
    b.solder_ball.number_all = {g.balls, g.balls};
    if (g.rows > 0) {
        b.solder_ball.layout = 1;
        b.solder_ball.number_out = {g.rows, g.rows};
    }
    b.solder_ball.pitch = g.pitch;
    b.solder_ball.diameter = g.diameter;
    b.solder_ball.height = g.height;
    b.board.number_of_layer = g.layers;
    for (int i = 0; i < g.layers; ++i) b.board.thick_of_wiringlayer[i] = g.wiring;
    // The core in the middle of the stack, build-up dielectrics either side of it.
    for (int i = 0; i + 1 < g.layers; ++i) {
        b.board.thick_of_boardlayer[i] = i == (g.layers - 2) / 2 ? g.core : g.dielectric;
    }
    if (b.IsFCBGA()) {
        b.bump.number = g.bumps;
        b.bump.diameter = g.bump_d;
        b.bump.thickness = g.bump_h;
        return;
    }
    b.composition.bonded_part = true;
    b.bonded_part.thickness = 0.025;
    b.composition.wire = true;
    b.wire.number = {g.wires, g.wires};
    b.board.land_size = b.chip.size;
    const double area = (g.side - g.chip) / 2.0 - g.wire_length;
    b.board.wiring_area_size = {area, area};
    b.wire.length = {g.wire_length, g.wire_length};
}

inline Outline Grid(const char* name, int type, BallGrid g, bool solve = false) {
    return {name, type, [g](auto& p) { SetBallGrid(B(p), g); }, solve};
}

inline void SetChip(PowerDevice& d, double x, double y, double t, double offset,
                    double inner_lead) {
    d.chip.size = {x, y};
    d.chip.thickness = t;
    d.inner_shape_param.offset = offset;
    d.inner_shape_param.inner_lead = inner_lead;
}

// Abbreviations of the rows below: gull-wing and ball-grid values in their structs' order.
using F = LeadFrame;
using G = BallGrid;

inline const Outline kOutlines[] = {
    // Low-profile and thin quad flat packs, JEDEC MS-026: 1.4 mm (LQFP, 1.6 mm seated) and
    // 1.0 mm (TQFP, 1.2 mm seated) bodies, 1.0 mm lead length, 0.6 mm foot; leads 0.37 wide
    // at 0.8 mm pitch, 0.32 at 0.65, 0.22 at 0.5, 0.18 at 0.4.
    Frame("LQFP-32 7x7 0.8", kQFP, F{7, 7, 1.4, 0.1, 8, 8, 0.37, 0.8, 0.15, 1.0, 0.6, 0.6, 4.5, 4.5, 0.2, 3, 3, 0.28, 0.3}),
    Frame("LQFP-48 7x7 0.5", kQFP, F{7, 7, 1.4, 0.1, 12, 12, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 4.5, 4.5, 0.2, 3, 3, 0.28, 0.3}),
    Frame("LQFP-64 7x7 0.4", kQFP, F{7, 7, 1.4, 0.1, 16, 16, 0.18, 0.4, 0.127, 1.0, 0.6, 0.6, 4.5, 4.5, 0.2, 3.5, 3.5, 0.28, 0.3}),
    Frame("LQFP-44 10x10 0.8", kQFP, F{10, 10, 1.4, 0.1, 11, 11, 0.37, 0.8, 0.15, 1.0, 0.6, 0.6, 6, 6, 0.2, 4, 4, 0.28, 0.3}),
    Frame("LQFP-52 10x10 0.65", kQFP, F{10, 10, 1.4, 0.1, 13, 13, 0.32, 0.65, 0.15, 1.0, 0.6, 0.6, 6, 6, 0.2, 4, 4, 0.28, 0.3}),
    Frame("LQFP-64 10x10 0.5", kQFP, F{10, 10, 1.4, 0.1, 16, 16, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 6, 6, 0.2, 4.5, 4.5, 0.28, 0.3}, true),
    Frame("LQFP-80 10x10 0.4", kQFP, F{10, 10, 1.4, 0.1, 20, 20, 0.18, 0.4, 0.127, 1.0, 0.6, 0.6, 6, 6, 0.2, 4.5, 4.5, 0.28, 0.3}),
    Frame("LQFP-64 12x12 0.65", kQFP, F{12, 12, 1.4, 0.1, 16, 16, 0.32, 0.65, 0.15, 1.0, 0.6, 0.6, 7, 7, 0.2, 5, 5, 0.28, 0.3}),
    Frame("LQFP-80 12x12 0.5", kQFP, F{12, 12, 1.4, 0.1, 20, 20, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 7, 7, 0.2, 5, 5, 0.28, 0.3}),
    Frame("LQFP-100 12x12 0.4", kQFP, F{12, 12, 1.4, 0.1, 25, 25, 0.18, 0.4, 0.127, 1.0, 0.6, 0.6, 7, 7, 0.2, 5.5, 5.5, 0.28, 0.3}),
    Frame("LQFP-64 14x14 0.8", kQFP, F{14, 14, 1.4, 0.1, 16, 16, 0.37, 0.8, 0.15, 1.0, 0.6, 0.6, 8, 8, 0.2, 5, 5, 0.28, 0.3}),
    Frame("LQFP-80 14x14 0.65", kQFP, F{14, 14, 1.4, 0.1, 20, 20, 0.32, 0.65, 0.15, 1.0, 0.6, 0.6, 8, 8, 0.2, 5.5, 5.5, 0.28, 0.3}),
    Frame("LQFP-100 14x14 0.5", kQFP, F{14, 14, 1.4, 0.1, 25, 25, 0.22, 0.5, 0.15, 1.0, 0.6, 0.6, 6, 6, 0.2, 5, 5, 0.3, 0.3}),
    Frame("LQFP-128 14x14 0.4", kQFP, F{14, 14, 1.4, 0.1, 32, 32, 0.18, 0.4, 0.127, 1.0, 0.6, 0.6, 8, 8, 0.2, 6.5, 6.5, 0.28, 0.3}),
    Frame("LQFP-100 14x20 0.65", kQFP, F{14, 20, 1.4, 0.1, 30, 20, 0.32, 0.65, 0.15, 1.0, 0.6, 0.6, 8, 10, 0.2, 5.5, 7, 0.28, 0.3}),
    Frame("LQFP-128 14x20 0.5", kQFP, F{14, 20, 1.4, 0.1, 38, 26, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 8, 10, 0.2, 6, 8, 0.28, 0.3}),
    Frame("LQFP-112 20x20 0.65", kQFP, F{20, 20, 1.4, 0.1, 28, 28, 0.32, 0.65, 0.15, 1.0, 0.6, 0.6, 9, 9, 0.2, 7, 7, 0.28, 0.3}),
    Frame("LQFP-144 20x20 0.5", kQFP, F{20, 20, 1.4, 0.1, 36, 36, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 6, 6, 0.2, 5, 5, 0.28, 0.2}),
    Frame("LQFP-176 20x20 0.4", kQFP, F{20, 20, 1.4, 0.1, 44, 44, 0.18, 0.4, 0.127, 1.0, 0.6, 0.6, 9, 9, 0.2, 7.5, 7.5, 0.28, 0.3}),
    Frame("LQFP-176 24x24 0.5", kQFP, F{24, 24, 1.4, 0.1, 44, 44, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 8, 8, 0.2, 7, 7, 0.28, 0.3}),
    Frame("LQFP-216 24x24 0.4", kQFP, F{24, 24, 1.4, 0.1, 54, 54, 0.18, 0.4, 0.127, 1.0, 0.6, 0.6, 10, 10, 0.2, 8.5, 8.5, 0.28, 0.3}),
    Frame("LQFP-208 28x28 0.5", kQFP, F{28, 28, 1.4, 0.1, 52, 52, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 10, 10, 0.2, 8.5, 8.5, 0.28, 0.3}),
    Frame("LQFP-256 28x28 0.4", kQFP, F{28, 28, 1.4, 0.1, 64, 64, 0.18, 0.4, 0.127, 1.0, 0.6, 0.6, 11, 11, 0.2, 9.5, 9.5, 0.28, 0.3}),
    // A 0.127 mm frame with its pad set down by less than its thickness.
    Frame("TQFP-32 7x7 0.8", kQFP, F{7, 7, 1.0, 0.1, 8, 8, 0.37, 0.8, 0.127, 1.0, 0.6, 0.4, 4.5, 4.5, 0.12, 3, 3, 0.2, 0.3}, true),
    Frame("TQFP-48 7x7 0.5", kQFP, F{7, 7, 1.0, 0.1, 12, 12, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 4.5, 4.5, 0.15, 3, 3, 0.2, 0.3}),
    Frame("TQFP-64 10x10 0.5", kQFP, F{10, 10, 1.0, 0.1, 16, 16, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 6, 6, 0.15, 4.5, 4.5, 0.2, 0.3}),
    Frame("TQFP-80 12x12 0.5", kQFP, F{12, 12, 1.0, 0.1, 20, 20, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 7, 7, 0.15, 5, 5, 0.2, 0.3}),
    Frame("TQFP-100 14x14 0.5", kQFP, F{14, 14, 1.0, 0.1, 25, 25, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 8, 8, 0.15, 5.5, 5.5, 0.2, 0.3}),
    Frame("TQFP-144 20x20 0.5", kQFP, F{20, 20, 1.0, 0.1, 36, 36, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 9, 9, 0.15, 7, 7, 0.2, 0.3}),
    // Exposed-pad variants of MS-026: the pad set down to the mold's bottom, where it lies bare.
    Frame("exposed-pad LQFP-64 10x10", kQFP, F{10, 10, 1.4, 0.1, 16, 16, 0.22, 0.5, 0.15, 1.0, 0.6, 0.6, 6, 6, 0.6, 4, 4, 0.25, 0.3}),
    Frame("exposed-pad LQFP-100 14x14", kQFP, F{14, 14, 1.4, 0.1, 25, 25, 0.22, 0.5, 0.127, 1.0, 0.6, 0.6, 7, 7, 0.6, 5, 5, 0.28, 0.3}),
    Frame("exposed-pad TQFP-48 7x7", kQFP, F{7, 7, 1.0, 0.1, 12, 12, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 5, 5, 0.4, 3, 3, 0.2, 0.3}),
    Frame("exposed-pad TQFP-100 14x14", kQFP, F{14, 14, 1.0, 0.1, 25, 25, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 7.5, 7.5, 0.4, 5, 5, 0.2, 0.3}),
    // A 4 x 4 mm paddle under a 5 x 5 mm die; the fingers end clear of the die's edge.
    Frame("small-paddle LQFP-100 14x14", kQFP, F{14, 14, 1.4, 0.1, 25, 25, 0.22, 0.5, 0.15, 1.0, 0.6, 0.6, 4, 4, 0.2, 5, 5, 0.3, 1.0}),
    // Metric quad flat packs, JEDEC MS-022 and MS-029: 2.0, 2.7 and 3.4 mm bodies, 0.25
    // stand-off, 1.6 mm leads with a 0.88 foot; the 28 x 28 PQFP-208 (30.6 mm over the
    // leads) and the 32 x 32 PQFP-240 (34.6 mm) with 1.3 mm leads.
    Frame("MQFP-44 10x10 0.8", kQFP, F{10, 10, 2.0, 0.25, 11, 11, 0.37, 0.8, 0.15, 1.6, 0.88, 0.9, 6, 6, 0.25, 4, 4, 0.35, 0.3}),
    Frame("MQFP-64 14x14 0.8", kQFP, F{14, 14, 2.7, 0.25, 16, 16, 0.37, 0.8, 0.15, 1.6, 0.88, 1.2, 8, 8, 0.25, 5.5, 5.5, 0.35, 0.3}),
    Frame("MQFP-80 14x20 0.8", kQFP, F{14, 20, 2.7, 0.25, 24, 16, 0.37, 0.8, 0.15, 1.6, 0.88, 1.2, 8, 10, 0.25, 5.5, 7, 0.35, 0.3}),
    Frame("PQFP-100 14x20 0.65", kQFP, F{14, 20, 2.7, 0.25, 30, 20, 0.32, 0.65, 0.15, 1.6, 0.88, 1.2, 8, 10, 0.25, 5.5, 7, 0.35, 0.3}),
    Frame("MQFP-128 14x20 0.5", kQFP, F{14, 20, 2.7, 0.25, 38, 26, 0.22, 0.5, 0.15, 1.6, 0.88, 1.2, 8, 10, 0.25, 6, 8, 0.35, 0.3}),
    Frame("PQFP-160 28x28 0.65", kQFP, F{28, 28, 3.4, 0.25, 40, 40, 0.32, 0.65, 0.15, 1.6, 0.88, 1.5, 10, 10, 0.25, 8, 8, 0.35, 0.3}),
    Frame("PQFP-208 28x28 0.5", kQFP, F{28, 28, 3.4, 0.25, 52, 52, 0.22, 0.5, 0.15, 1.3, 0.6, 1.5, 10, 10, 0.25, 8.5, 8.5, 0.35, 0.3}),
    Frame("PQFP-240 32x32 0.5", kQFP, F{32, 32, 3.4, 0.25, 60, 60, 0.22, 0.5, 0.15, 1.3, 0.6, 1.5, 11, 11, 0.25, 9.5, 9.5, 0.35, 0.3}),

    // The finest lead pitch made: 0.3 mm, leads 0.15 wide on a 0.1 mm frame.
    Frame("fine-pitch QFP-176 14x14 0.3", kQFP, F{14, 14, 1.4, 0.1, 44, 44, 0.15, 0.3, 0.1, 1.0, 0.5, 0.6, 8, 8, 0.2, 6.5, 6.5, 0.28, 0.3, 0.018}),
    // Small-outline packs, JEDEC MS-012 (3.9 mm narrow body, 1.27 pitch) AA 8, AB 14, AC 16
    // leads and MS-013 (7.5 mm wide body) AA 16 to AE 28 leads; lead 0.41 wide.
    Frame("SOIC-8", kSOP, F{3.9, 4.9, 1.45, 0.15, 4, 0, 0.41, 1.27, 0.2, 1.05, 0.7, 0.65, 2.3, 3.0, 0.15, 1.5, 2.0, 0.25, 0.25}, true),
    Frame("SOIC-14", kSOP, F{3.9, 8.65, 1.45, 0.15, 7, 0, 0.41, 1.27, 0.2, 1.05, 0.7, 0.65, 2.3, 3.5, 0.15, 1.5, 2.5, 0.25, 0.25}),
    Frame("SOIC-16", kSOP, F{3.9, 9.9, 1.45, 0.15, 8, 0, 0.41, 1.27, 0.2, 1.05, 0.7, 0.65, 2.3, 4.0, 0.15, 1.6, 3.0, 0.25, 0.25}),
    Frame("SOIC-16 wide", kSOP, F{7.5, 10.3, 2.35, 0.2, 8, 0, 0.41, 1.27, 0.25, 1.4, 0.8, 1.0, 4.5, 5.0, 0.2, 3, 3.5, 0.3, 0.3}),
    Frame("SOIC-18 wide", kSOP, F{7.5, 11.55, 2.35, 0.2, 9, 0, 0.41, 1.27, 0.25, 1.4, 0.8, 1.0, 4.5, 5.5, 0.2, 3, 4, 0.3, 0.3}),
    Frame("SOIC-20 wide", kSOP, F{7.5, 12.8, 2.35, 0.2, 10, 0, 0.41, 1.27, 0.25, 1.4, 0.8, 1.0, 4.5, 6.0, 0.2, 3, 4.5, 0.3, 0.3}),
    Frame("SOIC-24 wide", kSOP, F{7.5, 15.4, 2.35, 0.2, 12, 0, 0.41, 1.27, 0.25, 1.4, 0.8, 1.0, 4.5, 7.0, 0.2, 3.5, 5.5, 0.3, 0.3}),
    Frame("SOIC-28 wide", kSOP, F{7.5, 17.9, 2.35, 0.2, 14, 0, 0.41, 1.27, 0.25, 1.4, 0.8, 1.0, 4.5, 8.0, 0.2, 3.5, 6.5, 0.3, 0.3}),
    // The exposed-pad variant of MS-012: the pad bare at the mold's bottom.
    Frame("exposed-pad SOIC-8", kSOP, F{3.9, 4.9, 1.45, 0.05, 4, 0, 0.41, 1.27, 0.2, 1.05, 0.7, 0.65, 2.4, 3.1, 0.65, 1.5, 2.0, 0.25, 0.25}),
    // Shrink small-outline packs, JEDEC MO-150: 5.3 mm body, 1.75 mm thick, 0.65 pitch.
    Frame("SSOP-14", kSOP, F{5.3, 6.2, 1.75, 0.1, 7, 0, 0.3, 0.65, 0.15, 1.25, 0.75, 0.8, 2.8, 3.2, 0.2, 2, 2.2, 0.28, 0.25}),
    Frame("SSOP-16", kSOP, F{5.3, 6.2, 1.75, 0.1, 8, 0, 0.3, 0.65, 0.15, 1.25, 0.75, 0.8, 2.8, 3.2, 0.2, 2, 2.2, 0.28, 0.25}),
    Frame("SSOP-20", kSOP, F{5.3, 7.2, 1.75, 0.1, 10, 0, 0.3, 0.65, 0.15, 1.25, 0.75, 0.8, 2.8, 3.8, 0.2, 2, 2.8, 0.28, 0.25}),
    Frame("SSOP-24", kSOP, F{5.3, 8.2, 1.75, 0.1, 12, 0, 0.3, 0.65, 0.15, 1.25, 0.75, 0.8, 2.8, 4.5, 0.2, 2, 3.5, 0.28, 0.25}),
    Frame("SSOP-28", kSOP, F{5.3, 10.2, 1.75, 0.1, 14, 0, 0.3, 0.65, 0.15, 1.25, 0.75, 0.8, 2.8, 5.5, 0.2, 2.2, 4.5, 0.28, 0.25}),
    // Thin shrink small-outline packs, JEDEC MO-153: 4.4 mm bodies at 0.65 pitch (AA 8 to
    // AE 28 leads) and 6.1 mm bodies at 0.5 pitch (48 to 64 leads), 1.0 mm thick.
    Frame("TSSOP-8", kSOP, F{4.4, 3.0, 1.0, 0.1, 4, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.2, 2.0, 0.1, 1.2, 1.2, 0.2, 0.2}),
    Frame("TSSOP-14", kSOP, F{4.4, 5.0, 1.0, 0.1, 7, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.4, 3.0, 0.1, 1.5, 2.0, 0.2, 0.2}),
    Frame("TSSOP-16", kSOP, F{4.4, 5.0, 1.0, 0.1, 8, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.4, 3.0, 0.1, 1.5, 2.0, 0.2, 0.2}),
    Frame("TSSOP-20", kSOP, F{4.4, 6.5, 1.0, 0.1, 10, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.6, 4.0, 0.1, 2.0, 3.0, 0.2, 0.2}, true),
    Frame("TSSOP-24", kSOP, F{4.4, 7.8, 1.0, 0.1, 12, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.6, 4.5, 0.1, 2.0, 3.5, 0.2, 0.2}),
    Frame("TSSOP-28", kSOP, F{4.4, 9.7, 1.0, 0.1, 14, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.6, 5.5, 0.1, 2.0, 4.5, 0.2, 0.2}),
    Frame("TSSOP-48", kSOP, F{6.1, 12.5, 1.0, 0.1, 24, 0, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 3.8, 7.0, 0.1, 3.0, 5.5, 0.2, 0.25}),
    Frame("TSSOP-56", kSOP, F{6.1, 14.0, 1.0, 0.1, 28, 0, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 3.8, 8.0, 0.1, 3.0, 6.5, 0.2, 0.25}),
    Frame("TSSOP-64", kSOP, F{6.1, 17.0, 1.0, 0.1, 32, 0, 0.22, 0.5, 0.127, 1.0, 0.6, 0.4, 3.8, 9.0, 0.1, 3.0, 7.5, 0.2, 0.25}),
    // The exposed-pad TSSOP of MO-153.
    Frame("exposed-pad TSSOP-20", kSOP, F{4.4, 6.5, 1.0, 0.05, 10, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.6, 4.2, 0.4, 2.0, 3.0, 0.2, 0.2}),
    // Mini small-outline packs, JEDEC MO-187: 3 x 3 mm, 0.85 mm thick; AA 8 leads at 0.65,
    // BA 10 at 0.5, and the exposed-pad variant.
    Frame("MSOP-8", kSOP, F{3, 3, 0.85, 0.1, 4, 0, 0.3, 0.65, 0.15, 0.95, 0.55, 0.35, 1.8, 1.9, 0.1, 1.0, 1.2, 0.2, 0.2}),
    Frame("MSOP-10", kSOP, F{3, 3, 0.85, 0.1, 5, 0, 0.22, 0.5, 0.127, 0.95, 0.55, 0.35, 1.8, 2.0, 0.1, 1.0, 1.4, 0.2, 0.2}),
    Frame("exposed-pad MSOP-8", kSOP, F{3, 3, 0.85, 0.05, 4, 0, 0.3, 0.65, 0.15, 0.95, 0.55, 0.35, 1.7, 1.8, 0.35, 1.0, 1.2, 0.2, 0.2}),
    // A 50 um die bonded with a 2 mil wire.
    Frame("thin-die TSSOP-20", kSOP, F{4.4, 6.5, 1.0, 0.1, 10, 0, 0.25, 0.65, 0.15, 1.0, 0.6, 0.4, 2.6, 4.0, 0.1, 2.0, 3.0, 0.05, 0.2, 0.0508}),

    // Plastic ball grid arrays, JEDEC MS-034: 1.27 mm pitch under 1.17 mm mold caps and
    // 1.0 mm pitch under 0.8 mm caps, full and perimeter arrays, two- and four-layer laminates.
    Grid("PBGA-256 27x27 1.27 perimeter", kPBGA, G{27, 27, 1.17, 8, 0.35, 20, 4, 1.27, 0.75, 0.6, 2, 0.018, 0, 0.56, 2.0, 0, 0, 64}),
    Grid("PBGA-352 35x35 1.27 perimeter", kPBGA, G{35, 35, 1.17, 10, 0.35, 26, 4, 1.27, 0.75, 0.6, 4, 0.018, 0.1, 0.56, 2.5, 0, 0, 88}),
    Grid("PBGA-225 27x27 1.27 full", kPBGA, G{27, 27, 1.17, 8, 0.35, 15, 0, 1.27, 0.75, 0.6, 2, 0.018, 0, 0.56, 2.0, 0, 0, 56}),
    Grid("PBGA-256 17x17 1.0 full", kPBGA, G{17, 17, 0.8, 6, 0.3, 16, 0, 1.0, 0.5, 0.4, 4, 0.035, 0.1, 0.2, 1.5, 0, 0, 64}, true),
    Grid("PBGA-484 23x23 1.0 full", kPBGA, G{23, 23, 0.8, 8, 0.3, 22, 0, 1.0, 0.6, 0.4, 4, 0.035, 0.1, 0.2, 2.0, 0, 0, 96}),
    Grid("PBGA-676 27x27 1.0 full", kPBGA, G{27, 27, 0.8, 10, 0.3, 26, 0, 1.0, 0.6, 0.4, 4, 0.035, 0.1, 0.4, 2.5, 0, 0, 120}),
    Grid("PBGA-500 31x31 1.0 perimeter", kPBGA, G{31, 31, 0.8, 10, 0.3, 30, 5, 1.0, 0.6, 0.4, 4, 0.035, 0.1, 0.4, 3.0, 0, 0, 120}),
    {"PBGA-388 35x35 1.27 perimeter and centre balls", kPBGA, [](auto& p) {
         // The 36 centre balls over thermal vias under the die.
         SetBallGrid(B(p), G{35, 35, 1.17, 10, 0.35, 26, 4, 1.27, 0.75, 0.6, 2, 0.018, 0, 0.56, 2.5, 0, 0, 88});
         B(p).solder_ball.layout = 2;
         B(p).solder_ball.number_center = {6, 6};
         B(p).composition.via = true;
         B(p).via = {{6, 6}, 0.3, 0.025, 1.0, 398.0, 8880.0, 386.0};
     }},
    // Fine-pitch grids (JEDEC MO-205): FBGA 0.8, LFBGA 0.65, TFBGA 0.5, and a 0.4 mm pitch
    // VFBGA, on thin two-layer laminates.
    Grid("FBGA-144 13x13 0.8", kPBGA, G{13, 13, 0.7, 7, 0.2, 12, 0, 0.8, 0.45, 0.35, 2, 0.018, 0, 0.21, 1.0, 0, 0, 48}),
    Grid("FBGA-108 11x11 0.8 perimeter", kPBGA, G{11, 11, 0.7, 5, 0.2, 12, 3, 0.8, 0.45, 0.35, 2, 0.018, 0, 0.21, 1.0, 0, 0, 40}),
    Grid("LFBGA-196 10x10 0.65", kPBGA, G{10, 10, 0.7, 6, 0.2, 14, 0, 0.65, 0.35, 0.25, 2, 0.018, 0, 0.15, 0.8, 0, 0, 48}),
    Grid("TFBGA-64 5x5 0.5", kPBGA, G{5, 5, 0.5, 3, 0.15, 8, 0, 0.5, 0.3, 0.2, 2, 0.018, 0, 0.1, 0.5, 0, 0, 16}),
    Grid("TFBGA-100 7x7 0.5", kPBGA, G{7, 7, 0.5, 4.5, 0.15, 10, 0, 0.5, 0.3, 0.2, 2, 0.018, 0, 0.1, 0.6, 0, 0, 24}),
    Grid("VFBGA-121 6x6 0.4", kPBGA, G{6, 6, 0.45, 4, 0.1, 11, 0, 0.4, 0.25, 0.16, 2, 0.015, 0, 0.1, 0.5, 0, 0, 24}),
    // The thinnest die and the finest wire made: 15 um each, a die thinned for stacking.
    {"thin-die TFBGA-100 7x7 0.5", kPBGA, [](auto& p) {
         SetBallGrid(B(p), G{7, 7, 0.5, 4.5, 0.015, 10, 0, 0.5, 0.3, 0.2, 2, 0.018, 0, 0.1, 0.6, 0, 0, 24});
         B(p).wire.diameter = 0.015;
     }},
    Grid("wire-bonded CSP 4.9x4.9 0.5 mm pitch", kPBGA, G{4.9, 4.9, 0.5, 3, 0.15, 10, 0, 0.5, 0.3, 0.2, 2, 0.018, 0, 0.1, 0.35, 0, 0, 20}),
    // Flip-chip grids on JEDEC MS-034 bodies, 1.0 mm pitch on build-up
    // substrates: with a lid over the die (the body standing above it) and bare (the body
    // as high as bump and die).
    Grid("FCBGA 15x15 exposed die", kFCBGA, G{15, 15, 0.3, 10, 0.2, 14, 0, 1.0, 0.6, 0.5, 4, 0.015, 0.03, 0.4, 0, 0.1, 0.1, 0, 2000}),
    Grid("FCBGA 23x23", kFCBGA, G{23, 23, 0.7, 10, 0.5, 22, 0, 1.0, 0.6, 0.5, 8, 0.015, 0.03, 0.8, 0, 0.1, 0.075, 0, 3000}, true),
    Grid("FCBGA 31x31 lid", kFCBGA, G{31, 29, 1.8, 12, 0.775, 30, 0, 1.0, 0.6, 0.5, 8, 0.015, 0.03, 0.8, 0, 0.1, 0.075, 0, 4000}),
    Grid("FCBGA 35x35 bare die", kFCBGA, G{35, 35, 0.855, 14, 0.775, 34, 0, 1.0, 0.6, 0.5, 8, 0.015, 0.03, 0.8, 0, 0.1, 0.08, 0, 5000}),
    Grid("FCBGA 42.5x42.5 lid", kFCBGA, G{42.5, 40, 2.0, 18, 0.775, 42, 0, 1.0, 0.6, 0.5, 8, 0.015, 0.03, 1.2, 0, 0.1, 0.075, 0, 8000}),
    Grid("FCBGA 55x55 lid", kFCBGA, G{55, 52, 2.2, 25, 0.775, 54, 0, 1.0, 0.6, 0.5, 8, 0.015, 0.03, 1.2, 0, 0.1, 0.075, 0, 15000}),
    // A die nearly as large as the body; the grid leaves less than a pitch at the edge.
    // The finest ball pitch made, that of wafer-level packages: 0.3 mm, 0.15 mm balls.
    Grid("FCCSP 4x4 0.3 mm pitch", kFCBGA, G{4, 4, 0.4, 3.6, 0.2, 12, 0, 0.3, 0.15, 0.12, 2, 0.015, 0, 0.1, 0, 0.05, 0.05, 0, 1500}),
    Grid("FCCSP 7x7 0.4 mm pitch", kFCBGA, G{7, 7, 0.45, 6.4, 0.25, 16, 0, 0.4, 0.25, 0.2, 2, 0.015, 0, 0.1, 0, 0.08, 0.06, 0, 1500}),

    // Power devices by their JEDEC outlines.
    {"TO-220AB", kTO220, [](auto& p) {
         auto& o = O(p);
         o.A = 4.5, o.A1 = 1.3, o.A2 = 2.4, o.b = 0.8, o.c = 0.5, o.D = 15.6, o.D1 = 9.0;
         o.D2 = 13.0, o.E = 10.0, o.E1 = 8.0, o.e = 2.54, o.L = 13.5;
         SetChip(D(p), 3, 3, 0.3, 1.0, 1.5);
     }},
    {"TO-220AB large die", kTO220, [](auto& p) {
         auto& o = O(p);
         o.A = 4.5, o.A1 = 1.3, o.A2 = 2.4, o.b = 0.8, o.c = 0.5, o.D = 15.6, o.D1 = 9.0;
         o.D2 = 13.0, o.E = 10.0, o.E1 = 8.0, o.e = 2.54, o.L = 13.5;
         SetChip(D(p), 4.5, 4.5, 0.25, 1.0, 1.5);
     }},
    {"TO-247AD", kTO247, [](auto& p) {
         auto& o = O(p);
         o.A = 5.0, o.A1 = 2.4, o.A2 = 2.0, o.b = 1.2, o.c = 0.6, o.D = 20.8, o.D1 = 16.0;
         o.D2 = 0.5, o.E = 15.9, o.E1 = 13.5, o.e = 5.45, o.L = 20.0;
         SetChip(D(p), 6, 6, 0.3, 2.0, 1.5);
     }},
    {"TO-247AD large die", kTO247, [](auto& p) {
         auto& o = O(p);
         o.A = 5.0, o.A1 = 2.4, o.A2 = 2.0, o.b = 1.2, o.c = 0.6, o.D = 20.8, o.D1 = 16.0;
         o.D2 = 0.5, o.E = 15.9, o.E1 = 13.5, o.e = 5.45, o.L = 20.0;
         SetChip(D(p), 10, 8, 0.2, 2.0, 1.5);
     }},
    // TO-263 lead types: AA three leads, AB the centre one cut, CC seven at 1.27 pitch.
    {"D2PAK (TO-263AB)", kTO263, [](auto& p) {
         auto& o = O(p);
         o.A = 4.4, o.b = 0.8, o.c = 0.5, o.c2 = 1.3, o.D = 9.0, o.D1 = 7.5, o.E = 10.0;
         o.E1 = 8.0, o.e = 2.54, o.H = 15.3, o.L = 2.3, o.L1 = 1.4, o.Q = 2.2;
         SetChip(D(p), 3, 3, 0.3, 1.0, 1.0);
         D(p).composition.lead_type = 1;
     }},
    {"TO-263AA three leads", kTO263, [](auto& p) {
         auto& o = O(p);
         o.A = 4.4, o.b = 0.8, o.c = 0.5, o.c2 = 1.3, o.D = 9.0, o.D1 = 7.5, o.E = 10.0;
         o.E1 = 8.0, o.e = 2.54, o.H = 15.3, o.L = 2.3, o.L1 = 1.4, o.Q = 2.2;
         SetChip(D(p), 4, 3.5, 0.25, 1.0, 1.0);
     }},
    {"TO-263 seven leads (CC)", kTO263, [](auto& p) {
         auto& o = O(p);
         o.A = 4.4, o.b = 0.6, o.c = 0.5, o.c2 = 1.3, o.D = 9.2, o.D1 = 7.5, o.E = 10.0;
         o.E1 = 8.0, o.e = 1.27, o.H = 15.3, o.L = 2.3, o.L1 = 1.4, o.Q = 2.2;
         SetChip(D(p), 4, 3.5, 0.25, 1.0, 1.0);
         D(p).composition.lead_type = 3;
     }},
    // TO-252 lead types: AA three leads, the centre one cut; AD five at 1.14 pitch.
    {"DPAK (TO-252AA)", kTO252, [](auto& p) {
         auto& o = O(p);
         o.A = 2.3, o.b = 0.76, o.b3 = 5.3, o.c = 0.5, o.c2 = 0.5, o.D = 6.1, o.D1 = 5.2;
         o.E = 6.6, o.E1 = 4.8, o.e = 2.28, o.H = 9.9, o.L = 1.5, o.L3 = 0.9, o.Q = 1.0;
         SetChip(D(p), 2.5, 2.0, 0.25, 1.0, 1.0);
     }},
    {"DPAK-5 (TO-252AD)", kTO252, [](auto& p) {
         auto& o = O(p);
         o.A = 2.3, o.b = 0.6, o.b3 = 5.3, o.c = 0.5, o.c2 = 0.5, o.D = 6.1, o.D1 = 5.2;
         o.E = 6.6, o.E1 = 4.8, o.e = 1.14, o.H = 9.9, o.L = 1.5, o.L3 = 0.9, o.Q = 1.0;
         SetChip(D(p), 2.5, 2.0, 0.25, 1.0, 1.0);
         D(p).composition.lead_type = 1;
     }},
    {"SOT-89 (TO-243AA)", kSOT89, [](auto& p) {
         auto& o = O(p);
         o.A = 1.5, o.b = 0.44, o.b1 = 1.6, o.c = 0.4, o.D = 4.5, o.E = 2.45, o.e = 1.5;
         o.H = 4.1, o.L = 0.9;
         SetChip(D(p), 1.0, 1.0, 0.2, 0.4, 0.4);
     }},
    {"SOT-223 (TO-261AA)", kSOT223, [](auto& p) {
         auto& o = O(p);
         o.A = 1.7, o.b = 0.7, o.b2 = 3.0, o.c = 0.28, o.D = 6.5, o.E = 7.0, o.E1 = 3.5;
         o.e = 2.3, o.L = 0.9, o.L1 = 1.75, o.L2 = 1.0, o.Q = 1.0;
         SetChip(D(p), 1.5, 1.2, 0.2, 0.2, 0.2);
         D(p).inner_shape_param.diepad_x = 3.0;
         D(p).inner_shape_param.diepad_y = 2.2;
     }},
    // The chip in the body's middle: this type's offset shifts it from there.
    {"SOT-223 centred die", kSOT223, [](auto& p) {
         auto& o = O(p);
         o.A = 1.7, o.b = 0.7, o.b2 = 3.0, o.c = 0.28, o.D = 6.5, o.E = 7.0, o.E1 = 3.5;
         o.e = 2.3, o.L = 0.9, o.L1 = 1.75, o.L2 = 1.0, o.Q = 1.0;
         SetChip(D(p), 1.5, 1.2, 0.2, 0.0, 0.2);
         D(p).inner_shape_param.diepad_x = 3.0;
         D(p).inner_shape_param.diepad_y = 2.2;
     }},
};

// The outline of that name; null when none has it.
inline const Outline* Named(const std::string& name) {
    for (const Outline& o : kOutlines) {
        if (name == o.name) return &o;
    }
    return nullptr;
}

// The outline's part, as the default package of its type with the outline's values.
inline std::shared_ptr<pkg::SemiconductorPackage> MakePart(const Outline& outline) {
    auto part = pkg::MakeDefaultPackage(outline.type);
    outline.set(*part);
    return part;
}

}  // namespace real_outlines
