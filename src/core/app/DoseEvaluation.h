#pragma once
#include <array>

#include "core/evaluation/Criteria.h"
#include "core/evaluation/RegionStats.h"
#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"

namespace beamlab {

/// The last evaluation of the patient's dose: statistics and curves per region, and the verdicts
/// of the dose criteria on it.
class DoseEvaluation {
public:
    const Evaluation& RegionEvaluation() const { return m_evaluation; }
    bool RegionEvaluationDone() const { return m_done; }  ///< an evaluation has run (the grid shows values)
    const std::array<CriterionVerdict, 5>& RegionVerdicts() const { return m_verdicts; }
    const DoseCriteriaSet& DoseCriteria() const { return m_criteria; }

    /// Statistics, curves and verdicts of `dose` over the untouched region picture.
    void evaluate(const DoseGrid& dose, const Picture& regions);

private:
    Evaluation m_evaluation;
    bool m_done = false;
    std::array<CriterionVerdict, 5> m_verdicts{};
    DoseCriteriaSet m_criteria = kDoseCriteria;
};

}  // namespace beamlab
