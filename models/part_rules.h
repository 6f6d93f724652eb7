#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/bga/bga.h"
#include "models/model_tree.h"
#include "models/pdevice/power_device.h"
#include "models/qfp/qfp.h"

namespace pkg {

struct ParameterRange;

// Which side of a refused value passes.
enum class BoundSide { kNone, kAtLeast, kAtMost };

// The first validity rule a part breaks, as string-table ids the caller turns into text:
// `message`, with its %1 filled by the text of `name` (or by `literal` when `name` is 0),
// followed by " <layer + 1>" and the word for layer when `layer` is at least 0. An empty
// violation (`message` 0) means every rule holds.
//
// What the user changes to put it right: `rows`, the parameter-table rows of the values at
// fault as the property grid shows them (models/parameter_table.h), the first the one whose
// given `value` and passing `bound` (on `side`) the refusal states; no bound when `side` is
// kNone. A fault of a built model also keeps the roles of its solids (`roles`): its
// `literal` names the model's own groups, which only a log may show.
struct RuleViolation {
    std::uint32_t message = 0;
    std::uint32_t name = 0;
    std::wstring literal;
    int layer = -1;
    std::vector<const ParameterRange*> rows;
    BoundSide side = BoundSide::kNone;
    double value = 0.0;
    double bound = 0.0;
    std::vector<Role> roles;

    explicit operator bool() const { return message != 0; }
};

// The blocks of a lead-frame part the rules read; a package and the property grid's record
// both hold them under these names.
struct QFPRuleInput {
    const Mold& mold;
    const qfp::QFP::Lead& lead;
    const qfp::QFP::OuterLead& outer_lead;
    const Chip& chip;
    const qfp::QFP::DiePad& die_pad;
    const BondedPart& bonded_part;
    const qfp::QFP::InnerLead& inner_lead;
    const qfp::QFP::Wire& wire;
    const qfp::QFP::SuspensionLead& suspension_lead;
    const qfp::QFP::Composition& composition;
    bool four_sided;  // "qfp"; an "sop" has leads at minimum and maximum x only
};

struct BGARuleInput {
    const Mold& mold;
    const Chip& chip;
    const BondedPart& bonded_part;
    const bga::BGA::Bump& bump;
    const bga::BGA::Wire& wire;
    const bga::BGA::Board& board;
    const bga::BGA::Via& via;
    const bga::BGA::SolderBall& solder_ball;
    const bga::BGA::Composition& composition;
    bool fcbga;
};

struct PowerDeviceRuleInput {
    const pdevice::PowerDevice::InnerShape& inner_shape_param;
    const pdevice::PowerDevice::OuterShape& outer_shape_param;
    const Chip& chip;
    const BondedPart& bond;
    const pdevice::PowerDevice::MaterialValues& property;
    const pdevice::PowerDevice::Composition& composition;
    std::string type_name;  // "TO-220" ... "SOT-223"
};

// First every value within its row of the parameter table (models/parameter_table.h), in
// the order the property grid checks them; values a part's composition switches off are
// not looked at. Then the family's rows, the facts between values (below), in order; last,
// the solids the values build, checked as the export checks them (CheckBuiltModel).
RuleViolation CheckQFPRules(const QFPRuleInput& part);
RuleViolation CheckBGARules(const BGARuleInput& part);
RuleViolation CheckPowerDeviceRules(const PowerDeviceRuleInput& part);

// A rule between values, as a row: the refusal it gives (`message`, naming `name` when that
// is not 0), where it applies (whether the part has what the rule reads; null: every part)
// and the fact it checks, and the part-file keys of the values it reads that the user
// changes to put it right, the first the one whose passing bound the refusal gives. A
// family's rows run in order after its value ranges hold.
template <class Input>
struct FactRule {
    std::uint32_t message;
    std::uint32_t name;
    bool (*where)(const Input&);
    bool (*holds)(const Input&);
    std::vector<std::string> keys;
};

// One row alone: its refusal when it applies and its fact does not hold.
template <class Input>
RuleViolation RunRule(const FactRule<Input>& rule, const Input& part) {
    if ((rule.where && !rule.where(part)) || rule.holds(part)) return {};
    RuleViolation broken;
    broken.message = rule.message;
    broken.name = rule.name;
    return broken;
}

// Each family's rows, and the first of `rows` that `part` breaks (leaving out the row at
// index `skip`), or else the first fault of the solids the part's values build.
const std::vector<FactRule<QFPRuleInput>>& QFPRuleRows();
const std::vector<FactRule<BGARuleInput>>& BGARuleRows();
const std::vector<FactRule<PowerDeviceRuleInput>>& PowerDeviceRuleRows();
RuleViolation CheckRuleRows(const std::vector<FactRule<QFPRuleInput>>& rows,
                            const QFPRuleInput& part, int skip = -1);
RuleViolation CheckRuleRows(const std::vector<FactRule<BGARuleInput>>& rows,
                            const BGARuleInput& part, int skip = -1);
RuleViolation CheckRuleRows(const std::vector<FactRule<PowerDeviceRuleInput>>& rows,
                            const PowerDeviceRuleInput& part, int skip = -1);

// The rules of a loaded package of any family; an unknown family passes.
RuleViolation CheckPackageRules(const SemiconductorPackage& package);

}  // namespace pkg
