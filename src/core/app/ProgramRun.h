#pragma once
#include <cstddef>
#include <vector>

#include "core/treatment/ProgramStep.h"

namespace beamlab {

/// The irradiation program, the step the user selected in it, and the state of a run: which
/// step comes next, how many the run was to take, and a stop the user asked for.
class ProgramRun {
public:
    const std::vector<TProgramStep>& ProgramSteps() const { return m_steps; }
    int SelectedStep() const { return m_selected; }
    /// True when `index` names a step of the program.
    bool hasStep(int index) const { return index >= 0 && index < int(m_steps.size()); }
    bool runActive() const { return m_runActive; }
    bool stopRequested() const { return m_stopRequested; }
    /// Steps of the current or last run started so far, and the steps it was to run.
    std::size_t stepsStarted() const { return m_runNext; }
    std::size_t stepCount() const { return m_runCount; }

    void select(int index) { m_selected = index; }
    /// Replaces the steps (a file load, a new program); stops a run of the old steps.
    void replace(std::vector<TProgramStep> steps);
    void add(const TProgramStep& step) { m_steps.push_back(step); }
    bool modify(int index, const TProgramStep& step);
    bool remove(int index);

    /// Starts a run over every step, from the first.
    void startRun();
    /// The index of the run's next step, counted as started; -1 (and the run ends) after the last.
    int takeNextStep();
    /// The user's stop: honoured by the next countdown tick of an active run.
    void requestStop() { m_stopRequested = m_runActive; }
    void stopRun() { m_runActive = m_stopRequested = false; }

private:
    std::vector<TProgramStep> m_steps;
    int m_selected = 0;
    bool m_runActive = false;
    bool m_stopRequested = false;
    std::size_t m_runNext = 0;
    std::size_t m_runCount = 0;
};

}  // namespace beamlab
