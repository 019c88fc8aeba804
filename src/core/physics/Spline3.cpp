/*
 * Fits a piecewise cubic through the given points by filling one dense augmented matrix with every
 * piece's coefficients and solving it by Gauss–Jordan elimination. BuildCubicSpline fills the
 * matrix, calls SolveAugmentedMatrix, and reads the answer from the last column. FindPiece then
 * looks up the piece that covers an x.
 */
#include "core/physics/Spline3.h"

namespace beamlab {

// Each pivot row is divided by its pivot, then that column is cleared from every other row; the
// arithmetic runs in long double and is rounded back to double cell by cell.
void SolveAugmentedMatrix(TMatrix& m) {
    const std::size_t rows = m.size();
    if (rows == 0) return;
    const std::size_t cols = m[0].size();
    std::size_t col = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        if (col >= cols) return;
        std::size_t k = r;
        // The pivot is the first row at or below r with a nonzero entry. If that column is all
        // zero from r down, the column is skipped and the search restarts at r.
        while (m[k][col] == 0.0) {
            ++k;
            if (k == rows) {
                k = r;
                ++col;
                if (col >= cols) return;
            }
        }
        if (k != r) std::swap(m[k], m[r]);
        const long double p = m[r][col];
        for (std::size_t j = 0; j < cols; ++j) m[r][j] = double(m[r][j] / p);
        for (std::size_t i = 0; i < rows; ++i) {
            if (i == r) continue;
            const long double f = m[i][col];
            for (std::size_t j = 0; j < cols; ++j) m[i][j] = double(m[i][j] - f * (long double)m[r][j]);
        }
        ++col;
    }
}

// Each piece has unknowns a, b, c, d, taken in absolute x, so there are four per gap; for example,
// 3 points give N = 8 and an 8 × 9 matrix.
TResult BuildCubicSpline(const TPoints& pts, int kind, double startSlope, double endSlope) {
    const std::size_t n = pts.size();
    if (n < 2) return {};
    const std::size_t N = 4 * (n - 1);
    TMatrix m(N, std::vector<double>(N + 1, 0.0));
    std::size_t row = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        for (std::size_t e = 0; e < 2; ++e) {
            const double x = pts[k + e].x;
            m[row][4 * k] = x * x * x;
            m[row][4 * k + 1] = x * x;
            m[row][4 * k + 2] = x;
            m[row][4 * k + 3] = 1.0;
            m[row][N] = pts[k + e].y;
            ++row;
        }
    }
    // The 2(n − 1) interpolation rows are followed by n − 2 slope matches and then n − 2 curvature
    // matches at the inner knots; the 2 end rows fill the rest of N.
    for (std::size_t k = 0; k + 2 < n; ++k) {
        const double x = pts[k + 1].x;
        m[row][4 * k] = 3 * x * x;
        m[row][4 * k + 1] = 2 * x;
        m[row][4 * k + 2] = 1;
        m[row][4 * k + 4] = -3 * x * x;
        m[row][4 * k + 5] = -2 * x;
        m[row][4 * k + 6] = -1;
        ++row;
    }
    for (std::size_t k = 0; k + 2 < n; ++k) {
        const double x = pts[k + 1].x;
        m[row][4 * k] = 6 * x;
        m[row][4 * k + 1] = 2;
        m[row][4 * k + 4] = -6 * x;
        m[row][4 * k + 5] = -2;
        ++row;
    }
    const double x0 = pts.front().x, xn = pts.back().x;
    if (kind == kClampedEnds) {
        m[row][0] = 3 * x0 * x0;
        m[row][1] = 2 * x0;
        m[row][2] = 1;
        m[row][N] = startSlope;
        ++row;
        m[row][N - 4] = 3 * xn * xn;
        m[row][N - 3] = 2 * xn;
        m[row][N - 2] = 1;
        m[row][N] = endSlope;
    } else {
        // Natural ends; every kind other than clamped is treated as natural.
        m[row][0] = 6 * x0;
        m[row][1] = 2;
        ++row;
        m[row][N - 4] = 6 * xn;
        m[row][N - 3] = 2;
    }
    SolveAugmentedMatrix(m);
    TResult pieces(N / 4);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // Row 4k + i holds the unknown of column 4k + i once elimination has put each pivot on the
        // diagonal.
        pieces[k].a = m[4 * k][N];
        pieces[k].b = m[4 * k + 1][N];
        pieces[k].c = m[4 * k + 2][N];
        pieces[k].d = m[4 * k + 3][N];
        pieces[k].xmin = pts[k].x;
        pieces[k].xmax = pts[k + 1].x;
    }
    return pieces;
}

// Scans in order and returns the first piece whose closed range holds x, so a shared knot yields
// the earlier piece; returns nullptr outside every range.
const TSplinePiece* FindPiece(const TResult& pieces, double x) {
    for (const TSplinePiece& p : pieces)
        if (p.xmin <= x && x <= p.xmax) return &p;
    return nullptr;
}

}  // namespace beamlab
