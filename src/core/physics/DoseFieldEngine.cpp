#include "core/physics/DoseFieldEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/physics/TissueClasses.h"

// The row stages are inlined into each instruction set's copy of the row loop.
#if defined(__GNUC__)
#define BEAMLAB_INLINE_ROWS __attribute__((always_inline)) inline
#else
#define BEAMLAB_INLINE_ROWS inline
#endif

namespace beamlab {
namespace {

constexpr int kMaxBuckets = 1024;
constexpr int kEntryCapacity = 1 << 15;
constexpr int kEdgeCapacity = 2 * (kPatientWidth + kPatientHeight);

// Pixels whose direction lies within this distance (px) of a fan edge line are decided by the
// literal arccosine test; elsewhere the geometric test cannot disagree with it (the arccosine's
// rounding moves the decision by far less than 1e-8 px).
constexpr double kFanMargin = 1e-4;

// A row's columns are bounded where the distances reach ±kSpanMargin px; the bounds' rounding is
// some 1e-12 px, so the columns between them are surely inside (or, beyond, outside) the fan's
// kFanMargin band, and only the few in the band get the per-pixel test.
constexpr double kSpanMargin = 1e-2;

// Coordinates up to this size keep every product of the edge test an exact integer in a double,
// so the test's divisions cannot round a quotient across 0 or 1.
constexpr long long kMaxCoordinate = 1 << 20;

// The direction key is tan(angle to the reference direction); points must stay well in front of
// the source for it to be monotone and well conditioned.
constexpr double kMinCosine = 0.05;

// Bit 3k, the first byte of pixel k, for the 16 pixels of a run's 48-bit byte masks.
constexpr std::uint64_t kPixelBits = 0x249249249249ull;

// The largest byte of each channel that still counts as dark (blue, green, red < 20, 120, 20) for
// the three 16-byte parts of a run of 16 pixels.
alignas(16) constexpr std::uint8_t kDarkLimits[3][16] = {
    {19, 119, 19, 19, 119, 19, 19, 119, 19, 19, 119, 19, 19, 119, 19, 19},
    {119, 19, 19, 119, 19, 19, 119, 19, 19, 119, 19, 19, 119, 19, 19, 119},
    {19, 19, 119, 19, 19, 119, 19, 19, 119, 19, 19, 119, 19, 19, 119, 19},
};

struct Hit {
    double ax, ay, ex, ey, tNum, den;
};

}  // namespace

DoseFieldEngine::DoseFieldEngine(Isa isa)
    : m_isa(isa == Isa::Avx2 && BestIsa() == Isa::Avx2 ? Isa::Avx2 : Isa::Baseline),
      m_edges(kEdgeCapacity),
      m_edgeKeyLo(kEdgeCapacity),
      m_edgeKeyHi(kEdgeCapacity),
      m_edgeFirst(kEdgeCapacity),
      m_edgeLast(kEdgeCapacity),
      m_bucketStart(kMaxBuckets + 1),
      m_fill(kMaxBuckets),
      m_entries(kEntryCapacity),
      m_rowColumns(DoseGrid::kWidth),
      m_rowBuckets(DoseGrid::kWidth),
      m_rowDepths(DoseGrid::kWidth) {}

double DoseFieldEngine::keyOf(double x, double y) const {
    const double vx = x - m_srcX, vy = y - m_srcY;
    return (m_refX * vy - m_refY * vx) / (m_refX * vx + m_refY * vy);
}

int DoseFieldEngine::bucketOf(double key) const {
    const int b = int((key - m_keyLo) * m_keyScale);
    return b < 0 ? 0 : b >= m_bucketCount ? m_bucketCount - 1 : b;
}

bool DoseFieldEngine::buildIndex(const FieldInputs& in, int width, int height) {
    const double a = in.beamAngleRad, w = in.beamHalfAngle;
    // The half-plane form of the fan test needs a fan narrower than a half turn, and the literal
    // test's three 2π shifts cover every direction only while |a| stays below 2π.
    if (!std::isfinite(a) || !std::isfinite(w) || std::abs(a) > 6.0 || w < 0 || w > 1.4) return false;
    const long long sx = (long long)in.sourcePos.x - in.patientOrigin.x;
    const long long sy = (long long)in.sourcePos.y - in.patientOrigin.y;
    if (std::llabs(sx) > kMaxCoordinate || std::llabs(sy) > kMaxCoordinate) return false;
    const Contour& contour = *in.contour;
    const int count = std::max(contour.count, 0);
    if (count > int(contour.points.size())) return false;

    long long xmin = 0, xmax = width - 1, ymin = 0, ymax = height - 1;
    for (int k = 0; k < count; ++k) {
        const IntPoint p = contour.points[std::size_t(k)];
        if (std::llabs(p.x) > kMaxCoordinate || std::llabs(p.y) > kMaxCoordinate) return false;
        xmin = std::min<long long>(xmin, p.x);
        xmax = std::max<long long>(xmax, p.x);
        ymin = std::min<long long>(ymin, p.y);
        ymax = std::max<long long>(ymax, p.y);
    }
    m_srcX = double(sx);
    m_srcY = double(sy);
    m_width = width;
    m_c1 = std::cos(a - w);
    m_s1 = std::sin(a - w);
    m_c2 = std::cos(a + w);
    m_s2 = std::sin(a + w);
    m_ca = std::cos(a);
    m_sa = std::sin(a);
    // The reference direction halves the angle under which the source sees the box that holds
    // every pixel and contour point (measured from the direction to its centre, which lies inside).
    double cx = 0.5 * double(xmin + xmax) - m_srcX, cy = 0.5 * double(ymin + ymax) - m_srcY;
    const double centreLength = std::hypot(cx, cy);
    if (!(centreLength > 0)) return false;
    cx /= centreLength;
    cy /= centreLength;
    double angleLo = 0, angleHi = 0;
    for (const long long x : {xmin, xmax})
        for (const long long y : {ymin, ymax}) {
            const double vx = double(x) - m_srcX, vy = double(y) - m_srcY;
            const double angle = std::atan2(cx * vy - cy * vx, cx * vx + cy * vy);
            angleLo = std::min(angleLo, angle);
            angleHi = std::max(angleHi, angle);
        }
    const double mid = 0.5 * (angleLo + angleHi);
    m_refX = cx * std::cos(mid) - cy * std::sin(mid);
    m_refY = cx * std::sin(mid) + cy * std::cos(mid);

    // Every pixel and contour point lies in the box; if its corners are all in front of the
    // source, so is everything in it, and the key range of the corners bounds every key.
    double boxLo = INFINITY, boxHi = -INFINITY;
    for (const long long x : {xmin, xmax}) {
        for (const long long y : {ymin, ymax}) {
            const double vx = double(x) - m_srcX, vy = double(y) - m_srcY;
            const double along = m_refX * vx + m_refY * vy;
            if (!(along >= kMinCosine * std::hypot(vx, vy))) return false;
            const double key = keyOf(double(x), double(y));
            boxLo = std::min(boxLo, key);
            boxHi = std::max(boxHi, key);
        }
    }
    boxLo -= 1e-9 * (1 + std::abs(boxLo));
    boxHi += 1e-9 * (1 + std::abs(boxHi));

    // Only directions inside the fan are ever looked up, so the buckets cover just those.
    double lo = boxLo, hi = boxHi;
    {
        const double v1x = -std::cos(a - w), v1y = std::sin(a - w);
        const double v2x = -std::cos(a + w), v2y = std::sin(a + w);
        const double d1 = m_refX * v1x + m_refY * v1y, d2 = m_refX * v2x + m_refY * v2y;
        if (d1 > kMinCosine && d2 > kMinCosine) {
            const double k1 = (m_refX * v1y - m_refY * v1x) / d1;
            const double k2 = (m_refX * v2y - m_refY * v2x) / d2;
            const double margin = 1e-5 * (1 + std::max(std::abs(k1), std::abs(k2)));
            lo = std::max(lo, std::min(k1, k2) - margin);
            hi = std::min(hi, std::max(k1, k2) + margin);
            if (!(lo < hi)) {
                lo = boxLo;
                hi = boxHi;
            }
        }
    }
    m_keyLo = lo;
    m_keyHi = hi;

    const int edgeCount = std::max(count - 1, 0);
    if (edgeCount > int(m_edges.size())) {  // only a contour larger than the picture's ever grows these
        m_edges.resize(std::size_t(edgeCount));
        m_edgeKeyLo.resize(std::size_t(edgeCount));
        m_edgeKeyHi.resize(std::size_t(edgeCount));
        m_edgeFirst.resize(std::size_t(edgeCount));
        m_edgeLast.resize(std::size_t(edgeCount));
    }
    for (int e = 0; e < edgeCount; ++e) {
        const IntPoint A = contour.points[std::size_t(e)], B = contour.points[std::size_t(e) + 1];
        m_edges[std::size_t(e)] = {double(A.x), double(A.y), double(B.x - A.x), double(B.y - A.y)};
        // A point of the edge is seen between its ends. The margin covers the keys' rounding and
        // the row loop's approximate reciprocal (relative error below 2e-7).
        const double kA = keyOf(A.x, A.y), kB = keyOf(B.x, B.y);
        const double margin = 1e-6 * (1 + std::max(std::abs(kA), std::abs(kB)));
        m_edgeKeyLo[std::size_t(e)] = std::min(kA, kB) - margin;
        m_edgeKeyHi[std::size_t(e)] = std::max(kA, kB) + margin;
    }

    // Fewer buckets when the index would not fit: coarser, never wrong.
    long long total = 0;
    int indexed = 0;
    for (m_bucketCount = kMaxBuckets;; m_bucketCount /= 2) {
        m_keyScale = m_bucketCount / (m_keyHi - m_keyLo);
        total = 0;
        indexed = 0;
        for (int e = 0; e < edgeCount; ++e) {
            const double kl = m_edgeKeyLo[std::size_t(e)], kh = m_edgeKeyHi[std::size_t(e)];
            int first = 1, last = 0;
            if (kh >= m_keyLo && kl <= m_keyHi) {
                first = bucketOf(std::max(kl, m_keyLo));
                last = bucketOf(std::min(kh, m_keyHi));
                total += last - first + 1;
                ++indexed;
            }
            m_edgeFirst[std::size_t(e)] = first;
            m_edgeLast[std::size_t(e)] = last;
        }
        if (total <= (long long)m_entries.size() || m_bucketCount == 1) break;
    }
    if (total > (long long)m_entries.size()) m_entries.resize(std::size_t(total));

    int* const start = m_bucketStart.data();
    for (int b = 0; b <= m_bucketCount; ++b) start[b] = 0;
    for (int e = 0; e < edgeCount; ++e)
        for (int b = m_edgeFirst[std::size_t(e)]; b <= m_edgeLast[std::size_t(e)]; ++b) ++start[b + 1];
    for (int b = 0; b < m_bucketCount; ++b) {
        start[b + 1] += start[b];
        m_fill[std::size_t(b)] = start[b];
    }
    for (int e = 0; e < edgeCount; ++e)
        for (int b = m_edgeFirst[std::size_t(e)]; b <= m_edgeLast[std::size_t(e)]; ++b) m_entries[std::size_t(m_fill[std::size_t(b)]++)] = e;

    m_stats.indexedEdges = indexed;
    m_stats.buckets = m_bucketCount;
    m_stats.entries = int(total);
    return true;
}

void DoseFieldEngine::compute(const FieldInputs& in, DoseGrid& doseRate) {
    m_stats = Stats{};
    ClearDoseArray(doseRate);
    const int height = std::min(in.patient->height(), DoseGrid::kHeight);
    const int width = std::min(in.patient->width(), DoseGrid::kWidth);
    if (width <= 0 || height <= 0) return;
    if (!buildIndex(in, width, height)) {
        m_stats.literal = true;
        ComputeDoseRateFieldLiteral(in, doseRate);
        return;
    }
#if BEAMLAB_ROWS_FOR_AVX2
    if (m_isa == Isa::Avx2) {
        computeRowsAvx2(in, doseRate, height);
        return;
    }
#endif
    computeRows(in, doseRate, height);
}

DoseFieldEngine::Isa DoseFieldEngine::BestIsa() {
#if BEAMLAB_ROWS_FOR_AVX2
    if (__builtin_cpu_supports("avx2")) return Isa::Avx2;
#endif
    return Isa::Baseline;
}

BEAMLAB_INLINE_ROWS void DoseFieldEngine::rows(const FieldInputs& in, DoseGrid& doseRate, int height) {
    const PhotonSet* photons = PhotonSetOfBeam(in.beamKind);
    // Each row in stages, each a simple loop, so that the long chains of neighbouring pixels
    // (divisions, square roots, the depth-dose calls) overlap instead of queueing.
    for (int j = 0; j < height; ++j) {
        int count = collectFanPixels(in, j, doseRate);
        m_stats.fanPixels += count;
        if (count == 0) continue;
        count = assignBuckets(in, j, count, doseRate);
        computeDepths(j, count);
        const int* columns = m_rowColumns.data();
        const double* depths = m_rowDepths.data();
        if (photons) {
            // The photon branch of ScaledDepthDose with the coefficients chosen once per field.
            for (int n = 0; n < count; ++n)
                doseRate.at(columns[n], j) = PhotonDepthDose(*photons, depths[n] * in.pixelSizeX) * in.doseRateScale;
        } else {
            for (int n = 0; n < count; ++n) doseRate.at(columns[n], j) = ScaledDepthDose(in, depths[n] * in.pixelSizeX);
        }
    }
}

void DoseFieldEngine::computeRows(const FieldInputs& in, DoseGrid& doseRate, int height) { rows(in, doseRate, height); }

#if BEAMLAB_ROWS_FOR_AVX2
// The same source for processors with AVX2: shorter instruction encodings and SSE4 rounding. FMA
// stays off, since a fused multiply-add rounds once where the literal evaluation rounds twice.
__attribute__((target("avx2"))) void DoseFieldEngine::computeRowsAvx2(const FieldInputs& in, DoseGrid& doseRate, int height) {
    rows(in, doseRate, height);
}
#endif

BEAMLAB_INLINE_ROWS int DoseFieldEngine::collectFanPixels(const FieldInputs& in, int j, DoseGrid& doseRate) {
    // Signed distances (px) of a pixel's direction d to the source (x right, y up) from the fan's
    // three bounding half-planes: left of its lower edge, right of its upper edge, ahead of the
    // source. All three are ≥ 0 exactly inside the fan, and each is linear along the row.
    const double fj = j;
    const double ey = m_srcY - fj;
    const double slope1 = m_s1, off1 = -m_c1 * ey - m_s1 * m_srcX;
    const double slope2 = -m_s2, off2 = m_s2 * m_srcX + m_c2 * ey;
    const double slope3 = -m_ca, off3 = m_ca * m_srcX - m_sa * ey;

    // Columns where every distance is at least −kSpanMargin (the fan with room to spare), and
    // within them those where every distance is at least +kSpanMargin (surely inside).
    double lo = 0, hi = m_width - 1, innerLo = 0, innerHi = m_width - 1;
    bool empty = false;
    for (const auto& [slope, off] : {std::pair{slope1, off1}, std::pair{slope2, off2}, std::pair{slope3, off3}}) {
        if (slope > 0) {
            lo = std::max(lo, (-kSpanMargin - off) / slope);
            innerLo = std::max(innerLo, (kSpanMargin - off) / slope);
        } else if (slope < 0) {
            hi = std::min(hi, (-kSpanMargin - off) / slope);
            innerHi = std::min(innerHi, (kSpanMargin - off) / slope);
        } else if (off < kSpanMargin) {
            innerLo = m_width;  // no sure part
            if (off < -kSpanMargin) empty = true;
        }
    }
    if (empty || !(lo <= hi)) return 0;
    const int i0 = int(std::floor(lo)), i1 = int(std::ceil(hi));
    // The sure part, one column narrower at each end so that rounding of its ends cannot matter.
    int ia = i1 + 1, ib = i1;
    if (innerLo <= innerHi) {
        ia = std::max(i0, int(std::ceil(innerLo)) + 1);
        ib = std::min(i1, int(std::floor(innerHi)) - 1);
        if (ia > ib) ia = i1 + 1, ib = i1;
    }

    const std::uint8_t* row = in.patient->row(j);
    int* const columns = m_rowColumns.data();
    int count = 0;
    auto nearEdge = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::uint8_t* px = row + 3 * i;
            if (IsOutsideForDose(px[2], px[1], px[0])) continue;
            const double fi = i;
            const double g1 = slope1 * fi + off1, g2 = slope2 * fi + off2, g3 = slope3 * fi + off3;
            if (g1 < -kFanMargin || g2 < -kFanMargin || g3 < -kFanMargin) continue;
            if (g1 >= kFanMargin && g2 >= kFanMargin && g3 >= kFanMargin) {
                columns[count++] = i;
            } else {
                ++m_stats.borderlinePixels;
                doseRate.at(i, j) = DoseRateAt(in, row, i, j);
            }
        }
    };
    nearEdge(i0, std::min(ia, i1 + 1));
    int i = ia;
#if defined(__SSE2__)
    {
        // Sixteen pixels (48 bytes) at a time: a bit per byte for "below the dark limit" and for
        // "above the white limit"; a pixel is outside when all three of its bytes share one of them.
        const int last = std::min(ib + 1, in.patient->width()) - 16;
        const __m128i* dark = reinterpret_cast<const __m128i*>(kDarkLimits);
        const __m128i white = _mm_set1_epi8(char(220));
        for (; i <= last; i += 16) {
            const std::uint8_t* p = row + 3 * i;
            std::uint64_t isDark = 0, notWhite = 0;
            for (int v = 0; v < 3; ++v) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * v));
                isDark |= std::uint64_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, dark[v]), dark[v]))) << (16 * v);
                notWhite |= std::uint64_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, white), white))) << (16 * v);
            }
            const std::uint64_t isWhite = ~notWhite;
            const std::uint64_t outside = (isDark & isDark >> 1 & isDark >> 2) | (isWhite & isWhite >> 1 & isWhite >> 2);
            if ((outside & kPixelBits) == 0) {  // all tissue, as inside the body
                const __m128i first = _mm_add_epi32(_mm_set1_epi32(i), _mm_set_epi32(3, 2, 1, 0));
                for (int k = 0; k < 4; ++k)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + count + 4 * k), _mm_add_epi32(first, _mm_set1_epi32(4 * k)));
                count += 16;
                continue;
            }
            for (int k = 0; k < 16; ++k) {
                columns[count] = i + k;
                count += int(((outside >> (3 * k)) & 1) == 0);
            }
        }
    }
#endif
    for (; i <= ib; ++i) {
        const std::uint8_t* px = row + 3 * i;
        columns[count] = i;
        count += int(!IsOutsideForDose(px[2], px[1], px[0]));
    }
    nearEdge(std::max(ib + 1, ia), i1 + 1);
    return count;
}

BEAMLAB_INLINE_ROWS int DoseFieldEngine::assignBuckets(const FieldInputs& in, int j, int count, DoseGrid& doseRate) {
    int* const columns = m_rowColumns.data();
    int* const buckets = m_rowBuckets.data();
    const std::uint8_t* row = in.patient->row(j);
    const double fj = j;
    int kept = 0;
    auto onePixel = [&](int i) {
        const double key = keyOf(i, fj);
        if (key >= m_keyLo && key <= m_keyHi) {
            columns[kept] = i;
            buckets[kept++] = bucketOf(key);
        } else {
            ++m_stats.outOfIndexPixels;
            doseRate.at(i, j) = DoseRateAt(in, row, i, j);
        }
    };
    int n = 0;
#if defined(__SSE2__)
    {
        const __m128d rx = _mm_set1_pd(m_refX), ry = _mm_set1_pd(m_refY), sx = _mm_set1_pd(m_srcX);
        const __m128d vy = _mm_set1_pd(fj - m_srcY);
        const __m128d lo = _mm_set1_pd(m_keyLo), hi = _mm_set1_pd(m_keyHi), scale = _mm_set1_pd(m_keyScale);
        const __m128d last = _mm_set1_pd(m_bucketCount - 1), two = _mm_set1_pd(2.0);
        auto keysOf = [&](__m128d fi) {
            const __m128d vx = _mm_sub_pd(fi, sx);
            const __m128d cross = _mm_sub_pd(_mm_mul_pd(rx, vy), _mm_mul_pd(ry, vx));
            const __m128d along = _mm_add_pd(_mm_mul_pd(rx, vx), _mm_mul_pd(ry, vy));
            // 1/along from the single-precision estimate (relative error at most 1.5 · 2^-12) and
            // one Newton step: below 2e-7, inside the margins of the edge spans and the fan.
            __m128d r = _mm_cvtps_pd(_mm_rcp_ps(_mm_cvtpd_ps(along)));
            r = _mm_mul_pd(r, _mm_sub_pd(two, _mm_mul_pd(along, r)));
            return _mm_mul_pd(cross, r);
        };
        // Along a row the key is monotone in the column, so when the row's first and last pixels
        // lie well inside the index, every pixel does, and none needs checking.
        const double kFirst = keyOf(columns[0], fj), kLast = keyOf(columns[count - 1], fj);
        const double margin = 1e-6 * (1 + std::max(std::abs(kFirst), std::abs(kLast)));
        if (std::min(kFirst, kLast) >= m_keyLo + margin && std::max(kFirst, kLast) <= m_keyHi - margin) {
            const __m128d zero = _mm_setzero_pd();
            for (; n + 1 < count; n += 2) {
                const __m128d key = keysOf(_mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + n))));
                const __m128d at = _mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_sub_pd(key, lo), scale), zero), last);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(buckets + n), _mm_cvttpd_epi32(at));
            }
            for (; n < count; ++n) buckets[n] = bucketOf(keyOf(columns[n], fj));
            return count;
        }
        for (; n + 1 < count; n += 2) {
            const int i0 = columns[n], i1 = columns[n + 1];
            const __m128d key = keysOf(_mm_set_pd(i1, i0));
            if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(key, lo), _mm_cmple_pd(key, hi))) != 3) {
                onePixel(i0);
                onePixel(i1);
                continue;
            }
            const __m128i b = _mm_cvttpd_epi32(_mm_min_pd(_mm_mul_pd(_mm_sub_pd(key, lo), scale), last));
            columns[kept] = i0;
            columns[kept + 1] = i1;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(buckets + kept), b);
            kept += 2;
        }
    }
#endif
    for (; n < count; ++n) onePixel(columns[n]);
    return kept;
}

BEAMLAB_INLINE_ROWS void DoseFieldEngine::computeDepths(int j, int count) {
    const int* const columns = m_rowColumns.data();
    const int* const buckets = m_rowBuckets.data();
    double* const depths = m_rowDepths.data();
    const Edge* const edges = m_edges.data();
    const int* const entries = m_entries.data();
    const int* const bucketStart = m_bucketStart.data();
    const double fj = j, sx = m_srcX, ey = m_srcY - fj;
    long long tests = 0;

    // The first edge in contour order that the segment pixel→source meets, with the arithmetic of
    // SegmentsIntersect: its numerators and denominator are exact integers, so comparing them
    // (signs made positive) decides exactly what its quotients decide. Without an edge, a made-up
    // hit at the pixel itself gives the depth 0 exactly.
    auto firstHit = [&](int n) {
        const double fi = columns[n];
        const double ex = sx - fi;
        const int b = buckets[n];
        const int end = bucketStart[b + 1];
        for (int k = bucketStart[b]; k < end; ++k) {
            const Edge& E = edges[entries[k]];
            ++tests;
            const double den = E.ey * ex - E.ex * ey;
            const double wx = fi - E.ax, wy = fj - E.ay;
            const double tNum = wy * ex - ey * wx;
            const double uNum = wy * E.ex - E.ey * wx;
            const double sign = den < 0 ? -1.0 : 1.0;
            const double d = den * sign, t = tNum * sign, u = uNum * sign;
            if ((t >= 0) & (t < d) & (u >= 0) & (u < d)) return Hit{E.ax, E.ay, E.ex, E.ey, tNum, den};
        }
        return Hit{fi, fj, 0, 0, 0, 1};
    };

    // Two pixels at a time, each lane walking its own bucket: the same tests as firstHit, and from
    // the hit the expressions of SegmentsIntersect and DepthAlongRay, lane by lane.
    int n = 0;
#if defined(__SSE2__)
    const __m128d vfj = _mm_set1_pd(fj), vey = _mm_set1_pd(ey), vsx = _mm_set1_pd(sx);
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), signBit = _mm_set1_pd(-0.0);
    static constexpr Edge kNoEdge{0, 0, 0, 0};  // never hit: its denominator is 0
    struct Test {
        __m128d den, tNum, hit;
    };
    for (; n + 1 < count; n += 2) {
        const __m128d fi = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + n)));
        const __m128d ex = _mm_sub_pd(vsx, fi);
        auto test = [&](__m128d eax, __m128d eay, __m128d eex, __m128d eey) {
            const __m128d den = _mm_sub_pd(_mm_mul_pd(eey, ex), _mm_mul_pd(eex, vey));
            const __m128d wx = _mm_sub_pd(fi, eax), wy = _mm_sub_pd(vfj, eay);
            const __m128d tNum = _mm_sub_pd(_mm_mul_pd(wy, ex), _mm_mul_pd(vey, wx));
            const __m128d uNum = _mm_sub_pd(_mm_mul_pd(wy, eex), _mm_mul_pd(eey, wx));
            // Flipping the sign bit where den < 0 is the exact product with −1.
            const __m128d flip = _mm_and_pd(_mm_cmplt_pd(den, zero), signBit);
            const __m128d d = _mm_xor_pd(den, flip), t = _mm_xor_pd(tNum, flip), u = _mm_xor_pd(uNum, flip);
            return Test{den, tNum, _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(t, zero), _mm_cmplt_pd(t, d)),
                                              _mm_and_pd(_mm_cmpge_pd(u, zero), _mm_cmplt_pd(u, d)))};
        };
        auto storeDepths = [&](__m128d ax, __m128d ay, __m128d eex, __m128d eey, __m128d tNum, __m128d den) {
            const __m128d t = _mm_div_pd(tNum, den);
            const __m128d dx = _mm_sub_pd(_mm_add_pd(ax, _mm_mul_pd(t, eex)), fi);
            const __m128d dy = _mm_sub_pd(_mm_add_pd(ay, _mm_mul_pd(t, eey)), vfj);
            _mm_storeu_pd(depths + n, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy))));
        };
        int k0 = bucketStart[buckets[n]], end0 = bucketStart[buckets[n] + 1];
        int k1 = bucketStart[buckets[n + 1]], end1 = bucketStart[buckets[n + 1] + 1];
        // Neighbours mostly meet the same edge, the first candidate of both their buckets: a branch
        // that is almost always taken, where comparing buckets would go either way.
        if (k0 < end0 && k1 < end1 && entries[k0] == entries[k1]) {
            const Edge& E = edges[entries[k0]];
            const __m128d eax = _mm_set1_pd(E.ax), eay = _mm_set1_pd(E.ay), eex = _mm_set1_pd(E.ex), eey = _mm_set1_pd(E.ey);
            const Test r = test(eax, eay, eex, eey);
            if (_mm_movemask_pd(r.hit) == 3) {
                tests += 2;
                storeDepths(eax, eay, eex, eey, r.tNum, r.den);
                continue;
            }
        }
        // Without a hit, a made-up one at the pixel itself gives the depth 0 exactly.
        __m128d hax = fi, hay = vfj, hex = zero, hey = zero, hTNum = zero, hDen = one;
        int open = int(k0 < end0) | int(k1 < end1) << 1;
        while (open) {
            const Edge& A = open & 1 ? edges[entries[k0]] : kNoEdge;
            const Edge& B = open & 2 ? edges[entries[k1]] : kNoEdge;
            tests += (open & 1) + (open >> 1);
            const __m128d eax = _mm_set_pd(B.ax, A.ax), eay = _mm_set_pd(B.ay, A.ay);
            const __m128d eex = _mm_set_pd(B.ex, A.ex), eey = _mm_set_pd(B.ey, A.ey);
            const Test r = test(eax, eay, eex, eey);
            const int hits = _mm_movemask_pd(r.hit) & open;
            if (hits) {
                const __m128d take = _mm_castsi128_pd(_mm_set_epi64x(-(hits >> 1), -(hits & 1)));
                auto pick = [&](__m128d& into, __m128d value) { into = _mm_or_pd(_mm_and_pd(take, value), _mm_andnot_pd(take, into)); };
                pick(hax, eax);
                pick(hay, eay);
                pick(hex, eex);
                pick(hey, eey);
                pick(hTNum, r.tNum);
                pick(hDen, r.den);
                open &= ~hits;
            }
            if (open & 1 && ++k0 == end0) open &= ~1;
            if (open & 2 && ++k1 == end1) open &= ~2;
        }
        storeDepths(hax, hay, hex, hey, hTNum, hDen);
    }
#endif
    for (; n < count; ++n) {
        const Hit h = firstHit(n);
        const double t = h.tNum / h.den;
        const double hx = h.ax + t * h.ex, hy = h.ay + t * h.ey;
        const double dx = hx - columns[n], dy = hy - fj;
        depths[n] = std::sqrt(dx * dx + dy * dy);
    }
    m_stats.edgeTests += tests;
}

}  // namespace beamlab
