#pragma once

#include <string>

#include "models/part_rules.h"

// The text of a broken rule, a value outside its range or a failed export run, in the
// calling thread's language; empty for an empty violation. Every message of the model
// side's checks is made here.
std::wstring ViolationText(const pkg::RuleViolation& violation);
