#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/data/TextTable.h"
#include "core/display/ColourScale.h"
#include "core/display/DoseFilter.h"
#include "core/display/RoomView.h"
#include "core/evaluation/Criteria.h"
#include "core/evaluation/RegionStats.h"
#include "core/physics/Contour.h"
#include "core/physics/DoseCurves.h"
#include "core/physics/DoseField.h"
#include "core/physics/DoseFieldEngine.h"
#include "core/physics/DoseGrid.h"
#include "core/treatment/ProgramStep.h"
#include "core/util/Picture.h"

namespace beamlab {

/// Positions of the beam set-up controls: the values the window's widgets show.
struct ControlPositions {
    int beamList = 0;                           ///< beam kind list selection (0 6 MV, 1 15 MV, 2 proton)
    int crossXPos = ViewGeometry::kCrossReach;  ///< horizontal crosshair bar, 0..450
    int crossYPos = ViewGeometry::kCrossReach;  ///< vertical crosshair bar, 0..450 (top 0)
    int anglePos = 0;                           ///< angle bar, −180..180
    int slit = 5;                               ///< slit up-down, mm
    int protonEnergy = 150;                     ///< energy bar, MeV
    int spread = 2;                             ///< energy-spread up-down, 0..4
    int minutes = 0;                            ///< time preset, 0..100
    int visibility = 3;                         ///< visibility up-down, 0..10
    bool setupMode = true;                      ///< "Planning" radio button checked (else patient-dose mode)
    bool protonPanel = false;                   ///< proton settings shown
};

/// The whole simulation: the shared state of the program and the transitions the window's
/// handlers run, in the order the window runs them. The window and the command-line tool each own
/// one and drive it through the same calls, so both compute the same numbers.
class Simulation {
public:
    /// Creates the state as the main window's creation does: geometry, grids, first view redraw and
    /// the start values of the bars, slit and visibility. `patient` is the 462 × 461 region picture.
    explicit Simulation(const Picture& patient);

    // --- start-up -------------------------------------------------------------------------
    /// Every activation: reloads the proton table. The first one also loads the colour table.
    void activate();
    /// The deferred tick after an activation: builds the outline once, then evaluates the beam.
    void timer1Tick();
    /// Creation, first activation with the language and beam list as the identification leaves
    /// them, and the first tick: the state the window shows when the user can first act.
    void startUpHeadless(int languageIndex = 1);

    // --- beam set-up handlers ----------------------------------------------------------------
    void listBox1Click(int index);
    void setCrossXPos(int pos);  ///< sets the bar from code; its change action runs when it moved
    void setCrossYPos(int pos);
    void setAnglePos(int pos);
    void setEnergyPos(int pos);
    void setSlit(int mm);  ///< the slit's text follows; a changed text re-evaluates
    void setSpread(int section);
    void setMinutes(int minutes);
    void setVisibility(int tenths);
    void scrollBar1Change();
    void scrollBar2Change();
    void scrollBar3Change();
    void scrollBar4Change();
    /// A user scroll of a crosshair bar; returns the position the bar takes (refused moves keep it).
    int scrollBar1Scroll(int newPos, bool endScroll);
    int scrollBar2Scroll(int newPos, bool endScroll);
    void scrollBar3Scroll(bool endScroll);
    void scrollBar4Scroll(bool endScroll);
    void edit6Change();
    void edit11Change();
    void edit4Change();
    void upDown2MouseUp();
    void radioButton1Click();
    void radioButton2Click();

    /// The evaluation of the current beam: set-up mode, field computed, painted, view redrawn.
    void button1Click();
    /// Paints the patient's dose: patient-dose mode overlay, profiles and read-outs refreshed.
    void button2Click();
    /// Redraw of the room view: places the source in set-up mode. Pixels come from RenderView().
    void drawRoomView();

    // --- irradiation --------------------------------------------------------------------------
    /// Starts an irradiation of the preset minutes; false (nothing started) when the preset is 0.
    bool bitBtn1Click();
    /// One countdown tick: adds one minute of the frozen field (all minutes at once for the jury).
    void timer2Tick();
    /// PatientDose += m × AppliedDoseRate.
    void AddDose(double multiplier);
    /// Clears the patient's dose, re-evaluates the dose statistics and the beam.
    void newPatientConfirmed();

    // --- programs -----------------------------------------------------------------------------
    /// The step the controls describe now.
    TProgramStep currentStep() const;
    /// Puts a step into the controls and recomputes the field, with the change actions it triggers.
    void LoadStep(const TProgramStep& step);
    void LoadStep(int index) { LoadStep(TProgramStep(ProgramSteps.at(index))); }
    /// Runs every step to its end without a window: each countdown tick is taken at once.
    void runProgramHeadless();

    /// Starts a run in the window; false when the program is empty.
    bool beginProgramRun();
    /// Continues a run whose current irradiation has ended: loads and starts the next step(s).
    /// Returns true while the run goes on (an irradiation is counting down).
    bool continueProgramRun();
    bool programRunActive() const { return m_runActive; }
    /// Stops a run, for instance when the program it runs is replaced.
    void stopProgramRun() { m_runActive = m_stopRequested = false; }
    /// The user's stop of a running program: the next countdown tick ends the minute under way,
    /// adds its dose and ends the run there.
    void requestProgramStop() { m_stopRequested = m_runActive; }
    bool programStopRequested() const { return m_stopRequested; }
    /// Steps of the current or last run started so far, and the steps it was to run.
    std::size_t runStepsStarted() const { return m_runNext; }
    std::size_t runStepCount() const { return m_runCount; }
    /// Replaces the program (a file load, a new program); stops a run of the old steps.
    void replaceProgram(std::vector<TProgramStep> steps);

    /// Appends the step the controls describe; false (nothing added) when the time preset is 0.
    bool addStep();
    /// Overwrites step `index` with the controls' step; false when `index` names no step.
    bool modifyStep(int index);
    /// Removes step `index`; false when `index` names no step.
    bool deleteStep(int index);

    // --- evaluation --------------------------------------------------------------------------
    /// Statistics, curves and criteria verdicts of PatientDose over the untouched region picture.
    void evaluate();
    /// The jury's next participant: back to the state `started` (a copy of this simulation taken
    /// when start-up had ended), keeping the texts and the jury flag, with `steps` as the program.
    /// Beyond the dose and the evaluation this also returns the beam state (the source's ring
    /// placement keeps history), so nothing of the previous run can reach the next one's fields.
    void startOver(const Simulation& started, std::vector<TProgramStep> steps);

    // --- dose filter -------------------------------------------------------------------------
    /// Reads the filter grid's cells into FilterConditions (cells are normalised in place).
    std::optional<FilterError> validateFilter(std::array<FilterRowCells, 5>& cells);
    /// Whitens the pixels that meet their region's condition and redraws; returns how many.
    int showFilter();
    /// Removes every mark (the working picture becomes the untouched one) and redraws.
    void clearFilterMarks();

    // --- view ---------------------------------------------------------------------------------
    /// The raster layers of the room view (see ComposeRoomView) and the legend bar.
    void renderView(Picture& view, Picture& legend) const;
    BeamHead beamHead() const;
    bool beamHeadShown() const { return m_beamHeadShown; }

    // --- texts the window shows ------------------------------------------------------------
    std::string statusLine() const { return m_status; }
    TextId legendCaptionText() const { return m_legendCaption; }  ///< dose rate, dose or no dose yet
    /// False while the patient's dose is shown and there is none: the legend then has no numbers.
    bool legendLabelsShown() const { return m_legendCaption != TextId::NoDoseYetLegend; }
    int legendCaptionLeft() const { return m_legendCaptionLeft; }
    std::string edit1Text() const;  ///< crosshair x, cm
    std::string edit2Text() const;  ///< crosshair y, cm
    std::string edit3Text() const;  ///< displayed angle, degrees
    std::string edit5Text() const;  ///< visibility
    std::string edit10Text() const { return std::to_string(controls.protonEnergy); }
    std::string edit12Text() const;  ///< spread, %
    int timeLeft() const { return m_timeLeft; }
    /// Bumped by every redraw of the room view / profile refresh, so a window knows what to repaint.
    unsigned viewRevision() const { return m_viewRevision; }
    unsigned profileRevision() const { return m_profileRevision; }

    // --- the shared state -------------------------------------------------------------------
    TextTable texts;
    ControlPositions controls;

    double PixelSizeX = 0.08;
    double PixelSizeY = 0.08;
    int ViewCentreX = ViewGeometry::kCentreX;
    int ViewCentreY = ViewGeometry::kCentreY;
    int CrossX = ViewGeometry::kCentreX;
    int CrossY = ViewGeometry::kCentreY;
    int BeamAngle = 0;
    double SourceDistance = 300.0;
    int SlitWidth = 8;
    int CollimatorDistance = 100;
    double BeamHalfAngle = 0;
    double Visibility = 0;
    double BeamAngleRad = 0;
    IntPoint SourcePos;
    IntPoint PatientOrigin = ViewGeometry::kPatientOrigin;
    Contour contour;
    bool contourBuilt = false;
    DoseGrid DoseRate;
    DoseGrid AppliedDoseRate;
    DoseGrid PatientDose;
    double DoseRateScale = 0.05;
    int BeamKind = kPhoton6MV;
    int EnergySpread = 0;
    DepthDoseCurves curves;
    Evaluation RegionEvaluation;
    bool RegionEvaluationDone = false;                 ///< an evaluation has run (the grid shows values)
    std::array<CriterionVerdict, 5> RegionVerdicts{};  ///< the criteria verdicts of that evaluation
    std::vector<TProgramStep> ProgramSteps;
    bool IrradiationRunning = false;
    int SelectedStep = 0;
    bool JuryMode = false;
    int ScaleMin = 0;
    int ScaleMax = 0;
    DoseCriteriaSet DoseCriteria = kDoseCriteria;
    std::array<FilterCondition, 5> FilterConditions;
    ColourTable colourTable;

    Picture Image2;   ///< working patient picture as shown (the filter whitens pixels of it)
    Picture Regions;  ///< untouched patient picture; fields and statistics read it
    Picture DoseMap;  ///< colour-coded dose overlay

    /// The inputs of a field evaluation as the state stands.
    FieldInputs fieldInputs() const;

private:
    /// Shows the proton settings for a proton beam only, and builds its depth-dose curve from
    /// them; true for a proton beam.
    bool followBeamKind();
    void computeDoseRateField();
    void paintDoseMap();
    void placeSourceIfShown();
    void setLockStatus();
    bool startNextRunStep();

    /// The status of patient-dose mode: the dose picture, or that there is no dose yet.
    TextId patientDoseStatus() const {
        return m_legendCaption == TextId::NoDoseYetLegend ? TextId::NoDoseYetStatus : TextId::PatientDoseStatus;
    }

    bool m_firstActivation = true;
    bool m_beamHeadShown = false;
    std::string m_status;
    TextId m_legendCaption = TextId::DoseLegend;
    int m_legendCaptionLeft = 25;
    int m_timeLeft = 0;
    unsigned m_viewRevision = 0;
    unsigned m_profileRevision = 0;
    bool m_runActive = false;
    bool m_stopRequested = false;
    std::size_t m_runNext = 0;
    std::size_t m_runCount = 0;
    DoseFieldEngine m_fieldEngine;  ///< workspace of the field evaluation, kept between evaluations
};

}  // namespace beamlab
