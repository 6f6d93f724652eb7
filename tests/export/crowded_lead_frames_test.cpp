// Crowded lead frames as their datasheets give them: more inner leads than fit at full width
// along a small die pad, and thin bodies whose die pad is set down by less than the frame is
// thick, so that its tie bars lie in the fingers' layer. Every kind of each part holds to
// the rules and passes the check of its built model; a few are solved.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "export/compact_computation.h"
#include "models/model_check.h"
#include "models/part_rules.h"
#include "models/qfp/qfp_simplified_model.h"
#include "tests/models/real_outlines.h"

namespace {

using pkg::qfp::QFPDetailedModel;
using pkg::qfp::QFPSimplifiedModel;
using real_outlines::LeadFrame;

struct Crowded {
    const char* name;
    LeadFrame frame;
    bool solve;
    double tie_bar = 0.0;  // width; 0: as wide as the leads
};

// Mold x, y, thickness, stand-off; leads a side, width, pitch, thickness; outer-lead length,
// foot, exit height; die pad, depress; chip; inner-lead offset.
const Crowded kParts[] = {
    {"LQFP-144 20x20, 6x6 pad",
     {20, 20, 1.4, 0.1, 36, 36, 0.22, 0.5, 0.15, 1.0, 0.6, 0.6, 6, 6, 0.2, 5, 5, 0.3, 0.2},
     true},
    {"LQFP-176 24x24",
     {24, 24, 1.4, 0.1, 44, 44, 0.22, 0.5, 0.15, 1.0, 0.6, 0.6, 7, 7, 0.2, 6, 6, 0.3, 0.2},
     false},
    {"LQFP-208 28x28",
     {28, 28, 1.4, 0.1, 52, 52, 0.22, 0.5, 0.15, 1.0, 0.6, 0.6, 8, 8, 0.2, 7, 7, 0.3, 0.2},
     false},
    {"PQFP-160 28x28",
     {28, 28, 3.4, 0.25, 40, 40, 0.3, 0.65, 0.15, 1.6, 0.88, 1.5, 8, 8, 0.25, 7, 7, 0.35, 0.3},
     false},
    {"LQFP-100 14x14, 4x4 paddle",
     {14, 14, 1.4, 0.1, 25, 25, 0.22, 0.5, 0.15, 1.0, 0.6, 0.6, 4, 4, 0.2, 5, 5, 0.3, 0.6},
     false},
    {"TQFP-32 7x7x1.0, 0.12 downset",
     {7, 7, 1.0, 0.1, 8, 8, 0.37, 0.8, 0.127, 1.0, 0.6, 0.45, 5, 5, 0.12, 4, 4, 0.2, 0.3},
     true,
     0.6},
    {"TQFP-48 7x7x1.0",
     {7, 7, 1.0, 0.1, 12, 12, 0.22, 0.5, 0.127, 1.0, 0.6, 0.45, 5, 5, 0.1, 4, 4, 0.2, 0.3},
     false},
    {"TQFP-100 12x12x1.0",
     {12, 12, 1.0, 0.1, 25, 25, 0.18, 0.4, 0.127, 1.0, 0.6, 0.45, 7, 7, 0.1, 6, 6, 0.2, 0.3},
     false},
};

std::string Said(const pkg::RuleViolation& v) {
    return std::to_string(v.message) + " " + std::string(v.literal.begin(), v.literal.end());
}

TEST(CrowdedLeadFrames, EveryKindIsSoundAndSolves) {
    for (const Crowded& part : kParts) {
        SCOPED_TRACE(part.name);
        auto detailed = std::make_shared<QFPDetailedModel>(false);
        real_outlines::SetLeadFrame(*detailed, part.frame);
        if (part.tie_bar > 0.0) detailed->suspension_lead.width = part.tie_bar;
        auto simple = std::make_shared<QFPSimplifiedModel>(false);
        static_cast<pkg::qfp::QFP&>(*simple) = *detailed;
        const pkg::RuleViolation rules = pkg::CheckPackageRules(*detailed);
        EXPECT_FALSE(rules) << Said(rules);
        for (const auto& model : {std::shared_ptr<QFPDetailedModel>(detailed),
                                  std::shared_ptr<QFPDetailedModel>(simple)}) {
            ASSERT_EQ(model->Build(), 0);
            const pkg::RuleViolation built = pkg::CheckBuiltModel(*model);
            EXPECT_FALSE(built) << (model == simple ? "simple: " : "detail: ") << Said(built);
            if (!part.solve) continue;
            pkg::CompactModelRequest request;
            double values[pkg::CompactModelRequest::kValueCount] = {};
            ASSERT_TRUE(pkg::ComputePartResistances(request, L"QFP", 2, model, values, L""));
            EXPECT_TRUE(values[0] > 0.0 && values[1] > 0.0 && std::isfinite(values[1]));
        }
    }
}

// Gull-wing rows whose die pad leaves less room than the leads' width: 18 leads a side at
// 0.5 round a large pad, where the first straight tip is routed with its centre over the
// wrapped lead at the row's end, and an SSOP-28 body on a 2 x 2 pad, where the wrapped and
// the straight tips both crowd. Detail and Simple of each pass the rules and the check.
TEST(CrowdedLeadFrames, SopRowsAroundASmallDiePadAreSound) {
    const LeadFrame rows[] = {
        {6.1, 9.33, 1.0, 0.1, 18, 0, 0.238, 0.5, 0.15, 1.0, 0.6, 0.4, 4.15, 5.26, 0.1, 3.5, 4.5,
         0.2, 0.49},
        {5.3, 10.2, 1.75, 0.1, 14, 0, 0.3, 0.65, 0.15, 1.25, 0.75, 0.7, 2.0, 2.0, 0.1, 1.5, 1.5,
         0.3, 0.2},
    };
    for (const LeadFrame& frame : rows) {
        SCOPED_TRACE(frame.nx);
        auto detailed = std::make_shared<QFPDetailedModel>(true);
        real_outlines::SetLeadFrame(*detailed, frame);
        auto simple = std::make_shared<QFPSimplifiedModel>(true);
        static_cast<pkg::qfp::QFP&>(*simple) = *detailed;
        const pkg::RuleViolation rules = pkg::CheckPackageRules(*detailed);
        EXPECT_FALSE(rules) << Said(rules);
        for (const auto& model : {std::shared_ptr<QFPDetailedModel>(detailed),
                                  std::shared_ptr<QFPDetailedModel>(simple)}) {
            ASSERT_EQ(model->Build(), 0);
            const pkg::RuleViolation built = pkg::CheckBuiltModel(*model);
            EXPECT_FALSE(built) << (model == simple ? "simple: " : "detail: ") << Said(built);
        }
    }
}

// Corner leads of adjacent sides that meet each other are a frame no tie bar is cut around:
// with the tie bars in the fingers' layer the part is still refused, by the corner leads.
TEST(CrowdedLeadFrames, CornerLeadsThatMeetAreRefusedByThemselves) {
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple" : "detail");
        const std::unique_ptr<QFPDetailedModel> q(simple ? new QFPSimplifiedModel(false)
                                                         : new QFPDetailedModel(false));
        // One wide lead on each x side runs from the mold's short side past the corner
        // of the row of twenty on the long side.
        q->mold.size = {27.3, 3.84};
        q->lead.pitch = 1.3;
        q->lead.width = 0.99;
        q->lead.number_of_xmin_xmax_lead = 1;
        q->lead.number_of_ymin_ymax_lead = 20;
        q->die_pad.size = {14.7, 0.63};
        q->die_pad.depress = 0.1;
        q->inner_lead.offset = 0.03;
        q->chip.size = {11.7, 0.5};
        q->suspension_lead.width = 0.5;
        ASSERT_EQ(q->Build(), 0);
        const pkg::RuleViolation built = pkg::CheckBuiltModel(*q);
        EXPECT_EQ(Said(built).substr(Said(built).find(' ') + 1),
                  simple
                      ? "inner_lead_group / inner_lead(0) and inner_lead_group / inner_lead(2)"
                      : "inner_lead_group / inner_lead(0) and inner_lead_group / inner_lead(40)");
    }
}

}  // namespace
