#pragma once
#include <vector>

namespace beamlab {

struct SplinePoint {
    double x;
    double y;
};
using TPoints = std::vector<SplinePoint>;
/// Augmented matrix: N rows of N + 1 columns, the last column the right-hand side.
using TMatrix = std::vector<std::vector<double>>;

/// One cubic piece a·x³ + b·x² + c·x + d on [xmin, xmax]; x is absolute, not an offset from xmin.
struct TSplinePiece {
    long double a = 0, b = 0, c = 0, d = 0, xmin = 0, xmax = 0;
    long double valueAt(long double x) const { return a * x * x * x + b * x * x + c * x + d; }
};
using TResult = std::vector<TSplinePiece>;

enum SplineEndKind { kNaturalEnds = 0, kClampedEnds = 4 };

/// Gauss-Jordan reduction in place: first non-zero pivot (exact test), columns without one skipped.
void SolveAugmentedMatrix(TMatrix& m);

/// Cubic spline through n ≥ 2 points with strictly increasing x, set up as one dense
/// 4(n−1) system. kNaturalEnds: zero second derivative at both ends; kClampedEnds: the first
/// derivative equals startSlope / endSlope at the ends.
TResult BuildCubicSpline(const TPoints& points, int kind, double startSlope = 0.0, double endSlope = 0.0);

/// The first piece in order with xmin ≤ x ≤ xmax (the left piece at a shared knot), or nullptr.
const TSplinePiece* FindPiece(const TResult& pieces, double x);

}  // namespace beamlab
