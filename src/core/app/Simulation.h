#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/app/BeamSetup.h"
#include "core/app/DoseEvaluation.h"
#include "core/app/DoseFilterMarks.h"
#include "core/app/Irradiation.h"
#include "core/app/ProgramRun.h"
#include "core/data/TextTable.h"
#include "core/display/ColourScale.h"
#include "core/display/DoseFilter.h"
#include "core/treatment/ProgramStep.h"
#include "core/util/Picture.h"

namespace beamlab {

/// The whole simulation: the transitions the window's handlers run, in the order the window runs
/// them, over the parts that keep their own rules (beam set-up, irradiation, program, filter,
/// evaluation). The window and the command-line tool each own one, read it through const
/// accessors and change it only through these transitions, so both compute the same numbers.
class Simulation {
public:
    /// Creates the state as the main window's creation does: geometry, grids, first view redraw and
    /// the start values of the bars, slit and visibility. `patient` is the 462 × 461 region picture.
    explicit Simulation(const Picture& patient);

    // --- the parts, read-only ---------------------------------------------------------------
    const BeamSetup& beam() const { return m_beam; }
    const Irradiation& irradiation() const { return m_irradiation; }
    const ProgramRun& program() const { return m_program; }
    const DoseFilterMarks& filter() const { return m_filter; }
    const DoseEvaluation& evaluation() const { return m_evaluation; }
    const TextTable& texts() const { return m_texts; }
    const ColourTable& colourTable() const { return m_colourTable; }
    const Picture& DoseMap() const { return m_doseMap; }  ///< colour-coded dose overlay
    int ScaleMin() const { return m_scaleMin; }
    int ScaleMax() const { return m_scaleMax; }
    bool JuryMode() const { return m_juryMode; }
    /// The inputs of a field evaluation as the beam stands, over the untouched region picture.
    FieldInputs fieldInputs() const { return m_beam.fieldInputs(m_filter.Regions()); }

    // --- start-up -------------------------------------------------------------------------
    /// The language chosen at start-up; every text comes from it.
    void chooseLanguage(int languageIndex) { m_texts.choose(languageIndex); }
    /// The identification's verdict: a jury member gives every minute of a step at once.
    void setJuryMode(bool jury) { m_juryMode = jury; }
    /// The identification leaves the beam list on its first row (without evaluating it).
    void resetBeamList() { m_beam.selectBeamList(0); }
    /// Every activation: reloads the proton table. The first one also loads the colour table.
    void activate();
    /// The deferred tick after an activation: builds the outline once, then evaluates the beam.
    void activationTick();
    /// Creation, first activation with the language and beam list as the identification leaves
    /// them, and the first tick: the state the window shows when the user can first act.
    void startUpHeadless(int languageIndex = 1);

    // --- beam set-up: a control set from code runs its change action when it moved -----------
    /// A beam kind chosen in the list: proton settings shown or hidden, the beam evaluated.
    void selectBeamKind(int index);
    void setCrossXPos(int pos);
    void setCrossYPos(int pos);
    void setAnglePos(int pos);
    void setEnergyPos(int pos);
    void setSlit(int mm);  ///< the slit's text follows; a changed text re-evaluates
    void setSpread(int section);
    void setMinutes(int minutes);
    void setVisibility(int tenths);
    /// The crosshair follows the horizontal bar; in patient-dose mode so do the read-outs.
    void crossXChanged();
    /// The crosshair follows the vertical bar; in patient-dose mode so do the read-outs.
    void crossYChanged();
    /// The beam angle follows the angle bar.
    void angleChanged();
    /// A user scroll of a crosshair bar; returns the position the bar takes (refused moves keep it).
    /// The horizontal bar redraws while it moves, the vertical one when it is released.
    int scrollCrossX(int newPos, bool endScroll);
    int scrollCrossY(int newPos, bool endScroll);
    /// A released energy bar builds the proton curve and evaluates the beam.
    void energyScrolled(bool endScroll);
    /// A released angle bar redraws and, in set-up mode, evaluates the beam.
    void angleScrolled(bool endScroll);
    /// The slit's text changed: the fan follows and the beam is evaluated.
    void slitChanged();
    /// The spread's text changed: the proton curve follows and the beam is evaluated.
    void spreadChanged();
    /// The visibility's text changed: the overlay's blend follows.
    void visibilityChanged();
    /// The slit's up-down released: in set-up mode the beam is evaluated.
    void slitReleased();
    /// "Planning" checked: set-up mode, the beam evaluated.
    void choosePlanningMode();
    /// "Patient dose" checked: the patient's dose shown.
    void choosePatientDoseMode();

    /// The evaluation of the current beam: set-up mode, field computed, painted, view redrawn.
    void evaluateBeam();
    /// Paints the patient's dose: patient-dose mode overlay, profiles and read-outs refreshed.
    void showPatientDose();
    /// Redraw of the room view: places the source in set-up mode. Pixels come from renderView().
    void drawRoomView();

    // --- irradiation --------------------------------------------------------------------------
    /// Starts an irradiation of the preset minutes; false (nothing started) when the preset is 0.
    bool startIrradiation();
    /// One countdown tick: adds one minute of the frozen field (all minutes at once for the jury).
    void countdownTick();
    /// Clears the patient's dose, re-evaluates the dose statistics and the beam.
    void newPatientConfirmed();

    // --- programs -----------------------------------------------------------------------------
    /// The step the controls describe now.
    TProgramStep currentStep() const;
    /// Puts a step into the controls and recomputes the field, with the change actions it triggers.
    void LoadStep(const TProgramStep& step);
    void LoadStep(int index) { LoadStep(TProgramStep(m_program.ProgramSteps().at(std::size_t(index)))); }
    /// Runs every step to its end without a window: each countdown tick is taken at once.
    void runProgramHeadless();

    /// Starts a run in the window; false when the program is empty.
    bool beginProgramRun();
    /// Continues a run whose current irradiation has ended: loads and starts the next step(s).
    /// Returns true while the run goes on (an irradiation is counting down).
    bool continueProgramRun();
    /// Stops a run, for instance when the program it runs is replaced.
    void stopProgramRun() { m_program.stopRun(); }
    /// The user's stop of a running program: the next countdown tick ends the minute under way,
    /// adds its dose and ends the run there.
    void requestProgramStop() { m_program.requestStop(); }
    /// Replaces the program (a file load, a new program); stops a run of the old steps.
    void replaceProgram(std::vector<TProgramStep> steps) { m_program.replace(std::move(steps)); }
    /// The step the program grid's selection names (-1 or beyond the last: none).
    void selectStep(int index) { m_program.select(index); }

    /// Appends the step the controls describe; false (nothing added) when the time preset is 0.
    bool addStep();
    /// Overwrites step `index` with the controls' step; false when `index` names no step.
    bool modifyStep(int index);
    /// Removes step `index`; false when `index` names no step.
    bool deleteStep(int index) { return m_program.remove(index); }

    // --- evaluation --------------------------------------------------------------------------
    /// Statistics, curves and criteria verdicts of PatientDose over the untouched region picture.
    void evaluate();
    /// The jury's next participant: back to the state `started` (a copy of this simulation taken
    /// when start-up had ended), keeping the texts and the jury flag, with `steps` as the program.
    /// Beyond the dose and the evaluation this also returns the beam state (the source's ring
    /// placement keeps history), so nothing of the previous run can reach the next one's fields.
    void startOver(const Simulation& started, std::vector<TProgramStep> steps);

    // --- dose filter -------------------------------------------------------------------------
    /// Reads the filter grid's cells into the filter's conditions (cells are normalised in place).
    std::optional<FilterError> validateFilter(std::array<FilterRowCells, 5>& cells);
    /// Whitens the pixels that meet their region's condition and redraws; returns how many.
    int showFilter();
    /// Removes every mark (the shown picture becomes the untouched one) and redraws.
    void clearFilterMarks();

    // --- view ---------------------------------------------------------------------------------
    /// The raster layers of the room view (see ComposeRoomView) and the legend bar.
    void renderView(Picture& view, Picture& legend) const;

    // --- texts the window shows ------------------------------------------------------------
    std::string statusLine() const { return m_status; }
    TextId legendCaptionText() const { return m_legendCaption; }  ///< dose rate, dose or no dose yet
    /// False while the patient's dose is shown and there is none: the legend then has no numbers.
    bool legendLabelsShown() const { return m_legendCaption != TextId::NoDoseYetLegend; }
    int legendCaptionLeft() const { return m_legendCaptionLeft; }
    /// Bumped by every redraw of the room view / profile refresh, so a window knows what to repaint.
    unsigned viewRevision() const { return m_viewRevision; }
    unsigned profileRevision() const { return m_profileRevision; }

private:
    void computeDoseRateField();
    void paintDoseMap();
    void setLockStatus();
    /// The profiles and read-outs follow the crosshair in patient-dose mode.
    void refreshProfilesIfDoseShown();
    /// Evaluates the beam after a released crosshair bar, or refreshes the dose read-outs.
    void crosshairReleased();

    /// The status of patient-dose mode: the dose picture, or that there is no dose yet.
    TextId patientDoseStatus() const {
        return m_legendCaption == TextId::NoDoseYetLegend ? TextId::NoDoseYetStatus : TextId::PatientDoseStatus;
    }

    TextTable m_texts;
    ColourTable m_colourTable;
    BeamSetup m_beam;
    Irradiation m_irradiation;
    ProgramRun m_program;
    DoseFilterMarks m_filter;
    DoseEvaluation m_evaluation;
    Picture m_doseMap;
    int m_scaleMin = 0;
    int m_scaleMax = 0;
    bool m_juryMode = false;

    bool m_firstActivation = true;
    std::string m_status;
    TextId m_legendCaption = TextId::DoseLegend;
    int m_legendCaptionLeft = 25;
    unsigned m_viewRevision = 0;
    unsigned m_profileRevision = 0;
};

}  // namespace beamlab
