#pragma once
#include <string_view>
#include <vector>

#include "core/scoring/ProgramScore.h"

namespace beamlab::scoring {

/// The ranking rule in words, for the report and the documentation.
inline constexpr std::string_view kRankingRule =
    "More criteria met ranks higher. Ties are broken by the smallest relative margin over the five "
    "criteria (margin divided by the criterion dose; empty regions are ignored), the larger first, so a "
    "plan that passes everything comfortably beats one that scrapes through; then by the total "
    "irradiation time, the shorter first. Equal plans share a rank (1, 1, 3). Only the counted file of "
    "each participant is ranked, and only when it ran.";

/// Whether `a` ranks before `b` by the rule above (neither before the other: they share a rank).
bool RanksBefore(const ProgramScore& a, const ProgramScore& b);

/// Sets `rank` of every counted score that ran (1 = best, equal plans share a rank, the next rank
/// skips the shared places) and clears it for every other score.
void AssignRanks(std::vector<ProgramScore>& scores);

}  // namespace beamlab::scoring
