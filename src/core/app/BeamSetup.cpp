/*
 * Turns beam control positions into read-outs and geometry. Free functions format the crosshair,
 * angle and spread values, and BeamSetup's follow methods derive the beam angle, the slit
 * half-angle and the crosshair moves from its controls. fieldInputs bundles the state that a
 * dose-rate field evaluation needs, and computeDoseRateField runs that evaluation into the member
 * grid.
 */
#include "core/app/BeamSetup.h"

#include "core/physics/DoseFieldFast.h"
#include "core/util/NumberFormat.h"

namespace beamlab {

// Bar positions are centred on kCrossReach. With 225 and 0.08 cm pixels, x position 350 reads 10,
// and y position 100 also reads 10 because the y bar counts from the top.
std::string CrossXText(int crossXPos, double pixelSize) {
    return formatGeneral((crossXPos - ViewGeometry::kCrossReach) * pixelSize);
}
std::string CrossYText(int crossYPos, double pixelSize) {
    return formatGeneral((ViewGeometry::kCrossReach - crossYPos) * pixelSize);
}
std::string AngleText(int anglePos) {
    return std::to_string(-anglePos - 90);  // the bar runs against the beam angle; 0° points down
}
// Each step is half a percent, so spread 2 reads 1.
std::string SpreadText(int spread) {
    return formatGeneral(spread * 0.5);
}

std::string BeamSetup::visibilityText() const {
    return formatGeneral(m_controls.visibility / 10.0);
}

// The result points into this object and into regions, so it is valid only while both exist and
// stay unchanged.
FieldInputs BeamSetup::fieldInputs(const Picture& regions) const {
    FieldInputs in;
    // The tissue comes from the unmarked picture: the filter's white marks are for the eye only
    // and must not read as outside the body.
    in.patient = &regions;
    in.contour = &m_contour;
    in.curves = &m_curves;
    in.sourcePos = m_sourcePos;
    in.patientOrigin = m_patientOrigin;
    in.beamAngleRad = m_beamAngleRad;
    in.beamHalfAngle = m_beamHalfAngle;
    in.pixelSizeX = m_pixelSizeX;
    in.beamKind = m_beamKind;
    in.doseRateScale = m_doseRateScale;
    return in;
}

BeamHead BeamSetup::beamHead() const {
    return BeamHeadGeometry(m_sourcePos, m_crossX, m_crossY, m_slitWidth, m_collimatorDistance);
}

void BeamSetup::followAngleBar() {
    m_beamAngle = -m_controls.anglePos;
    m_beamAngleRad = m_beamAngle / kDegreesPerRadian;
}

void BeamSetup::followSlit() {
    m_slitWidth = m_controls.slit;
    // The half-angle is half the slit over the collimator distance; for example, 5 / (2 × 100) =
    // 0.025.
    m_beamHalfAngle = double(m_slitWidth) / (2 * m_collimatorDistance);
}

bool BeamSetup::withinCrossReach(int x, int y) const {
    const int dx = x - m_viewCentreX, dy = y - m_viewCentreY;
    return dx * dx + dy * dy <= ViewGeometry::kCrossReach * ViewGeometry::kCrossReach;
}

// The crosshair moves only if the new point stays within kCrossReach of the room centre, checked
// against the other axis as it stands. A refused scroll returns the old bar position.
int BeamSetup::scrollCrossXBar(int newPos) {
    const int x = ViewGeometry::kTabWidth / 2 + newPos - ViewGeometry::kCrossReach;
    if (!withinCrossReach(x, m_crossY)) return m_controls.crossXPos;
    m_crossX = x;
    return newPos;
}

int BeamSetup::scrollCrossYBar(int newPos) {
    const int y = ViewGeometry::kTabHeight / 2 + newPos - ViewGeometry::kCrossReach;
    if (!withinCrossReach(m_crossX, y)) return m_controls.crossYPos;
    m_crossY = y;
    return newPos;
}

void BeamSetup::buildContourOnce(const Picture& patient) {
    if (m_contourBuilt) return;
    m_contour = BuildContour(patient);
    m_contourBuilt = true;
}

void BeamSetup::placeSourceIfShown() {
    const int dx = m_crossX - m_viewCentreX, dy = m_crossY - m_viewCentreY;
    // The head is shown only when the squared distance is strictly below kInnerRing2; while it is
    // hidden, the source keeps its last position.
    m_beamHeadShown = dx * dx + dy * dy < ViewGeometry::kInnerRing2;
    if (m_beamHeadShown) m_sourcePos = PlaceSource(m_sourceDistance, m_crossX, m_crossY, m_beamAngle);
}

void BeamSetup::computeDoseRateField(const Picture& regions) {
    ComputeDoseRateField(fieldInputs(regions), m_doseRate, m_fieldEngine);
}

}  // namespace beamlab
