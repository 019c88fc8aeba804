#pragma once
#include "core/display/ColourScale.h"
#include "core/physics/Contour.h"
#include "core/util/Picture.h"

namespace beamlab {

/// 180/π. The beam angle is converted by dividing by it; multiplying by π/180 instead rounds
/// differently and would move field pixels.
inline constexpr double kDegreesPerRadian = 57.29577951308232;

/// Fixed geometry of the treatment-room view, pixels.
struct ViewGeometry {
    static constexpr int kTabWidth = 942;  ///< room tab client area
    static constexpr int kTabHeight = 776;
    static constexpr int kCentreX = kTabWidth / 2;     ///< ViewCentreX, view coordinates
    static constexpr int kCentreY = kTabHeight / 2;    ///< ViewCentreY
    static constexpr int kViewWidth = kTabWidth - 10;  ///< view picture
    static constexpr int kViewHeight = kTabHeight - 10;
    static constexpr int kLeft = kCentreX - kViewWidth / 2;  ///< L: view picture's left edge in the tab
    static constexpr int kTop = kCentreY - kViewHeight / 2;  ///< T
    static constexpr IntPoint kPatientOrigin{kCentreX - 462 / 2 - 7, kCentreY - 461 / 2};
    static constexpr int kInnerRing2 = 350 * 350;  ///< source ring, squared radii
    static constexpr int kOuterRing2 = 355 * 355;
    /// The crosshair's bars run 0..2·kCrossReach with the room centre at kCrossReach, and the aim
    /// point stays within kCrossReach px of the room centre.
    static constexpr int kCrossReach = 225;
};

/// Source position for a head distance d from the aim point (view-picture coordinates).
IntPoint SourceAt(double d, int crossX, int crossY, int beamAngleDeg);

/// Moves the head in steps of 2 px along the beam until it lies 350..355 px from the room centre;
/// updates `distance` and returns the source position.
IntPoint PlaceSource(double& distance, int crossX, int crossY, int beamAngleDeg);

/// The drawn beam head: back bracket, two jaws and the central ray (view-picture coordinates).
struct BeamHead {
    IntPoint S, P1, P2, Q1, Q2, R1, R2, T1, T2, U1, U2, V1, V2;
    IntPoint rayStart;  ///< the aim point in view-picture coordinates
};
BeamHead BeamHeadGeometry(IntPoint source, int crossX, int crossY, int slitWidth, int collimatorDistance);

/// The raster layers of the view: white, the patient at the origin, and the dose map blended over
/// it with `visibility`. The crosshair, beam head and legend labels are drawn on top by the window.
void ComposeRoomView(Picture& view, const Picture& patient, const Picture& doseMap, double visibility);

}  // namespace beamlab
