#include "core/physics/DoseFieldEngine.h"

#include <algorithm>
#include <array>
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

// Appends the tissue pixels among columns [from, to] of a row of `width` pixels to `columns`
// after `count`; returns the new count. These columns need no fan test.
BEAMLAB_INLINE_ROWS int collectTissue(const std::uint8_t* row, int from, int to, int width, int* columns, int count) {
    int i = from;
#if defined(__SSE2__)
    // Sixteen pixels (48 bytes) at a time: a bit per byte for "below the dark limit" and for
    // "above the white limit"; a pixel is outside when all three of its bytes share one of them.
    const int last = std::min(to + 1, width) - 16;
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
                _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + count + 4 * k),
                                 _mm_add_epi32(first, _mm_set1_epi32(4 * k)));
            count += 16;
            continue;
        }
        for (int k = 0; k < 16; ++k) {
            columns[count] = i + k;
            count += int(((outside >> (3 * k)) & 1) == 0);
        }
    }
#else
    (void)width;
#endif
    for (; i <= to; ++i) {
        const std::uint8_t* px = row + 3 * i;
        columns[count] = i;
        count += int(!IsOutsideForDose(px[2], px[1], px[0]));
    }
    return count;
}

#if defined(__SSE2__)
// Two pixels of a row, one per lane, and their rays to the source (end − start of pixel→source).
struct PairRays {
    __m128d fi, fj, ex, ey;
};

// One contour edge per lane: start point and end − start.
struct EdgeLanes {
    __m128d ax, ay, ex, ey;
};

struct PairTest {
    __m128d den, tNum, hit;
};

// The edge test of DoseFieldEngine::depthOfPixel, lane by lane.
BEAMLAB_INLINE_ROWS PairTest testPair(const PairRays& r, const EdgeLanes& e) {
    const __m128d zero = _mm_setzero_pd(), signBit = _mm_set1_pd(-0.0);
    const __m128d den = _mm_sub_pd(_mm_mul_pd(e.ey, r.ex), _mm_mul_pd(e.ex, r.ey));
    const __m128d wx = _mm_sub_pd(r.fi, e.ax), wy = _mm_sub_pd(r.fj, e.ay);
    const __m128d tNum = _mm_sub_pd(_mm_mul_pd(wy, r.ex), _mm_mul_pd(r.ey, wx));
    const __m128d uNum = _mm_sub_pd(_mm_mul_pd(wy, e.ex), _mm_mul_pd(e.ey, wx));
    // Flipping the sign bit where den < 0 is the exact product with −1.
    const __m128d flip = _mm_and_pd(_mm_cmplt_pd(den, zero), signBit);
    const __m128d d = _mm_xor_pd(den, flip), t = _mm_xor_pd(tNum, flip), u = _mm_xor_pd(uNum, flip);
    return PairTest{den, tNum,
                    _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(t, zero), _mm_cmplt_pd(t, d)),
                               _mm_and_pd(_mm_cmpge_pd(u, zero), _mm_cmplt_pd(u, d)))};
}

// The depths of both pixels from their hits, with the expressions of DoseFieldEngine::depthOfPixel.
BEAMLAB_INLINE_ROWS __m128d depthsOfPair(const PairRays& r, const EdgeLanes& hit, __m128d tNum, __m128d den) {
    const __m128d t = _mm_div_pd(tNum, den);
    const __m128d dx = _mm_sub_pd(_mm_add_pd(hit.ax, _mm_mul_pd(t, hit.ex)), r.fi);
    const __m128d dy = _mm_sub_pd(_mm_add_pd(hit.ay, _mm_mul_pd(t, hit.ey)), r.fj);
    return _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
}

// `value` in the lanes where `take` is all ones, `kept` elsewhere.
BEAMLAB_INLINE_ROWS __m128d pick(__m128d take, __m128d value, __m128d kept) {
    return _mm_or_pd(_mm_and_pd(take, value), _mm_andnot_pd(take, kept));
}
#endif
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
    Box box;
    if (!fitsFastPath(in, width, height, box)) return false;
    placeSourceAndFan(in, width);
    if (!chooseReference(box)) return false;
    double boxLo = 0, boxHi = 0;
    if (!keyRangeOfBox(box, boxLo, boxHi)) return false;
    narrowKeysToFan(in, boxLo, boxHi);
    const int edgeCount = measureEdges(*in.contour);
    sizeIndex(edgeCount);
    fillIndex(edgeCount);
    return true;
}

bool DoseFieldEngine::fitsFastPath(const FieldInputs& in, int width, int height, Box& box) {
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

    box = {0, width - 1, 0, height - 1};
    for (int k = 0; k < count; ++k) {
        const IntPoint p = contour.points[std::size_t(k)];
        if (std::llabs(p.x) > kMaxCoordinate || std::llabs(p.y) > kMaxCoordinate) return false;
        box.xmin = std::min<long long>(box.xmin, p.x);
        box.xmax = std::max<long long>(box.xmax, p.x);
        box.ymin = std::min<long long>(box.ymin, p.y);
        box.ymax = std::max<long long>(box.ymax, p.y);
    }
    return true;
}

void DoseFieldEngine::placeSourceAndFan(const FieldInputs& in, int width) {
    const double a = in.beamAngleRad, w = in.beamHalfAngle;
    m_srcX = double((long long)in.sourcePos.x - in.patientOrigin.x);
    m_srcY = double((long long)in.sourcePos.y - in.patientOrigin.y);
    m_width = width;
    m_c1 = std::cos(a - w);
    m_s1 = std::sin(a - w);
    m_c2 = std::cos(a + w);
    m_s2 = std::sin(a + w);
    m_ca = std::cos(a);
    m_sa = std::sin(a);
}

bool DoseFieldEngine::chooseReference(const Box& box) {
    // The reference direction halves the angle under which the source sees the box that holds
    // every pixel and contour point (measured from the direction to its centre, which lies inside).
    double cx = 0.5 * double(box.xmin + box.xmax) - m_srcX, cy = 0.5 * double(box.ymin + box.ymax) - m_srcY;
    const double centreLength = std::hypot(cx, cy);
    if (!(centreLength > 0)) return false;
    cx /= centreLength;
    cy /= centreLength;
    double angleLo = 0, angleHi = 0;
    for (const auto& [x, y] : box.corners()) {
        const double vx = x - m_srcX, vy = y - m_srcY;
        const double angle = std::atan2(cx * vy - cy * vx, cx * vx + cy * vy);
        angleLo = std::min(angleLo, angle);
        angleHi = std::max(angleHi, angle);
    }
    const double mid = 0.5 * (angleLo + angleHi);
    m_refX = cx * std::cos(mid) - cy * std::sin(mid);
    m_refY = cx * std::sin(mid) + cy * std::cos(mid);
    return true;
}

bool DoseFieldEngine::keyRangeOfBox(const Box& box, double& keyLo, double& keyHi) const {
    // Every pixel and contour point lies in the box; if its corners are all in front of the
    // source, so is everything in it, and the key range of the corners bounds every key.
    keyLo = INFINITY;
    keyHi = -INFINITY;
    for (const auto& [x, y] : box.corners()) {
        const double vx = x - m_srcX, vy = y - m_srcY;
        const double along = m_refX * vx + m_refY * vy;
        if (!(along >= kMinCosine * std::hypot(vx, vy))) return false;
        const double key = keyOf(x, y);
        keyLo = std::min(keyLo, key);
        keyHi = std::max(keyHi, key);
    }
    keyLo -= 1e-9 * (1 + std::abs(keyLo));
    keyHi += 1e-9 * (1 + std::abs(keyHi));
    return true;
}

void DoseFieldEngine::narrowKeysToFan(const FieldInputs& in, double boxLo, double boxHi) {
    // Only directions inside the fan are ever looked up, so the buckets cover just those.
    const double a = in.beamAngleRad, w = in.beamHalfAngle;
    double lo = boxLo, hi = boxHi;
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
    m_keyLo = lo;
    m_keyHi = hi;
}

int DoseFieldEngine::measureEdges(const Contour& contour) {
    const int edgeCount = std::max(std::max(contour.count, 0) - 1, 0);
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
    return edgeCount;
}

void DoseFieldEngine::sizeIndex(int edgeCount) {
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
    m_stats.indexedEdges = indexed;
    m_stats.buckets = m_bucketCount;
    m_stats.entries = int(total);
}

void DoseFieldEngine::fillIndex(int edgeCount) {
    // A counting sort: bucket sizes, their offsets, then each edge into its buckets in contour order.
    int* const start = m_bucketStart.data();
    for (int b = 0; b <= m_bucketCount; ++b) start[b] = 0;
    for (int e = 0; e < edgeCount; ++e)
        for (int b = m_edgeFirst[std::size_t(e)]; b <= m_edgeLast[std::size_t(e)]; ++b) ++start[b + 1];
    for (int b = 0; b < m_bucketCount; ++b) {
        start[b + 1] += start[b];
        m_fill[std::size_t(b)] = start[b];
    }
    for (int e = 0; e < edgeCount; ++e)
        for (int b = m_edgeFirst[std::size_t(e)]; b <= m_edgeLast[std::size_t(e)]; ++b)
            m_entries[std::size_t(m_fill[std::size_t(b)]++)] = e;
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

void DoseFieldEngine::computeRows(const FieldInputs& in, DoseGrid& doseRate, int height) {
    rows(in, doseRate, height);
}

#if BEAMLAB_ROWS_FOR_AVX2
// The same source for processors with AVX2: shorter instruction encodings and SSE4 rounding. FMA
// stays off, since a fused multiply-add rounds once where the literal evaluation rounds twice.
__attribute__((target("avx2"))) void DoseFieldEngine::computeRowsAvx2(const FieldInputs& in, DoseGrid& doseRate,
                                                                      int height) {
    rows(in, doseRate, height);
}
#endif

BEAMLAB_INLINE_ROWS int DoseFieldEngine::collectFanPixels(const FieldInputs& in, int j, DoseGrid& doseRate) {
    const FanLines lines = fanLinesOfRow(j);
    RowSpan span;
    if (!spanOfRow(lines, span)) return 0;
    int count = collectNearFanEdge(in, j, lines, span.first, std::min(span.sureFirst, span.last + 1), 0, doseRate);
    count = collectTissue(in.patient->row(j), span.sureFirst, span.sureLast, in.patient->width(), m_rowColumns.data(),
                          count);
    return collectNearFanEdge(in, j, lines, std::max(span.sureLast + 1, span.sureFirst), span.last + 1, count,
                              doseRate);
}

BEAMLAB_INLINE_ROWS DoseFieldEngine::FanLines DoseFieldEngine::fanLinesOfRow(int j) const {
    // Signed distances (px) of a pixel's direction d to the source (x right, y up) from the fan's
    // three bounding half-planes: left of its lower edge, right of its upper edge, ahead of the
    // source. All three are ≥ 0 exactly inside the fan, and each is linear along the row.
    const double ey = m_srcY - double(j);
    return {
        {{m_s1, -m_c1 * ey - m_s1 * m_srcX}, {-m_s2, m_s2 * m_srcX + m_c2 * ey}, {-m_ca, m_ca * m_srcX - m_sa * ey}}};
}

BEAMLAB_INLINE_ROWS bool DoseFieldEngine::spanOfRow(const FanLines& lines, RowSpan& span) const {
    // Columns where every distance is at least −kSpanMargin (the fan with room to spare), and
    // within them those where every distance is at least +kSpanMargin (surely inside).
    double lo = 0, hi = m_width - 1, innerLo = 0, innerHi = m_width - 1;
    bool empty = false;
    for (const auto& [slope, off] : lines) {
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
    if (empty || !(lo <= hi)) return false;
    const int i0 = int(std::floor(lo)), i1 = int(std::ceil(hi));
    // The sure part, one column narrower at each end so that rounding of its ends cannot matter.
    span = {i0, i1, i1 + 1, i1};
    if (innerLo <= innerHi) {
        span.sureFirst = std::max(i0, int(std::ceil(innerLo)) + 1);
        span.sureLast = std::min(i1, int(std::floor(innerHi)) - 1);
        if (span.sureFirst > span.sureLast) span.sureFirst = i1 + 1, span.sureLast = i1;
    }
    return true;
}

int DoseFieldEngine::collectNearFanEdge(const FieldInputs& in, int j, const FanLines& lines, int from, int to,
                                        int count, DoseGrid& doseRate) {
    const std::uint8_t* row = in.patient->row(j);
    int* const columns = m_rowColumns.data();
    const auto& [line1, line2, line3] = lines;
    for (int i = from; i < to; ++i) {
        const std::uint8_t* px = row + 3 * i;
        if (IsOutsideForDose(px[2], px[1], px[0])) continue;
        const double fi = i;
        const double g1 = line1.slope * fi + line1.off, g2 = line2.slope * fi + line2.off,
                     g3 = line3.slope * fi + line3.off;
        if (g1 < -kFanMargin || g2 < -kFanMargin || g3 < -kFanMargin) continue;
        if (g1 >= kFanMargin && g2 >= kFanMargin && g3 >= kFanMargin) {
            columns[count++] = i;
        } else {
            ++m_stats.borderlinePixels;
            doseRate.at(i, j) = DoseRateAt(in, row, i, j);
        }
    }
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
                const __m128d key =
                    keysOf(_mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + n))));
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
    long long tests = 0;
    int n = 0;
#if defined(__SSE2__)
    n = depthsInPairs(j, count, tests);
#endif
    const int* const columns = m_rowColumns.data();
    const int* const buckets = m_rowBuckets.data();
    for (; n < count; ++n) m_rowDepths[std::size_t(n)] = depthOfPixel(columns[n], buckets[n], j, tests);
    m_stats.edgeTests += tests;
}

BEAMLAB_INLINE_ROWS double DoseFieldEngine::depthOfPixel(int i, int bucket, int j, long long& tests) const {
    // The first edge in contour order that the segment pixel→source meets, with the arithmetic of
    // SegmentsIntersect: its numerators and denominator are exact integers, so comparing them
    // (signs made positive) decides exactly what its quotients decide. Without an edge, a made-up
    // hit at the pixel itself gives the depth 0 exactly.
    const double fi = i, fj = j;
    const double ex = m_srcX - fi, ey = m_srcY - fj;
    Hit h{fi, fj, 0, 0, 0, 1};
    const int end = m_bucketStart[std::size_t(bucket) + 1];
    for (int k = m_bucketStart[std::size_t(bucket)]; k < end; ++k) {
        const Edge& E = m_edges[std::size_t(m_entries[std::size_t(k)])];
        ++tests;
        const double den = E.ey * ex - E.ex * ey;
        const double wx = fi - E.ax, wy = fj - E.ay;
        const double tNum = wy * ex - ey * wx;
        const double uNum = wy * E.ex - E.ey * wx;
        const double sign = den < 0 ? -1.0 : 1.0;
        const double d = den * sign, t = tNum * sign, u = uNum * sign;
        if ((t >= 0) & (t < d) & (u >= 0) & (u < d)) {
            h = Hit{E.ax, E.ay, E.ex, E.ey, tNum, den};
            break;
        }
    }
    // From the hit, the expressions of SegmentsIntersect and DepthAlongRay.
    const double t = h.tNum / h.den;
    const double hx = h.ax + t * h.ex, hy = h.ay + t * h.ey;
    const double dx = hx - i, dy = hy - fj;
    return std::sqrt(dx * dx + dy * dy);
}

#if defined(__SSE2__)
BEAMLAB_INLINE_ROWS int DoseFieldEngine::depthsInPairs(int j, int count, long long& tests) {
    // Two pixels at a time, each lane walking its own bucket: the same tests as depthOfPixel, and
    // from the hit the same expressions, lane by lane.
    const int* const columns = m_rowColumns.data();
    const int* const buckets = m_rowBuckets.data();
    double* const depths = m_rowDepths.data();
    const Edge* const edges = m_edges.data();
    const int* const entries = m_entries.data();
    const int* const bucketStart = m_bucketStart.data();
    const __m128d fj = _mm_set1_pd(j), ey = _mm_set1_pd(m_srcY - double(j)), sx = _mm_set1_pd(m_srcX);
    static constexpr Edge kNoEdge{0, 0, 0, 0};  // never hit: its denominator is 0
    int n = 0;
    for (; n + 1 < count; n += 2) {
        const __m128d fi = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + n)));
        const PairRays rays{fi, fj, _mm_sub_pd(sx, fi), ey};
        int k0 = bucketStart[buckets[n]], end0 = bucketStart[buckets[n] + 1];
        int k1 = bucketStart[buckets[n + 1]], end1 = bucketStart[buckets[n + 1] + 1];
        // Neighbours mostly meet the same edge, the first candidate of both their buckets: a branch
        // that is almost always taken, where comparing buckets would go either way.
        if (k0 < end0 && k1 < end1 && entries[k0] == entries[k1]) {
            const Edge& E = edges[entries[k0]];
            const EdgeLanes edge{_mm_set1_pd(E.ax), _mm_set1_pd(E.ay), _mm_set1_pd(E.ex), _mm_set1_pd(E.ey)};
            const PairTest r = testPair(rays, edge);
            if (_mm_movemask_pd(r.hit) == 3) {
                tests += 2;
                _mm_storeu_pd(depths + n, depthsOfPair(rays, edge, r.tNum, r.den));
                continue;
            }
        }
        // Without a hit, a made-up one at the pixel itself gives the depth 0 exactly.
        const __m128d zero = _mm_setzero_pd();
        EdgeLanes hitEdge{fi, fj, zero, zero};
        __m128d hitTNum = zero, hitDen = _mm_set1_pd(1.0);
        int open = int(k0 < end0) | int(k1 < end1) << 1;
        while (open) {
            const Edge& A = open & 1 ? edges[entries[k0]] : kNoEdge;
            const Edge& B = open & 2 ? edges[entries[k1]] : kNoEdge;
            tests += (open & 1) + (open >> 1);
            const EdgeLanes edge{_mm_set_pd(B.ax, A.ax), _mm_set_pd(B.ay, A.ay), _mm_set_pd(B.ex, A.ex),
                                 _mm_set_pd(B.ey, A.ey)};
            const PairTest r = testPair(rays, edge);
            const int hits = _mm_movemask_pd(r.hit) & open;
            if (hits) {
                const __m128d take = _mm_castsi128_pd(_mm_set_epi64x(-(hits >> 1), -(hits & 1)));
                hitEdge = {pick(take, edge.ax, hitEdge.ax), pick(take, edge.ay, hitEdge.ay),
                           pick(take, edge.ex, hitEdge.ex), pick(take, edge.ey, hitEdge.ey)};
                hitTNum = pick(take, r.tNum, hitTNum);
                hitDen = pick(take, r.den, hitDen);
                open &= ~hits;
            }
            if (open & 1 && ++k0 == end0) open &= ~1;
            if (open & 2 && ++k1 == end1) open &= ~2;
        }
        _mm_storeu_pd(depths + n, depthsOfPair(rays, hitEdge, hitTNum, hitDen));
    }
    return n;
}
#endif

}  // namespace beamlab
