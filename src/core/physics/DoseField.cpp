/*
 * Gives a patient pixel a dose rate of 0 when it is classed outside or lies outside the beam fan.
 * Otherwise the rate comes from the contour depth along the line to the source, converted to cm
 * and passed through the beam's depth-dose curve. The grid version applies this to every pixel
 * where the picture and grid overlap.
 */
#include "core/physics/DoseField.h"

#include <cmath>

#include "core/physics/TissueClasses.h"

namespace beamlab {

double ScaledDepthDose(const FieldInputs& in, double z) {
    if (const PhotonSet* photons = PhotonSetOfBeam(in.beamKind)) return PhotonDepthDose(*photons, z) * in.doseRateScale;
    if (in.beamKind == kProton) return in.curves->ProtonDepthDose(z) * 5 * in.doseRateScale;
    return 0.0;
}

double DoseRateAt(const FieldInputs& in, const std::uint8_t* row, int i, int j) {
    const std::uint8_t* px = row + 3 * i;
    if (IsOutsideForDose(px[2], px[1], px[0])) return 0.0;
    const int dx = in.sourcePos.x - (in.patientOrigin.x + i);
    const int dy = in.sourcePos.y - (in.patientOrigin.y + j);
    const double h = std::sqrt(double(dx) * dx + double(dy) * dy);
    // acos gives 0..π, and negating it when the source lies lower in the picture spreads φ over
    // (−π, π] with y counted upward.
    double phi = std::acos(dx / h);
    if (-dy / h < 0) phi = -phi;
    if (!InsideFan(in.beamAngleRad, in.beamHalfAngle, phi)) return 0.0;
    // The contour is in patient pixels, so the source is shifted by patientOrigin, and pixelSizeX
    // turns the pixel depth into cm.
    const IntPoint source{in.sourcePos.x - in.patientOrigin.x, in.sourcePos.y - in.patientOrigin.y};
    const double z = DepthAlongRay(*in.contour, {i, j}, source) * in.pixelSizeX;
    return ScaledDepthDose(in, z);
}

void ComputeDoseRateFieldLiteral(const FieldInputs& in, DoseGrid& doseRate) {
    // Cells beyond the picture and grid overlap stay zero.
    ClearDoseArray(doseRate);
    const int height = std::min(in.patient->height(), DoseGrid::kHeight);
    const int width = std::min(in.patient->width(), DoseGrid::kWidth);
    for (int j = 0; j < height; ++j) {
        const std::uint8_t* row = in.patient->row(j);
        for (int i = 0; i < width; ++i) doseRate.at(i, j) = DoseRateAt(in, row, i, j);
    }
}

}  // namespace beamlab
