#include "core/app/ProgramRun.h"

namespace beamlab {

void ProgramRun::replace(std::vector<TProgramStep> steps) {
    m_steps = std::move(steps);
    stopRun();
}

bool ProgramRun::modify(int index, const TProgramStep& step) {
    if (!hasStep(index)) return false;
    m_steps[std::size_t(index)] = step;
    return true;
}

bool ProgramRun::remove(int index) {
    if (!hasStep(index)) return false;
    m_steps.erase(m_steps.begin() + index);
    return true;
}

void ProgramRun::startRun() {
    m_runActive = true;
    m_stopRequested = false;
    m_runNext = 0;
    m_runCount = m_steps.size();
}

int ProgramRun::takeNextStep() {
    // The program may have shrunk under a run (a step deleted while it counted down).
    if (m_runNext >= m_runCount || m_runNext >= m_steps.size()) {
        m_runActive = false;
        return -1;
    }
    return int(m_runNext++);
}

}  // namespace beamlab
