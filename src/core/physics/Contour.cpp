/*
 * Traces the body outline by casting a straight ray from each border pixel toward the picture
 * centre and keeping the first pixel not classed outside. SegmentsIntersect and DepthAlongRay then
 * measure how deep a pixel lies under that outline on the way to a source.
 */
#include "core/physics/Contour.h"

#include <cmath>
#include <cstdlib>

#include "core/physics/TissueClasses.h"

namespace beamlab {

void TraceContourPoint(const Picture& pic, int x0, int y0, Contour& contour) {
    const int W = pic.width(), H = pic.height();
    const int cx = W / 2, cy = H / 2;
    const double dx = cx - x0, dy = cy - y0;
    double X = x0, Y = y0;
    // The ray steps one pixel per turn along its longer axis (s is ±1) and by m along the other
    // axis.
    const bool vertical = std::fabs(dx) < std::fabs(dy);
    bool found = false;
    int px = 0, py = 0;
    auto look = [&]() {
        px = int(X);
        py = int(Y);
        // The running position stays inside the picture for border starts; guard anyway.
        if (px < 0 || py < 0 || px >= W || py >= H) return false;
        const Picture::Rgb c = pic.pixel(px, py);
        return !IsOutside(c.r, c.g, c.b);
    };
    if (vertical) {
        const double s = dy / std::fabs(dy), m = dx / dy;
        while (int(Y) != cy) {
            Y += s;
            X += s * m;
            if (look()) {
                found = true;
                break;
            }
        }
    } else {
        // When |dx| ≥ |dy| and dx is 0, dy is 0 too, so the start is the centre itself.
        if (dx == 0) return;  // the centre itself; no border point is
        const double s = dx / std::fabs(dx), m = dy / dx;
        while (int(X) != cx) {
            X += s;
            Y += s * m;
            if (look()) {
                found = true;
                break;
            }
        }
    }
    if (!found) return;
    // A vertical trace never starts the outline. A later point is dropped when it shares the
    // previous point's row (vertical trace) or column (horizontal trace).
    if (contour.count == 0) {
        if (vertical) return;
    } else {
        const IntPoint& prev = contour.points[contour.count - 1];
        if (vertical ? prev.y == py : prev.x == px) return;
    }
    if (contour.count >= int(contour.points.size())) return;  // full: drop, never overrun
    contour.points[contour.count++] = {px, py};
}

Contour BuildContour(const Picture& pic) {
    const int W = pic.width(), H = pic.height();
    Contour c;
    // The border gives 2(W + H) + 1 traces, one more than the slots; the full check in
    // TraceContourPoint absorbs the extra one.
    c.points.assign(std::size_t(2 * (W + H)), IntPoint{});
    for (int i = 0; i < W; ++i) TraceContourPoint(pic, i, 0, c);
    for (int i = 0; i < H; ++i) TraceContourPoint(pic, W, i, c);
    for (int i = 0; i < W; ++i) TraceContourPoint(pic, W - i, H, c);
    for (int i = 0; i < H; ++i) TraceContourPoint(pic, 0, H - i, c);
    // The last trace repeats the first start, (0, 0).
    TraceContourPoint(pic, 0, 0, c);
    return c;
}

// Solves a + t·e1 = c + u·e2 by Cramer's rule, and parallel segments give den 0 and no hit.
// Example: a (0,0)→(2,0) and c (1,−1)→(1,1) give den −4, t 0.5, u 0.5 and I (1,0).
bool SegmentsIntersect(IntPoint a, IntPoint b, IntPoint c, IntPoint d, RealPoint& i) {
    const double e1x = b.x - a.x, e1y = b.y - a.y;
    const double e2x = d.x - c.x, e2y = d.y - c.y;
    const double wx = c.x - a.x, wy = c.y - a.y;
    const double den = e1y * e2x - e1x * e2y;
    if (den == 0.0) return false;
    const double t = (wy * e2x - e2y * wx) / den;
    const double u = (wy * e1x - e1y * wx) / den;
    if (!(t >= 0.0 && t < 1.0 && u >= 0.0 && u < 1.0)) return false;
    i.x = a.x + t * e1x;
    i.y = a.y + t * e1y;
    return true;
}

// The first crossed edge in contour order wins, not the nearest one. A contour with fewer than two
// points has no edges and gives 0.
double DepthAlongRay(const Contour& contour, IntPoint p, IntPoint s) {
    RealPoint hit;
    for (int k = 1; k < contour.count; ++k) {
        if (SegmentsIntersect(contour.points[k - 1], contour.points[k], p, s, hit)) {
            const double dx = hit.x - p.x, dy = hit.y - p.y;
            return std::sqrt(dx * dx + dy * dy);
        }
    }
    return 0.0;
}

}  // namespace beamlab
