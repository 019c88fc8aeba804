/*
 * Computes the treatment-room view's geometry and its raster base. SourceAt places the beam source
 * along the beam angle from the aim point, PlaceSource moves it in 2 px steps toward the ring
 * around the room centre, and BeamHeadGeometry derives the head's outline from a source point, the
 * slit and the collimator distance. ComposeRoomView layers the patient and the dose map. Aim
 * points arrive in tab coordinates and are shifted by kLeft and kTop into view-picture
 * coordinates.
 */
#include "core/display/RoomView.h"

#include <cmath>
#include <numbers>

#include "core/util/Rounding.h"

namespace beamlab {

IntPoint SourceAt(double d, int crossX, int crossY, int beamAngleDeg) {
    const double theta = beamAngleDeg * std::numbers::pi / 180;
    // y is subtracted because picture rows grow downward; e.g. angle 0, d = 100, aim (471, 388):
    // kLeft = kTop = 5, giving (566, 383).
    return {roundHalfEven(d * std::cos(theta)) + crossX - ViewGeometry::kLeft,
            crossY - roundHalfEven(d * std::sin(theta)) - ViewGeometry::kTop};
}

IntPoint PlaceSource(double& d, int crossX, int crossY, int beamAngleDeg) {
    // The ring is measured from the room centre's numbers taken as view-picture coordinates.
    auto r2 = [](IntPoint s) {
        const int dx = s.x - ViewGeometry::kCentreX, dy = s.y - ViewGeometry::kCentreY;
        return dx * dx + dy * dy;
    };
    IntPoint s = SourceAt(d, crossX, crossY, beamAngleDeg);
    // Only one direction is tried per call: inside 350 px the head moves out, otherwise it moves
    // in while beyond 355 px, and a point between the rings returns with d unchanged.
    if (r2(s) < ViewGeometry::kInnerRing2) {
        do {
            d += 2;
            s = SourceAt(d, crossX, crossY, beamAngleDeg);
        } while (r2(s) < ViewGeometry::kInnerRing2);
    } else {
        while (r2(s) > ViewGeometry::kOuterRing2) {
            d -= 2;
            s = SourceAt(d, crossX, crossY, beamAngleDeg);
        }
    }
    return s;
}

BeamHead BeamHeadGeometry(IntPoint S, int crossX, int crossY, int slitWidth, int collimatorDistance) {
    const double dx = S.x - crossX, dy = S.y - crossY;
    const double r = std::sqrt(dx * dx + dy * dy);
    // u points from (crossX, crossY) to S, or is (1, 0) when they coincide; n is u turned a
    // quarter turn.
    const double ux = r > 0 ? dx / r : 1, uy = r > 0 ? dy / r : 0;
    const double nx = uy, ny = -ux;
    auto pt = [](double x, double y) { return IntPoint{roundHalfEven(x), roundHalfEven(y)}; };
    BeamHead h;
    h.S = S;
    h.P1 = pt(S.x + 25 * nx, S.y + 25 * ny);
    h.P2 = pt(S.x - 25 * nx, S.y - 25 * ny);
    const double g = collimatorDistance;
    h.Q1 = pt(h.P1.x - g * ux, h.P1.y - g * uy);
    h.Q2 = pt(h.P2.x - g * ux, h.P2.y - g * uy);
    h.R1 = pt(h.Q1.x - 2 * ux - 2 * nx, h.Q1.y - 2 * uy - 2 * ny);
    h.R2 = pt(h.Q2.x - 2 * ux + 2 * nx, h.Q2.y - 2 * uy + 2 * ny);
    // R1 and R2 lie 46 px apart, and each jaw moves in by j, leaving T1 and T2 slitWidth apart
    // before rounding: slit 10 gives j = 18.
    const double j = (50 - slitWidth - 4) / 2.0;
    h.T1 = pt(h.R1.x - j * nx, h.R1.y - j * ny);
    h.T2 = pt(h.R2.x + j * nx, h.R2.y + j * ny);
    h.U1 = pt(h.T1.x + 10 * ux, h.T1.y + 10 * uy);
    h.U2 = pt(h.T2.x + 10 * ux, h.T2.y + 10 * uy);
    h.V1 = pt(h.R1.x + 10 * ux, h.R1.y + 10 * uy);
    h.V2 = pt(h.R2.x + 10 * ux, h.R2.y + 10 * uy);
    h.rayStart = {crossX - ViewGeometry::kLeft, crossY - ViewGeometry::kTop};
    return h;
}

void ComposeRoomView(Picture& view, const Picture& patient, const Picture& doseMap, double visibility) {
    view.fill({255, 255, 255});
    const IntPoint o = ViewGeometry::kPatientOrigin;
    // The blend mixes the dose map into the drawn patient: visibility 0 keeps the patient, 1 shows
    // only the dose map.
    view.draw(patient, o.x, o.y);
    BlendBitmapRect(view, {o.x, o.y, o.x + 462, o.y + 461}, doseMap, visibility,
                    {0, 0, doseMap.width(), doseMap.height()});
}

}  // namespace beamlab
