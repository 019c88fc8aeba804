#include "core/planning/JuryRun.h"

namespace beamlab::planning {

JuryOutcome RunAsJury(const Simulation& started, const std::vector<TProgramStep>& program,
                      const DoseCriteriaSet& criteria) {
    Simulation sim = started;
    sim.JuryMode = true;
    sim.replaceProgram(program);
    sim.runProgramHeadless();
    JuryOutcome out;
    out.dose = sim.PatientDose;
    out.verdicts = JudgeDose(sim.PatientDose, sim.Regions, criteria);
    return out;
}

std::vector<DoseGrid> JuryStepFields(const Simulation& started, const std::vector<TProgramStep>& program) {
    Simulation sim = started;
    sim.JuryMode = true;
    sim.replaceProgram(program);
    std::vector<DoseGrid> fields;
    // The loop of runProgramHeadless, with a look at the frozen field of every started step.
    bool running = sim.beginProgramRun();
    while (running) {
        fields.push_back(sim.AppliedDoseRate);
        while (sim.IrradiationRunning) sim.timer2Tick();
        running = sim.continueProgramRun();
    }
    return fields;
}

}  // namespace beamlab::planning
