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
    connect(w.UpDown3, &UpDown::positionChanged, this, [this](int minutes) {
        m_sim->setMinutes(minutes);
        syncControls();
    });
    connect(w.BitBtn1, &QPushButton::clicked, this, &MainWindow::BitBtn1Click);
    connect(m_timer2, &TickTimer::timeout, this, &MainWindow::Timer2Timer);
    connect(w.jbeteg1, &QAction::triggered, this, &MainWindow::jbeteg1Click);
}

void MainWindow::BitBtn1Click() {
    if (m_sim->startIrradiation()) m_timer2->start();
    syncControls();
}

void MainWindow::Timer2Timer() {
    const bool stopping = m_sim->program().stopRequested();
    m_sim->countdownTick();
    if (!m_sim->irradiation().IrradiationRunning()) {
        m_timer2->stop();
        // A program run goes on from the end of each countdown; its next step may start one at once.
        if (m_sim->program().runActive() && m_sim->continueProgramRun()) m_timer2->start();
    }
    syncControls();
    if (stopping) {
        const QString ran = QString::number(m_sim->program().stepsStarted()),
                      all = QString::number(m_sim->program().stepCount());
        notice(text(m_sim->irradiation().timeLeft() > 0 ? 521 : 522).arg(ran, all).toStdString());
    }
}

void MainWindow::SetIrradiationLock() {
    // Follows the simulation's flag on every refresh, so the lock cannot drift from the countdown.
    const bool idle = !m_sim->irradiation().IrradiationRunning();
    QWidget* const locked[] = {w.BitBtn1,      w.UpDown3,      w.UpDown2,  w.ScrollBar1, w.ScrollBar2, w.ScrollBar4,
                               w.RadioButton1, w.RadioButton2, w.ListBox1, w.Button4,    w.Button3,    w.Button6,
                               w.BitBtn2,      w.ScrollBar3,   w.UpDown4,  w.Button7,    w.BitBtn3};
    for (QWidget* c : locked) c->setEnabled(idle);
    for (QAction* a : {w.Saveas1, w.Load1, w.jbeteg1}) a->setEnabled(idle);
    w.Image5->setVisible(!idle);
    // While a program runs its stop takes RUN PROGRAM's place, until the stop has been asked for.
    const bool stoppable = m_sim->program().runActive() && !m_sim->program().stopRequested();
    w.StopProgramButton->setVisible(m_sim->program().runActive());
    w.StopProgramButton->setEnabled(stoppable);
    w.BitBtn2->setVisible(!m_sim->program().runActive());
    if (m_stopShortcut) m_stopShortcut->setEnabled(stoppable);
}

void MainWindow::jbeteg1Click() {
    const std::string ask = m_sim->texts().textOf(181) + "\r\n" + std::string(24, ' ') + m_sim->texts().textOf(182);
    if (!question(ask)) return;
    m_sim->newPatientConfirmed();
    ShowEvaluation();  // the statistics of the cleared dose, without bringing the Data tab forward
    syncControls();
}

void MainWindow::stopEverythingRunning() {
    if (m_timer1) m_timer1->stop();
    if (m_timer2) m_timer2->stop();
    if (m_sim) m_sim->stopProgramRun();
}

}  // namespace beamlab
