#pragma once
#include <cstdint>

#include "core/physics/Contour.h"
#include "core/physics/DoseCurves.h"
#include "core/physics/DoseGrid.h"
#include "core/util/Picture.h"

namespace beamlab {

enum BeamKind : int { kPhoton6MV = 0, kPhoton15MV = 1, kProton = 2 };

inline constexpr double kTwoPi = 6.283185307179586;

/// Everything one dose-rate evaluation reads.
struct FieldInputs {
    const Picture* patient = nullptr;  ///< working patient picture (462 × 461)
    const Contour* contour = nullptr;
    const DepthDoseCurves* curves = nullptr;
    IntPoint sourcePos;        ///< view-picture px
    IntPoint patientOrigin;    ///< view-picture px
    double beamAngleRad = 0;   ///< direction aim point → source, radians CCW, y up
    double beamHalfAngle = 0;  ///< radians
    double pixelSizeX = 0.08;  ///< cm
    int beamKind = kPhoton6MV;
    double doseRateScale = 0.05;  ///< Gy/min per unit of relative depth dose
};

/// Dose rate at pixel (i, j), Gy/min; `row` is row j of the patient picture (blue, green, red bytes).
double DoseRateAt(const FieldInputs& in, const std::uint8_t* row, int i, int j);

/// The photon coefficients of an X-ray beam kind, nullptr for protons and unknown kinds.
inline const PhotonSet* PhotonSetOfBeam(int beamKind) {
    return beamKind == kPhoton6MV ? &Photon6MV : beamKind == kPhoton15MV ? &Photon15MV : nullptr;
}

/// The beam's depth-dose value for a depth in cm, already scaled to Gy/min.
double ScaledDepthDose(const FieldInputs& in, double depthCm);

/// True when the direction φ from a pixel to the source lies inside the fan (edge included).
inline bool InsideFan(double beamAngleRad, double halfAngle, double phi) {
    const double g = beamAngleRad - phi;
    return !(std::abs(g) > halfAngle && std::abs(g + kTwoPi) > halfAngle && std::abs(g - kTwoPi) > halfAngle);
}

/// The literal evaluation: every pixel, every contour edge in order. The reference for the fast one.
void ComputeDoseRateFieldLiteral(const FieldInputs& in, DoseGrid& doseRate);

}  // namespace beamlab
