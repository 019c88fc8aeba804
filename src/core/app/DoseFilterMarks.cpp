/*
 * Starts both pictures from the patient picture and sets all five filter conditions to None.
 */
#include "core/app/DoseFilterMarks.h"

namespace beamlab {

DoseFilterMarks::DoseFilterMarks(const Picture& patient) : m_shownPatient(patient), m_regions(patient) {
    for (FilterCondition& f : m_conditions) f = {FilterOp::None, 0.0};
}

}  // namespace beamlab
