/*
 * Computes the region statistics and criteria verdicts for a dose, then flags the evaluation done.
 */
#include "core/app/DoseEvaluation.h"

namespace beamlab {

void DoseEvaluation::evaluate(const DoseGrid& dose, const Picture& regions) {
    m_evaluation = EvaluateDose(dose, regions);
    m_verdicts = JudgeDose(dose, regions, m_criteria);
    m_done = true;
}

}  // namespace beamlab
