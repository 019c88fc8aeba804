/*
 * Runs the dose countdown. start sets the minutes, and freeze takes the dose rate once. Each tick
 * then adds one minute, or all remaining minutes, of that frozen rate to the patient's dose.
 */
#include "core/app/Irradiation.h"

#include <algorithm>

namespace beamlab {

bool Irradiation::noDoseYet() const {
    const std::vector<double>& dose = m_patientDose.cells();
    return std::all_of(dose.begin(), dose.end(), [](double d) { return d == 0; });
}

bool Irradiation::start(int minutes) {
    m_timeLeft = minutes;
    m_running = m_timeLeft != 0;
    return m_running;
}

void Irradiation::freeze(const DoseGrid& doseRate) {
    ClearDoseArray(m_appliedDoseRate);
    m_appliedDoseRate = doseRate;
}

bool Irradiation::tick(bool allAtOnce, bool stop) {
    const int a = m_timeLeft;
    // With 3 minutes left, a jury tick adds 3 × the frozen rate and ends at once. A normal tick
    // adds 1 × and ends only when 1 or fewer minutes were left.
    const bool ends = a <= 1 || allAtOnce || stop;
    if (ends) m_running = false;
    m_timeLeft = a - 1;
    AddDose(allAtOnce ? a : 1);
    return ends;
}

void Irradiation::AddDose(double m) {
    std::vector<double>& dose = m_patientDose.cells();
    const std::vector<double>& rate = m_appliedDoseRate.cells();
    // The loop indexes the rate by the dose's cells, so both grids are expected to hold the same
    // number of cells.
    for (std::size_t k = 0; k < dose.size(); ++k) dose[k] = m * rate[k] + dose[k];
}

}  // namespace beamlab
