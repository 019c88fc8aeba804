#pragma once
#include <string>

#include "core/display/RoomView.h"
#include "core/physics/Contour.h"
#include "core/physics/DoseCurves.h"
#include "core/physics/DoseField.h"
#include "core/physics/DoseFieldEngine.h"
#include "core/physics/DoseGrid.h"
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

/// Where the crosshair stands in the view for a bar position: the bars' middle is the room's centre.
inline int CrossXOfBar(int crossXPos) {
    return ViewGeometry::kCentreX + crossXPos - ViewGeometry::kCrossReach;
}
inline int CrossYOfBar(int crossYPos) {
    return ViewGeometry::kCentreY - (ViewGeometry::kCrossReach - crossYPos);
}

// The read-outs of control positions, shared by the beam controls and the program grid.
std::string CrossXText(int crossXPos, double pixelSize);  ///< crosshair x, cm
std::string CrossYText(int crossYPos, double pixelSize);  ///< crosshair y, cm (up is positive)
std::string AngleText(int anglePos);                      ///< the angle as the user reads it, degrees
std::string SpreadText(int spread);                       ///< energy spread, %

/// The beam as the controls set it up: the control positions, the geometry that follows them, the
/// source's placement on its ring (which keeps history: each placement starts from the last
/// `SourceDistance`) and the dose-rate field of that beam. Only `Simulation` changes it, in the
/// order the window's change actions run.
class BeamSetup {
public:
    const ControlPositions& controls() const { return m_controls; }

    double PixelSizeX() const { return m_pixelSizeX; }
    double PixelSizeY() const { return m_pixelSizeY; }
    int ViewCentreX() const { return m_viewCentreX; }
    int ViewCentreY() const { return m_viewCentreY; }
    int CrossX() const { return m_crossX; }
    int CrossY() const { return m_crossY; }
    int BeamAngle() const { return m_beamAngle; }
    double BeamAngleRad() const { return m_beamAngleRad; }
    double SourceDistance() const { return m_sourceDistance; }
    IntPoint SourcePos() const { return m_sourcePos; }
    IntPoint PatientOrigin() const { return m_patientOrigin; }
    int SlitWidth() const { return m_slitWidth; }
    int CollimatorDistance() const { return m_collimatorDistance; }
    double BeamHalfAngle() const { return m_beamHalfAngle; }
    double Visibility() const { return m_visibility; }
    int BeamKind() const { return m_beamKind; }
    int EnergySpread() const { return m_energySpread; }
    double DoseRateScale() const { return m_doseRateScale; }
    const Contour& contour() const { return m_contour; }
    bool contourBuilt() const { return m_contourBuilt; }
    const DepthDoseCurves& curves() const { return m_curves; }
    const DoseGrid& DoseRate() const { return m_doseRate; }
    bool beamHeadShown() const { return m_beamHeadShown; }

    /// The inputs of a field evaluation as the beam stands, over the untouched region picture.
    FieldInputs fieldInputs(const Picture& regions) const;
    BeamHead beamHead() const;
    /// The read-outs of the controls as they stand.
    std::string crossXText() const { return CrossXText(m_controls.crossXPos, m_pixelSizeX); }
    std::string crossYText() const { return CrossYText(m_controls.crossYPos, m_pixelSizeY); }
    std::string angleText() const { return AngleText(m_controls.anglePos); }
    std::string visibilityText() const;
    std::string energyText() const { return std::to_string(m_controls.protonEnergy); }
    std::string spreadText() const { return SpreadText(m_controls.spread); }

    // --- control positions; each returns whether the control moved -----------------------
    void selectBeamList(int index) { m_controls.beamList = index; }
    bool moveCrossXBar(int pos) { return move(m_controls.crossXPos, pos); }
    bool moveCrossYBar(int pos) { return move(m_controls.crossYPos, pos); }
    bool moveAngleBar(int pos) { return move(m_controls.anglePos, pos); }
    bool moveEnergyBar(int pos) { return move(m_controls.protonEnergy, pos); }
    bool moveSlit(int mm) { return move(m_controls.slit, mm); }
    bool moveSpread(int section) { return move(m_controls.spread, section); }
    bool moveVisibility(int tenths) { return move(m_controls.visibility, tenths); }
    void setMinutes(int minutes) { m_controls.minutes = minutes; }
    void setSetupMode(bool setup) { m_controls.setupMode = setup; }

    // --- the geometry following the controls ---------------------------------------------
    void followCrossXBar() { m_crossX = CrossXOfBar(m_controls.crossXPos); }
    void followCrossYBar() { m_crossY = CrossYOfBar(m_controls.crossYPos); }
    void followAngleBar();
    void followSlit();
    void followVisibility() { m_visibility = m_controls.visibility / 10.0; }
    /// The beam kind follows the list; the spread of the proton curve follows its control.
    void followBeamList() { m_beamKind = m_controls.beamList; }
    void followSpread() { m_energySpread = m_controls.spread; }
    /// Kind and spread follow their controls; a proton beam shows its panel and gets the curve of
    /// the energy bar and spread.
    void followBeamKind() {
        followBeamList();
        followSpread();
        m_controls.protonPanel = m_beamKind == kProton;
        if (m_controls.protonPanel) buildProtonCurve();
    }
    /// A user's scroll of a crosshair bar: the crosshair follows unless it would leave its reach;
    /// returns the position the bar takes.
    int scrollCrossXBar(int newPos);
    int scrollCrossYBar(int newPos);
    /// The proton curve of the energy bar and the current spread.
    void buildProtonCurve() { m_curves.BuildProtonCurve(m_controls.protonEnergy, m_energySpread); }
    void loadProtonTable() { m_curves.LoadBuiltInProtonTable(); }
    /// Traces the body outline once; later calls keep the first outline.
    void buildContourOnce(const Picture& patient);
    /// In set-up mode the beam head is shown while the crosshair is inside the inner ring, and the
    /// source is placed for it; in patient-dose mode it is hidden.
    void placeSourceIfShown();
    void hideBeamHead() { m_beamHeadShown = false; }
    /// Evaluates the dose-rate field of the beam as it stands.
    void computeDoseRateField(const Picture& regions);

private:
    static bool move(int& control, int pos) {
        if (pos == control) return false;
        control = pos;
        return true;
    }
    bool withinCrossReach(int x, int y) const;

    ControlPositions m_controls;
    double m_pixelSizeX = 0.08;
    double m_pixelSizeY = 0.08;
    int m_viewCentreX = ViewGeometry::kCentreX;  // the room's centre; the crosshair's reach is measured from it
    int m_viewCentreY = ViewGeometry::kCentreY;
    int m_crossX = ViewGeometry::kCentreX;
    int m_crossY = ViewGeometry::kCentreY;
    int m_beamAngle = 0;
    double m_beamAngleRad = 0;
    double m_sourceDistance = 300.0;
    IntPoint m_sourcePos;
    IntPoint m_patientOrigin = ViewGeometry::kPatientOrigin;
    int m_slitWidth = 8;
    int m_collimatorDistance = 100;
    double m_beamHalfAngle = 0;
    double m_visibility = 0;
    int m_beamKind = kPhoton6MV;
    int m_energySpread = 0;
    double m_doseRateScale = 0.05;
    Contour m_contour;
    bool m_contourBuilt = false;
    DepthDoseCurves m_curves;
    DoseGrid m_doseRate;
    bool m_beamHeadShown = false;
    DoseFieldEngine m_fieldEngine;  ///< workspace of the field evaluation, kept between evaluations
};

}  // namespace beamlab
