#pragma once
#include "core/physics/DoseGrid.h"

namespace beamlab {

/// The countdown and what it gives: the time left, the lock while it runs, the field frozen at
/// its start (`AppliedDoseRate`) and the dose the patient has received (`PatientDose`).
class Irradiation {
public:
    bool IrradiationRunning() const { return m_running; }
    int timeLeft() const { return m_timeLeft; }
    const DoseGrid& AppliedDoseRate() const { return m_appliedDoseRate; }
    const DoseGrid& PatientDose() const { return m_patientDose; }
    /// True while the patient has received no dose at all.
    bool noDoseYet() const;

    /// Takes the preset minutes and locks; a preset of 0 starts nothing and returns false.
    bool start(int minutes);
    /// Locks before a program step is loaded, so the evaluation it runs says "irradiation".
    void lock() { m_running = true; }
    /// The field the countdown gives, taken once when it starts.
    void freeze(const DoseGrid& doseRate);
    /// One countdown tick: one minute of the frozen field, or every minute left at once for the
    /// jury; a stop ends the countdown after the minute under way. True when the countdown ends.
    bool tick(bool allAtOnce, bool stop);
    /// PatientDose += m × AppliedDoseRate.
    void AddDose(double multiplier);
    void clearDose() { ClearDoseArray(m_patientDose); }

private:
    bool m_running = false;
    int m_timeLeft = 0;
    DoseGrid m_appliedDoseRate;
    DoseGrid m_patientDose;
};

}  // namespace beamlab
