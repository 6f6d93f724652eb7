#pragma once

#include <string>

// The refusal of typed text that is no number, in the UI language: what a number looks
// like here, naming the user's decimal mark beside the point, or a whole number for a
// count.
std::wstring TypedNumberText(bool wholeNumber = false);
