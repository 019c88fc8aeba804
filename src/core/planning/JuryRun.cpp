/*
 * Replays a program the way the jury does, always on a private copy of the started simulation in
 * jury mode. RunAsJury runs the whole program headless and judges the accumulated patient dose.
 * JuryStepFields drives the same run loop one step at a time and records each step's applied
 * dose-rate field before its countdown runs.
 */
#include "core/planning/JuryRun.h"

namespace beamlab::planning {

JuryOutcome RunAsJury(const Simulation& started, const std::vector<TProgramStep>& program,
                      const DoseCriteriaSet& criteria) {
    Simulation sim = started;
    sim.setJuryMode(true);
    sim.replaceProgram(program);
    sim.runProgramHeadless();
    JuryOutcome out;
    out.dose = sim.irradiation().PatientDose();
    out.verdicts = JudgeDose(sim.irradiation().PatientDose(), sim.filter().Regions(), criteria);
    return out;
}

std::vector<DoseGrid> JuryStepFields(const Simulation& started, const std::vector<TProgramStep>& program) {
    Simulation sim = started;
    sim.setJuryMode(true);
    sim.replaceProgram(program);
    std::vector<DoseGrid> fields;
    // The loop of runProgramHeadless, with a look at the frozen field of every started step.
    bool running = sim.beginProgramRun();
    while (running) {
        // The field is recorded right after the step begins and before its ticks, so it is the
        // field that this step irradiates with.
        fields.push_back(sim.irradiation().AppliedDoseRate());
        while (sim.irradiation().IrradiationRunning()) sim.countdownTick();
        running = sim.continueProgramRun();
    }
    return fields;
}

}  // namespace beamlab::planning
