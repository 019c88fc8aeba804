/*
 * Orders scores by the ranking rule and numbers the counted scores that ran, with equal plans
 * sharing a rank.
 */
#include "core/scoring/Ranking.h"

#include <algorithm>
#include <tuple>

namespace beamlab::scoring {

bool RanksBefore(const ProgramScore& a, const ProgramScore& b) {
    // Larger is better for the first two keys, smaller for the time.
    return std::tuple(-a.criteriaMet, -a.smallestRelativeMargin, a.totalMinutes) <
           std::tuple(-b.criteriaMet, -b.smallestRelativeMargin, b.totalMinutes);
}

void AssignRanks(std::vector<ProgramScore>& scores) {
    std::vector<ProgramScore*> ranked;
    for (ProgramScore& s : scores) {
        s.rank = 0;
        if (s.counted && s.ran()) ranked.push_back(&s);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const ProgramScore* a, const ProgramScore* b) { return RanksBefore(*a, *b); });
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        // After the sort, equal plans sit next to each other, so comparing with the previous one
        // is enough; ranks 1, 1, then k = 2 gives 3.
        const bool tied = k > 0 && !RanksBefore(*ranked[k - 1], *ranked[k]);
        ranked[k]->rank = tied ? ranked[k - 1]->rank : int(k) + 1;
    }
}

}  // namespace beamlab::scoring
