/*
 * Carries out the transitions the window and the command-line tool trigger, in a fixed order, over
 * the beam set-up, irradiation, program run, dose filter and evaluation. A control change moves a
 * bar in m_beam, and only if the bar really moved does the matching follow step run. Redraws only
 * bump m_viewRevision, and profile refreshes bump m_profileRevision. evaluateBeam switches to
 * set-up mode, places the source and computes the dose-rate field over the filter's untouched
 * regions. It then repaints m_doseMap and the colour scale from that field. startIrradiation
 * freezes the field just computed; countdownTick accumulates it, and continueProgramRun feeds
 * program steps into the controls one irradiation at a time.
 */
#include "core/app/Simulation.h"

#include <stdexcept>

namespace beamlab {

// m_filter and m_doseMap are built before the size check, so a picture of the wrong size still
// throws std::invalid_argument after those members exist.
Simulation::Simulation(const Picture& patient) : m_filter(patient), m_doseMap(kPatientWidth, kPatientHeight) {
    if (patient.width() != kPatientWidth || patient.height() != kPatientHeight)
        throw std::invalid_argument("the patient picture must be 462 x 461 pixels");
    // The window's creation handler, in its order (the grids start cleared).
    ClearDoseMap(m_doseMap);
    // Each *Changed call below redraws the room view; it bumps the profile revision only when
    // set-up mode is off.
    drawRoomView();
    crossXChanged();
    crossYChanged();
    angleChanged();
    // The slit and visibility controls apply their start values before any dose is computed;
    // the outline does not exist yet, so no field is evaluated here.
    m_beam.followSlit();
    visibilityChanged();
}

void Simulation::activate() {
    m_beam.loadProtonTable();
    // Later activations reload only the proton table, so a colour table loaded once is never read
    // again.
    if (m_firstActivation) {
        m_colourTable.load(builtInColourTable());
        m_firstActivation = false;
    }
}

void Simulation::activationTick() {
    // The outline is traced once, from the picture as it is at start-up: marks of the dose filter
    // must never become part of the body edge.
    m_beam.buildContourOnce(m_filter.shownPatient());
    evaluateBeam();
}

void Simulation::startUpHeadless(int languageIndex) {
    chooseLanguage(languageIndex);
    activate();
    resetBeamList();  // the identification selects the first beam kind
    // The tick traces the outline and then evaluates the first beam kind that resetBeamList
    // selected.
    activationTick();
}

// ---------------------------------------------------------------------------------------------
// Beam set-up

void Simulation::selectBeamKind(int index) {
    // The list row changes first, so followBeamKind shows or hides the proton settings of the new
    // kind.
    m_beam.selectBeamList(index);
    m_beam.followBeamKind();
    // One evaluation is enough: placing the source again with unchanged inputs keeps it where it is.
    evaluateBeam();
}

void Simulation::setCrossXPos(int pos) {
    // moveCrossXBar reports whether the bar moved; setting the position it already has runs no
    // change action and no redraw.
    if (m_beam.moveCrossXBar(pos)) crossXChanged();
}

void Simulation::setCrossYPos(int pos) {
    if (m_beam.moveCrossYBar(pos)) crossYChanged();
}

void Simulation::setAnglePos(int pos) {
    if (m_beam.moveAngleBar(pos)) angleChanged();
}

void Simulation::setEnergyPos(int pos) {
    m_beam.moveEnergyBar(pos);  // only the energy read-out follows
}

void Simulation::setSlit(int mm) {
    if (m_beam.moveSlit(mm)) slitChanged();
}

void Simulation::setSpread(int section) {
    if (m_beam.moveSpread(section)) spreadChanged();
}

void Simulation::setMinutes(int minutes) {
    m_beam.setMinutes(minutes);
}

void Simulation::setVisibility(int tenths) {
    if (m_beam.moveVisibility(tenths)) visibilityChanged();
}

void Simulation::refreshProfilesIfDoseShown() {
    // In set-up mode the profiles show no patient dose, so nothing is refreshed there.
    if (!m_beam.controls().setupMode) ++m_profileRevision;
}

void Simulation::crossXChanged() {
    m_beam.followCrossXBar();
    drawRoomView();
    refreshProfilesIfDoseShown();
}

void Simulation::crossYChanged() {
    m_beam.followCrossYBar();
    drawRoomView();
    refreshProfilesIfDoseShown();
}

void Simulation::angleChanged() {
    m_beam.followAngleBar();
}

void Simulation::crosshairReleased() {
    // In set-up mode the release recomputes the whole field; in patient-dose mode the dose stays
    // and only the profiles and read-outs are refreshed.
    if (m_beam.controls().setupMode)
        evaluateBeam();
    else
        ++m_profileRevision;
}

int Simulation::scrollCrossX(int newPos, bool endScroll) {
    // The bar may refuse the move; the caller gets the position it actually holds.
    newPos = m_beam.scrollCrossXBar(newPos);
    // The source is placed on every move of this bar: its ring placement follows the path.
    drawRoomView();
    if (endScroll) crosshairReleased();
    return newPos;
}

int Simulation::scrollCrossY(int newPos, bool endScroll) {
    newPos = m_beam.scrollCrossYBar(newPos);
    // Intermediate positions of the vertical bar neither redraw nor evaluate; only the release
    // does both.
    if (endScroll) {
        drawRoomView();
        crosshairReleased();
    }
    return newPos;
}

void Simulation::energyScrolled(bool endScroll) {
    // Every position passed while dragging is ignored; the proton curve and field are rebuilt
    // once, on release.
    if (!endScroll) return;
    m_beam.buildProtonCurve();
    evaluateBeam();
}

void Simulation::angleScrolled(bool endScroll) {
    if (!endScroll) return;
    drawRoomView();
    if (m_beam.controls().setupMode) evaluateBeam();
}

void Simulation::slitChanged() {
    m_beam.followSlit();
    evaluateBeam();
}

void Simulation::spreadChanged() {
    m_beam.followBeamKind();
    evaluateBeam();
}

void Simulation::visibilityChanged() {
    m_beam.followVisibility();
    drawRoomView();
}

void Simulation::slitReleased() {
    if (m_beam.controls().setupMode) evaluateBeam();
}

void Simulation::choosePlanningMode() {
    m_beam.setSetupMode(true);
    evaluateBeam();
}

void Simulation::choosePatientDoseMode() {
    m_beam.setSetupMode(false);
    showPatientDose();
}

// ---------------------------------------------------------------------------------------------
// Field and view

void Simulation::drawRoomView() {
    // Outside set-up mode the beam head is hidden instead of placed. Each call bumps the view
    // revision, whatever the mode.
    if (m_beam.controls().setupMode)
        m_beam.placeSourceIfShown();
    else
        m_beam.hideBeamHead();
    ++m_viewRevision;
}

void Simulation::computeDoseRateField() {
    // PaintGrid paints only cells above its threshold, so the map must be cleared first; otherwise
    // cells of the previous field would remain.
    ClearDoseMap(m_doseMap);
    m_beam.computeDoseRateField(m_filter.Regions());
    paintDoseMap();
}

void Simulation::paintDoseMap() {
    // scaleMin and scaleMax change only when the field has a positive cell; otherwise the legend
    // keeps the previous scale.
    PaintGrid(m_beam.DoseRate(), m_colourTable, m_doseMap, m_scaleMin, m_scaleMax);
    drawRoomView();
}

void Simulation::evaluateBeam() {
    // Set-up mode is forced whatever mode the caller was in, so any evaluation, including the one
    // at the start of an irradiation, shows the dose-rate field.
    m_beam.setSetupMode(true);
    m_legendCaption = TextId::DoseRateLegend;
    m_legendCaptionLeft = 3;
    // The field must belong to the beam as it is drawn now: after changes made in patient-dose
    // mode the source has not been placed yet.
    m_beam.placeSourceIfShown();
    computeDoseRateField();
    m_status = std::string(6, ' ') +
               m_texts.textOf(m_irradiation.IrradiationRunning() ? TextId::Irradiate : TextId::BeamHeading);
}

void Simulation::showPatientDose() {
    // Before any dose the legend would show the scale of the last dose-rate field: say so instead.
    const bool noDose = m_irradiation.noDoseYet();
    // Before any dose the caption reads "no dose yet" at offset 10; after one it reads "dose" at
    // offset 25.
    m_legendCaption = noDose ? TextId::NoDoseYetLegend : TextId::DoseLegend;
    m_legendCaptionLeft = noDose ? 10 : 25;
    ClearDoseMap(m_doseMap);
    PaintGrid(m_irradiation.PatientDose(), m_colourTable, m_doseMap, m_scaleMin, m_scaleMax);
    ++m_profileRevision;
    drawRoomView();
    m_status = m_texts.textOf(patientDoseStatus());
    // With set-up mode now off, these calls refresh the profiles and read-outs for the crosshair
    // position and redraw again.
    crossXChanged();
    crossYChanged();
}

void Simulation::renderView(Picture& view, Picture& legend) const {
    // A picture of the right size is reused; any other size is replaced by a new picture.
    if (view.width() != ViewGeometry::kViewWidth || view.height() != ViewGeometry::kViewHeight)
        view = Picture(ViewGeometry::kViewWidth, ViewGeometry::kViewHeight);
    if (legend.width() != kLegendWidth || legend.height() != kLegendHeight)
        legend = Picture(kLegendWidth, kLegendHeight);
    ComposeRoomView(view, m_filter.shownPatient(), m_doseMap, m_beam.Visibility());
    DrawLegendBar(legend, m_colourTable);
}

// ---------------------------------------------------------------------------------------------
// Irradiation

void Simulation::setLockStatus() {
    // The status is picked by precedence: a running irradiation, then set-up mode, then the
    // patient-dose status.
    if (m_irradiation.IrradiationRunning())
        m_status = std::string(5, ' ') + m_texts.textOf(TextId::Irradiate);
    else if (m_beam.controls().setupMode)
        m_status = std::string(7, ' ') + m_texts.textOf(TextId::BeamHeading);
    else
        m_status = std::string(2, ' ') + m_texts.textOf(patientDoseStatus());
}

bool Simulation::startIrradiation() {
    // When start refuses the preset minutes, the marks, status and field are left as they were.
    if (!m_irradiation.start(m_beam.controls().minutes)) return false;
    m_filter.clearMarks();  // removes the filter's marks before the field is frozen
    setLockStatus();
    // The field is evaluated before freeze: freezing first would capture the field of the previous
    // beam.
    evaluateBeam();
    m_irradiation.freeze(m_beam.DoseRate());
    return true;
}

void Simulation::countdownTick() {
    if (!m_irradiation.IrradiationRunning()) return;
    // The stop flag is read before the tick, so the tick ends the minute under way with its dose.
    // The run is cleared only afterwards.
    const bool stop = m_program.stopRequested();
    // The status line changes only when the tick reports a change of the irradiation state.
    if (m_irradiation.tick(m_juryMode, stop)) setLockStatus();
    if (stop) m_program.stopRun();
}

void Simulation::newPatientConfirmed() {
    // Statistics are evaluated over the cleared dose, then the beam is shown again in set-up mode.
    m_irradiation.clearDose();
    evaluate();
    evaluateBeam();
}

// ---------------------------------------------------------------------------------------------
// Programs

TProgramStep Simulation::currentStep() const {
    const ControlPositions& c = m_beam.controls();
    // The fields are listed in the member order of TProgramStep.
    return {c.beamList, c.crossXPos, c.crossYPos, c.anglePos, c.slit, c.protonEnergy, c.spread, c.minutes};
}

void Simulation::LoadStep(const TProgramStep& step) {
    // The set* calls below act only on controls that moved. The follow calls after them run
    // unconditionally, so the step's state applies even when a control already stood at its value.
    m_beam.selectBeamList(step.BeamType);
    m_beam.followBeamList();
    setCrossXPos(step.CrossXPos);
    setCrossYPos(step.CrossYPos);
    setAnglePos(step.AnglePos);
    setSlit(step.Slit);
    setEnergyPos(step.ProtonEnergy);
    setSpread(step.Spread);
    m_beam.followBeamKind();
    crossXChanged();
    crossYChanged();
    angleChanged();
    setMinutes(step.Minutes);
    // setSlit and setSpread may already have evaluated; this final evaluation makes the field
    // match every value of the step.
    evaluateBeam();
}

bool Simulation::beginProgramRun() {
    // An empty program starts no run and leaves the mode unchanged.
    if (m_program.ProgramSteps().empty()) return false;
    if (!m_beam.controls().setupMode) choosePlanningMode();  // checking "Planning" runs its click action
    m_program.startRun();
    return continueProgramRun();
}

bool Simulation::continueProgramRun() {
    // A step whose irradiation cannot start (for example with zero minutes) is skipped and the
    // next one is loaded. After the last step takeNextStep returns -1 and ends the run.
    while (m_program.runActive() && !m_irradiation.IrradiationRunning()) {
        const int next = m_program.takeNextStep();
        if (next < 0) break;
        LoadStep(next);
        m_irradiation.lock();
        if (startIrradiation()) return true;
    }
    // This is reached when no step started; a run ended by takeNextStep yields false.
    return m_program.runActive() && m_irradiation.IrradiationRunning();
}

void Simulation::runProgramHeadless() {
    if (!beginProgramRun()) return;
    while (m_program.runActive()) {
        while (m_irradiation.IrradiationRunning()) countdownTick();
        continueProgramRun();
    }
}

bool Simulation::addStep() {
    // A step with zero minutes would never start an irradiation, so it is refused.
    if (m_beam.controls().minutes == 0) return false;
    m_program.add(currentStep());
    return true;
}

bool Simulation::modifyStep(int index) {
    return m_program.modify(index, currentStep());
}

void Simulation::evaluate() {
    m_evaluation.evaluate(m_irradiation.PatientDose(), m_filter.Regions());
}

void Simulation::startOver(const Simulation& started, std::vector<TProgramStep> steps) {
    // The texts and jury flag are saved before the whole-object assignment overwrites them, and
    // restored right after it.
    TextTable chosenTexts = m_texts;
    const bool jury = m_juryMode;
    *this = started;
    m_texts = std::move(chosenTexts);
    m_juryMode = jury;
    // The new program replaces the one copied from `started`, which also stops any run copied with
    // it.
    replaceProgram(std::move(steps));
}

std::optional<FilterError> Simulation::validateFilter(std::array<FilterRowCells, 5>& cells) {
    return m_filter.validate(cells);
}

int Simulation::showFilter() {
    // The patient dose decides which pixels are whitened; the count is returned after the view
    // redraw is requested.
    const int marked = m_filter.mark(m_irradiation.PatientDose());
    drawRoomView();
    return marked;
}

void Simulation::clearFilterMarks() {
    m_filter.clearMarks();
    drawRoomView();
}

}  // namespace beamlab
