#pragma once

#include <string>

#include "models/part_rules.h"

// The text of a broken rule, a value outside its range or a failed export run, in the
// calling thread's language; empty for an empty violation. Every message of the model
// side's checks is made here. A refusal that knows its rows names them as the property grid
// shows them ("Inner Lead > Offset from die pad (mm)"), with the value given and what
// passes; the model's own group and solid names never reach the text.
std::wstring ViolationText(const pkg::RuleViolation& violation);

// One row of the parameter table as the property grid shows it: group, sub-group and label
// joined by " > " (layer: the 0-based layer of a layer table's row, or -1); the row's name
// for a row no grid shows.
std::wstring GridRowText(const pkg::ParameterRange& row, int layer = -1);
