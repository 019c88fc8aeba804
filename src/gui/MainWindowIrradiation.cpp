// One irradiation with its countdown, the lock of the set-up controls, and the new patient.
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "gui/ListBox.h"
#include "gui/MainWindow.h"
#include "gui/ScrollBar.h"
#include "gui/TickTimer.h"
#include "gui/UpDown.h"
#include "gui/help/PictureBox.h"

namespace beamlab {

void MainWindow::connectIrradiationHandlers() {
    connect(w.presetUpDown, &UpDown::positionChanged, this, [this](int minutes) {
        m_sim->setMinutes(minutes);
        syncControls();
    });
    connect(w.startIrradiationButton, &QPushButton::clicked, this, &MainWindow::startIrradiation);
    connect(m_countdownTimer, &TickTimer::timeout, this, &MainWindow::onCountdownTick);
    connect(w.newPatientAction, &QAction::triggered, this, &MainWindow::newPatient);
}

void MainWindow::startIrradiation() {
    if (m_sim->startIrradiation()) m_countdownTimer->start();
    syncControls();
}

void MainWindow::onCountdownTick() {
    const bool stopping = m_sim->program().stopRequested();
    m_sim->countdownTick();
    if (!m_sim->irradiation().IrradiationRunning()) {
        m_countdownTimer->stop();
        // A program run goes on from the end of each countdown; its next step may start one at once.
        if (m_sim->program().runActive() && m_sim->continueProgramRun()) m_countdownTimer->start();
    }
    syncControls();
    if (stopping) {
        const QString ran = QString::number(m_sim->program().stepsStarted()),
                      all = QString::number(m_sim->program().stepCount());
        notice(text(m_sim->irradiation().timeLeft() > 0 ? TextId::ProgramStoppedInStep : TextId::ProgramStopped)
                   .arg(ran, all)
                   .toStdString());
    }
}

void MainWindow::lockWhileIrradiating() {
    // Follows the simulation's flag on every refresh, so the lock cannot drift from the countdown.
    const bool idle = !m_sim->irradiation().IrradiationRunning();
    QWidget* const locked[] = {w.startIrradiationButton,
                               w.presetUpDown,
                               w.slitUpDown,
                               w.crossXBar,
                               w.crossYBar,
                               w.angleBar,
                               w.planningModeButton,
                               w.patientDoseModeButton,
                               w.beamKindList,
                               w.newProgramButton,
                               w.addStepButton,
                               w.deleteStepButton,
                               w.runProgramButton,
                               w.energyBar,
                               w.spreadUpDown,
                               w.modifyStepButton,
                               w.evaluateButton};
    for (QWidget* c : locked) c->setEnabled(idle);
    for (QAction* a : {w.saveProgramAction, w.loadProgramAction, w.newPatientAction}) a->setEnabled(idle);
    w.warningPicture->setVisible(!idle);
    // While a program runs its stop takes RUN PROGRAM's place, until the stop has been asked for.
    const bool stoppable = m_sim->program().runActive() && !m_sim->program().stopRequested();
    w.stopProgramButton->setVisible(m_sim->program().runActive());
    w.stopProgramButton->setEnabled(stoppable);
    w.runProgramButton->setVisible(!m_sim->program().runActive());
    if (m_stopShortcut) m_stopShortcut->setEnabled(stoppable);
}

void MainWindow::newPatient() {
    const std::string ask = m_sim->texts().textOf(TextId::NewPatientWarning) + "\r\n" + std::string(24, ' ') +
                            m_sim->texts().textOf(TextId::ContinueQuestion);
    if (!question(ask)) return;
    m_sim->newPatientConfirmed();
    showEvaluation();  // the statistics of the cleared dose, without bringing the Data tab forward
    syncControls();
}

void MainWindow::stopEverythingRunning() {
    if (m_activationTimer) m_activationTimer->stop();
    if (m_countdownTimer) m_countdownTimer->stop();
    if (m_sim) m_sim->stopProgramRun();
}

}  // namespace beamlab
