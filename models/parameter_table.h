#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/part_rules.h"
#include "models/semiconductor_package.h"

namespace pkg {

// Whose value a row of the parameter table bounds: a package family's part-file field or
// one of the program settings an export reads.
enum class ParameterFamily { kBGA, kQFP, kPowerDevice, kSettings };

enum class ParameterUnit {
    kMillimetre,
    kConductivity,  // W/(m K)
    kDensity,       // kg/m^3
    kSpecificHeat,  // J/(kg K)
    kWatt,
    kCount,
    kFraction,
    kChoice,      // a number from a list
    kSwitch,      // true or false; nothing to bound
    kMeshFactor,  // a multiple of the smallest part size
};

// One parameter with the least and the largest value a made package has, each with a
// string id saying in a word why. A row whose value the program derives itself (`derived`)
// is listed without a range; when it has a `not_positive` message, the rules refuse a value
// derived at or below 0 with that message (the values it comes from do not fit). Keys
// of the three layer tables hold "<i>" for the layer number 1 to 8.
struct ParameterRange {
    ParameterFamily family;
    std::string key;
    ParameterUnit unit;
    double least;
    double largest;
    std::uint32_t least_why;
    std::uint32_t largest_why;
    // The parameter's name as the grid and the rules' messages give it; 0 for a name that
    // only the key holds (an outline symbol, a value no grid item shows).
    std::uint32_t name;
    bool derived = false;
    std::uint32_t not_positive = 0;
    // The one type whose value this row bounds instead of the family's row of the same key
    // (a key whose value means something else in that type); empty for the family's row.
    std::string type_name = std::string();
};

// Every row, by family in part-file order, the settings last.
const std::vector<ParameterRange>& ParameterTable();
// The row of `key` ("board.thick_of_wiringlayer.layer_3" finds the "<i>" row); null when
// the family has none.
const ParameterRange* FindParameterRange(ParameterFamily family, const std::string& key);
// The same for a part of type `type_name`: its own row of the key where it has one.
const ParameterRange* FindParameterRange(ParameterFamily family, const std::string& key,
                                         const std::string& type_name);

// One field of a package or of the settings with its value, as the checks see it. `used`
// is false for a value the part's type or switches leave out of every model.
struct ParameterValue {
    const ParameterRange* row;
    std::string key;  // the row's key with the layer filled in
    int layer;        // 0-based, or -1
    double value;
    bool used;
};

// The values of every field a package's part file holds, in the table's order.
std::vector<ParameterValue> PackageParameterValues(const SemiconductorPackage& package);

// The first value outside its row's range, as a violation; empty when all lie within.
// A value at or below 0 of a row whose least value is above 0 (NaN too) gives the
// "Specify %1 greater than 0." of the rules, a choice outside its list the rules' message
// of a listed choice; any other gives a range violation.
RuleViolation CheckParameterValue(const ParameterValue& value);
// The package's values checked first in the order the property grid checks its family's
// fields (FirstCheckedKeys), then every other value in the table's order: the reader, the
// grid, the rules and the export refuse the same part with the same message.
RuleViolation CheckParameterRanges(const SemiconductorPackage& package);
// The same, and at their place in that order the derived values that must lie above 0 (the
// room a wiring area leaves for the wires): the first step of the rules.
RuleViolation CheckParameterValues(const SemiconductorPackage& package);
// The keys the property grid checks first, in its order, for a family.
const std::vector<std::string>& FirstCheckedKeys(ParameterFamily family);

// The mesh factors (x, y, z) and the fluid conductivity an export reads: each within its
// row, and on every axis the standard length not below the threshold.
RuleViolation CheckSettingRanges(const double standard_length[3], const double threshold[3],
                                 double fluid_thermal_conductivity);
// On every axis (x, y, z) the standard length not below the threshold.
RuleViolation CheckMeshFactors(const double standard_length[3], const double threshold[3]);

// What a range violation says, read back from it: the row, the key and the value, and
// whether the value lies below the least one. Nothing for any other violation.
struct RangeFacts {
    const ParameterRange* row;
    std::string key;
    int layer;
    double value;
    bool below;
};
std::optional<RangeFacts> ReadRangeViolation(const RuleViolation& violation);

// Where the property grid shows a row's value: its top-level group, the sub-group it sits in
// (0: none) and its label, as string ids, or for an outline row of a power device the
// letter that is its label; the label of a layer row is the layer's number. Nothing for a
// row that no grid shows (a derived value, a setting, the lead frame's die-pad thickness).
struct GridPlace {
    std::uint32_t group = 0;
    std::uint32_t sub = 0;
    std::uint32_t label = 0;
    std::string letter;
};
std::optional<GridPlace> FindGridPlace(const ParameterRange& row);

// The string id of a unit's text as a message puts it after a number (with its blanks), 0 for
// a unit shown without one.
std::uint32_t UnitTextId(ParameterUnit unit);
// The shortest text that reads back as `value` ("0.005", "1000000", "1e+09"), whatever the
// locale.
std::string FormatBound(double value);

}  // namespace pkg
