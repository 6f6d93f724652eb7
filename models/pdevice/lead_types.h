#pragma once

#include "models/package_types.h"

namespace pkg::pdevice {

// The lead types of the two devices whose plate leaves the mold as an exposed tab, numbered
// as composition.lead_type: the type table offers their names, the properties pane lists
// them as choices, and the builder forms their leads.

inline constexpr LeadPlace kThreeFullLeads[] = {{-1, true}, {0, true}, {1, true}};
inline constexpr LeadPlace kThreeLeadsCentreCut[] = {{-1, true}, {0, false}, {1, true}};
inline constexpr LeadPlace kFiveFullLeads[] = {
    {-2, true}, {-1, true}, {0, true}, {1, true}, {2, true}};
inline constexpr LeadPlace kFiveLeadsCentreCut[] = {
    {-2, true}, {-1, true}, {0, false}, {1, true}, {2, true}};
inline constexpr LeadPlace kSevenFullLeads[] = {
    {-3, true}, {-2, true}, {-1, true}, {0, true}, {1, true}, {2, true}, {3, true}};

// A tab as wide as the mold.
inline constexpr LeadType kTO263LeadTypes[] = {{L"AA", List(kThreeFullLeads)},
                                               {L"AB", List(kThreeLeadsCentreCut)},
                                               {L"BA", List(kFiveFullLeads)},
                                               {L"CC", List(kSevenFullLeads)}};
// A narrower tab, over which the centre lead is always cut.
inline constexpr LeadType kTO252LeadTypes[] = {{L"AA", List(kThreeLeadsCentreCut)},
                                               {L"AD", List(kFiveLeadsCentreCut)}};

}  // namespace pkg::pdevice
