#pragma once
#include <vector>

#include "core/util/Picture.h"

namespace beamlab {

struct IntPoint {
    int x = 0;
    int y = 0;
    bool operator==(const IntPoint&) const = default;
};
struct RealPoint {
    double x = 0;
    double y = 0;
};

/// The body outline: points in picture coordinates, running once around the body, first == last.
struct Contour {
    std::vector<IntPoint> points;  ///< capacity 2 × (width + height); slots past `count` unused
    int count = 0;
};

/// Traces the outline of the body from the picture's border toward its centre (clockwise).
/// Never writes past the capacity, whatever the picture.
Contour BuildContour(const Picture& picture);

/// One trace from the border point (x0, y0) toward the centre; appends at most one point.
void TraceContourPoint(const Picture& picture, int x0, int y0, Contour& contour);

/// True when segment A→B meets C→D (each including its start, excluding its end); I the meeting point.
bool SegmentsIntersect(IntPoint a, IntPoint b, IntPoint c, IntPoint d, RealPoint& i);

/// Distance in pixels from P to the first contour edge (in contour order) that P→S crosses; 0 if none.
double DepthAlongRay(const Contour& contour, IntPoint p, IntPoint source);

}  // namespace beamlab
