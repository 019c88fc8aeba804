#include "core/app/Simulation.h"

#include <algorithm>
#include <stdexcept>

#include "core/physics/DoseFieldFast.h"
#include "core/util/NumberFormat.h"

namespace beamlab {

Simulation::Simulation(const Picture& patient)
    : Image2(patient), Regions(patient), DoseMap(kPatientWidth, kPatientHeight) {
    if (patient.width() != kPatientWidth || patient.height() != kPatientHeight)
        throw std::invalid_argument("the patient picture must be 462 x 461 pixels");
    // The window's creation handler, in its order.
    controls.beamList = 0;
    ClearDoseArray(DoseRate);
    ClearDoseArray(PatientDose);
    ClearDoseArray(AppliedDoseRate);
    ClearDoseMap(DoseMap);
    drawRoomView();
    scrollBar1Change();
    scrollBar2Change();
    scrollBar4Change();
    for (FilterCondition& f : FilterConditions) f = {FilterOp::None, 0.0};
    // The slit and visibility controls apply their start values before any dose is computed;
    // the outline does not exist yet, so no field is evaluated here.
    SlitWidth = controls.slit;
    BeamHalfAngle = double(SlitWidth) / (2 * CollimatorDistance);
    edit4Change();
}

void Simulation::activate() {
    curves.LoadBuiltInProtonTable();
    if (m_firstActivation) {
        colourTable.load(builtInColourTable());
        m_firstActivation = false;
    }
}

void Simulation::timer1Tick() {
    // The outline is traced once, from the picture as it is at start-up: marks of the dose filter
    // must never become part of the body edge.
    if (!contourBuilt) {
        contour = BuildContour(Image2);
        contourBuilt = true;
    }
    button1Click();
}

void Simulation::startUpHeadless(int languageIndex) {
    texts.choose(languageIndex);
    activate();
    controls.beamList = 0;  // the identification selects the first beam kind
    timer1Tick();
}

// ---------------------------------------------------------------------------------------------
// Beam set-up

void Simulation::listBox1Click(int index) {
    controls.beamList = index;
    BeamKind = index;
    EnergySpread = controls.spread;
    // A proton beam is evaluated twice: the source placement has history, so the order is kept.
    if (followBeamKind()) button1Click();
    button1Click();
}

bool Simulation::followBeamKind() {
    const bool proton = controls.beamList == kProton;
    controls.protonPanel = proton;
    if (proton) curves.BuildProtonCurve(controls.protonEnergy, EnergySpread);
    return proton;
}

void Simulation::setCrossXPos(int pos) {
    if (pos == controls.crossXPos) return;
    controls.crossXPos = pos;
    scrollBar1Change();
}

void Simulation::setCrossYPos(int pos) {
    if (pos == controls.crossYPos) return;
    controls.crossYPos = pos;
    scrollBar2Change();
}

void Simulation::setAnglePos(int pos) {
    if (pos == controls.anglePos) return;
    controls.anglePos = pos;
    scrollBar4Change();
}

void Simulation::setEnergyPos(int pos) {
    if (pos == controls.protonEnergy) return;
    controls.protonEnergy = pos;
    scrollBar3Change();
}

void Simulation::setSlit(int mm) {
    if (mm == controls.slit) return;
    controls.slit = mm;
    edit6Change();
}

void Simulation::setSpread(int section) {
    if (section == controls.spread) return;
    controls.spread = section;
    edit11Change();
}

void Simulation::setMinutes(int minutes) {
    controls.minutes = minutes;
}

void Simulation::setVisibility(int tenths) {
    if (tenths == controls.visibility) return;
    controls.visibility = tenths;
    edit4Change();
}

void Simulation::scrollBar1Change() {
    CrossX = ViewCentreX + controls.crossXPos - ViewGeometry::kCrossReach;
    drawRoomView();
    if (!controls.setupMode) ++m_profileRevision;  // read-outs follow the crosshair
}

void Simulation::scrollBar2Change() {
    CrossY = ViewCentreY - (ViewGeometry::kCrossReach - controls.crossYPos);
    drawRoomView();
    if (!controls.setupMode) ++m_profileRevision;
}

void Simulation::scrollBar3Change() {}  // only the energy read-out follows (edit10Text)

void Simulation::scrollBar4Change() {
    BeamAngle = -controls.anglePos;
    BeamAngleRad = BeamAngle / kDegreesPerRadian;
}

int Simulation::scrollBar1Scroll(int newPos, bool endScroll) {
    const int x = ViewGeometry::kTabWidth / 2 + newPos - ViewGeometry::kCrossReach;
    const int dx = x - ViewCentreX, dy = CrossY - ViewCentreY;
    if (dx * dx + dy * dy > ViewGeometry::kCrossReach * ViewGeometry::kCrossReach)
        newPos = controls.crossXPos;
    else
        CrossX = x;
    drawRoomView();
    if (endScroll) {
        drawRoomView();
        if (controls.setupMode)
            button1Click();
        else
            ++m_profileRevision;
    }
    return newPos;
}

int Simulation::scrollBar2Scroll(int newPos, bool endScroll) {
    const int y = ViewGeometry::kTabHeight / 2 + newPos - ViewGeometry::kCrossReach;
    const int dx = CrossX - ViewCentreX, dy = y - ViewCentreY;
    if (dx * dx + dy * dy > ViewGeometry::kCrossReach * ViewGeometry::kCrossReach)
        newPos = controls.crossYPos;
    else
        CrossY = y;
    if (endScroll) {
        drawRoomView();
        if (controls.setupMode)
            button1Click();
        else
            ++m_profileRevision;
    }
    return newPos;
}

void Simulation::scrollBar3Scroll(bool endScroll) {
    if (!endScroll) return;
    curves.BuildProtonCurve(controls.protonEnergy, EnergySpread);
    button1Click();
}

void Simulation::scrollBar4Scroll(bool endScroll) {
    if (!endScroll) return;
    drawRoomView();
    if (controls.setupMode) button1Click();
}

void Simulation::edit6Change() {
    SlitWidth = controls.slit;
    BeamHalfAngle = double(SlitWidth) / (2 * CollimatorDistance);
    button1Click();
}

void Simulation::edit11Change() {
    BeamKind = controls.beamList;
    EnergySpread = controls.spread;
    if (followBeamKind()) button1Click();  // twice for protons, as in listBox1Click
    button1Click();
}

void Simulation::edit4Change() {
    Visibility = controls.visibility / 10.0;
    drawRoomView();
}

void Simulation::upDown2MouseUp() {
    if (controls.setupMode) button1Click();
}

void Simulation::radioButton1Click() {
    controls.setupMode = true;
    button1Click();
}

void Simulation::radioButton2Click() {
    controls.setupMode = false;
    button2Click();
}

// ---------------------------------------------------------------------------------------------
// Field and view

FieldInputs Simulation::fieldInputs() const {
    FieldInputs in;
    // The tissue comes from the unmarked picture: the filter's white marks are for the eye only
    // and must not read as outside the body.
    in.patient = &Regions;
    in.contour = &contour;
    in.curves = &curves;
    in.sourcePos = SourcePos;
    in.patientOrigin = PatientOrigin;
    in.beamAngleRad = BeamAngleRad;
    in.beamHalfAngle = BeamHalfAngle;
    in.pixelSizeX = PixelSizeX;
    in.beamKind = BeamKind;
    in.doseRateScale = DoseRateScale;
    return in;
}

void Simulation::placeSourceIfShown() {
    const int dx = CrossX - ViewCentreX, dy = CrossY - ViewCentreY;
    m_beamHeadShown = dx * dx + dy * dy < ViewGeometry::kInnerRing2;
    if (m_beamHeadShown) SourcePos = PlaceSource(SourceDistance, CrossX, CrossY, BeamAngle);
}

void Simulation::drawRoomView() {
    if (controls.setupMode)
        placeSourceIfShown();
    else
        m_beamHeadShown = false;
    ++m_viewRevision;
}

void Simulation::computeDoseRateField() {
    ClearDoseMap(DoseMap);
    ComputeDoseRateField(fieldInputs(), DoseRate, m_fieldEngine);
    paintDoseMap();
}

void Simulation::paintDoseMap() {
    PaintGrid(DoseRate, colourTable, DoseMap, ScaleMin, ScaleMax);
    drawRoomView();
}

void Simulation::button1Click() {
    controls.setupMode = true;
    m_legendCaption = TextId::DoseRateLegend;
    m_legendCaptionLeft = 3;
    // The field must belong to the beam as it is drawn now: after changes made in patient-dose
    // mode the source has not been placed yet.
    placeSourceIfShown();
    computeDoseRateField();
    m_status = std::string(6, ' ') + texts.textOf(IrradiationRunning ? TextId::Irradiate : TextId::BeamHeading);
}

void Simulation::button2Click() {
    // Before any dose the legend would show the scale of the last dose-rate field: say so instead.
    const std::vector<double>& dose = PatientDose.cells();
    const bool noDose = std::all_of(dose.begin(), dose.end(), [](double d) { return d == 0; });
    m_legendCaption = noDose ? TextId::NoDoseYetLegend : TextId::DoseLegend;
    m_legendCaptionLeft = noDose ? 10 : 25;
    ClearDoseMap(DoseMap);
    PaintGrid(PatientDose, colourTable, DoseMap, ScaleMin, ScaleMax);
    ++m_profileRevision;
    drawRoomView();
    m_status = texts.textOf(patientDoseStatus());
    scrollBar1Change();
    scrollBar2Change();
}

void Simulation::renderView(Picture& view, Picture& legend) const {
    if (view.width() != ViewGeometry::kViewWidth || view.height() != ViewGeometry::kViewHeight)
        view = Picture(ViewGeometry::kViewWidth, ViewGeometry::kViewHeight);
    if (legend.width() != kLegendWidth || legend.height() != kLegendHeight)
        legend = Picture(kLegendWidth, kLegendHeight);
    ComposeRoomView(view, Image2, DoseMap, Visibility);
    DrawLegendBar(legend, colourTable);
}

BeamHead Simulation::beamHead() const {
    return BeamHeadGeometry(SourcePos, CrossX, CrossY, SlitWidth, CollimatorDistance);
}

std::string Simulation::edit1Text() const {
    return formatGeneral((controls.crossXPos - ViewGeometry::kCrossReach) * PixelSizeX);
}
std::string Simulation::edit2Text() const {
    return formatGeneral((ViewGeometry::kCrossReach - controls.crossYPos) * PixelSizeY);
}
std::string Simulation::edit3Text() const {
    return std::to_string(BeamAngle - 90);
}
std::string Simulation::edit5Text() const {
    return formatGeneral(controls.visibility / 10.0);
}
std::string Simulation::edit12Text() const {
    return formatGeneral(controls.spread * 0.5);
}

// ---------------------------------------------------------------------------------------------
// Irradiation

void Simulation::setLockStatus() {
    if (IrradiationRunning)
        m_status = std::string(5, ' ') + texts.textOf(TextId::Irradiate);
    else if (controls.setupMode)
        m_status = std::string(7, ' ') + texts.textOf(TextId::BeamHeading);
    else
        m_status = std::string(2, ' ') + texts.textOf(patientDoseStatus());
}

bool Simulation::bitBtn1Click() {
    m_timeLeft = controls.minutes;
    if (m_timeLeft == 0) {
        IrradiationRunning = false;
        return false;
    }
    IrradiationRunning = true;
    Image2 = Regions;  // removes the filter's marks before the field is frozen
    setLockStatus();
    button1Click();
    ClearDoseArray(AppliedDoseRate);
    AppliedDoseRate = DoseRate;
    return true;
}

void Simulation::timer2Tick() {
    if (!IrradiationRunning) return;
    const int a = m_timeLeft;
    const bool stop = m_stopRequested;
    if (a <= 1 || JuryMode || stop) {
        IrradiationRunning = false;
        setLockStatus();
    }
    m_timeLeft = a - 1;
    AddDose(JuryMode ? a : 1);
    if (stop) {
        m_stopRequested = false;
        m_runActive = false;
    }
}

void Simulation::AddDose(double m) {
    std::vector<double>& dose = PatientDose.cells();
    const std::vector<double>& rate = AppliedDoseRate.cells();
    for (std::size_t k = 0; k < dose.size(); ++k) dose[k] = m * rate[k] + dose[k];
}

void Simulation::newPatientConfirmed() {
    ClearDoseArray(PatientDose);
    evaluate();
    button1Click();
}

// ---------------------------------------------------------------------------------------------
// Programs

TProgramStep Simulation::currentStep() const {
    return {controls.beamList, controls.crossXPos,    controls.crossYPos, controls.anglePos,
            controls.slit,     controls.protonEnergy, controls.spread,    controls.minutes};
}

void Simulation::LoadStep(const TProgramStep& step) {
    controls.beamList = step.BeamType;
    BeamKind = controls.beamList;
    setCrossXPos(step.CrossXPos);
    setCrossYPos(step.CrossYPos);
    setAnglePos(step.AnglePos);
    setSlit(step.Slit);
    setEnergyPos(step.ProtonEnergy);
    setSpread(step.Spread);
    EnergySpread = controls.spread;
    followBeamKind();
    scrollBar1Change();
    scrollBar2Change();
    scrollBar4Change();
    setMinutes(step.Minutes);
    button1Click();
}

bool Simulation::beginProgramRun() {
    if (ProgramSteps.empty()) return false;
    if (!controls.setupMode) radioButton1Click();  // checking "Planning" runs its click action
    m_runActive = true;
    m_stopRequested = false;
    m_runNext = 0;
    m_runCount = ProgramSteps.size();
    return continueProgramRun();
}

bool Simulation::startNextRunStep() {
    LoadStep(int(m_runNext));
    ++m_runNext;
    IrradiationRunning = true;
    return bitBtn1Click();
}

bool Simulation::continueProgramRun() {
    while (m_runActive && !IrradiationRunning) {
        if (m_runNext >= m_runCount || m_runNext >= ProgramSteps.size()) {
            m_runActive = false;
            break;
        }
        if (startNextRunStep()) return true;
    }
    return m_runActive && IrradiationRunning;
}

void Simulation::runProgramHeadless() {
    if (!beginProgramRun()) return;
    while (m_runActive) {
        while (IrradiationRunning) timer2Tick();
        continueProgramRun();
    }
}

void Simulation::replaceProgram(std::vector<TProgramStep> steps) {
    ProgramSteps = std::move(steps);
    m_runActive = false;
    m_stopRequested = false;
}

bool Simulation::addStep() {
    if (controls.minutes == 0) return false;
    ProgramSteps.push_back(currentStep());
    return true;
}

bool Simulation::modifyStep(int index) {
    if (index < 0 || index >= int(ProgramSteps.size())) return false;
    ProgramSteps[std::size_t(index)] = currentStep();
    return true;
}

bool Simulation::deleteStep(int index) {
    if (index < 0 || index >= int(ProgramSteps.size())) return false;
    ProgramSteps.erase(ProgramSteps.begin() + index);
    return true;
}

void Simulation::evaluate() {
    RegionEvaluation = EvaluateDose(PatientDose, Regions);
    RegionVerdicts = JudgeDose(PatientDose, Regions, DoseCriteria);
    RegionEvaluationDone = true;
}

void Simulation::startOver(const Simulation& started, std::vector<TProgramStep> steps) {
    TextTable chosenTexts = texts;
    const bool jury = JuryMode;
    *this = started;
    texts = std::move(chosenTexts);
    JuryMode = jury;
    replaceProgram(std::move(steps));
}

std::optional<FilterError> Simulation::validateFilter(std::array<FilterRowCells, 5>& cells) {
    return ValidateFilter(cells, FilterConditions);
}

int Simulation::showFilter() {
    const int marked = MarkFilteredPixels(PatientDose, Regions, FilterConditions, Image2);
    drawRoomView();
    return marked;
}

void Simulation::clearFilterMarks() {
    Image2 = Regions;
    drawRoomView();
}

}  // namespace beamlab
