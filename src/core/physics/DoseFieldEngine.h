#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/physics/DoseField.h"
#include "core/physics/DoseGrid.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define BEAMLAB_ROWS_FOR_AVX2 1
#else
#define BEAMLAB_ROWS_FOR_AVX2 0
#endif

namespace beamlab {

/// The dose-rate field as the program computes it: the same grid as ComputeDoseRateFieldLiteral,
/// bit for bit, in a fraction of the time. Per source position the contour edges are indexed by
/// the direction in which the source sees them, so a pixel tests only the few edges its ray can
/// meet, in contour order; each row is clipped to the fan before any per-pixel work. The object
/// keeps its workspace, so evaluations allocate nothing.
class DoseFieldEngine {
public:
    /// What the last evaluation did; lets tests check that the fast path really ran.
    struct Stats {
        bool literal = false;      ///< the inputs fell outside the fast path's assumptions
        int indexedEdges = 0;      ///< edges whose direction span meets the fan
        int buckets = 0;           ///< direction buckets of the edge index
        int entries = 0;           ///< (edge, bucket) pairs of the index
        int fanPixels = 0;         ///< tissue pixels surely inside the fan
        int borderlinePixels = 0;  ///< pixels so close to a fan edge that the literal test decided
        int outOfIndexPixels = 0;  ///< fan pixels outside the indexed directions (literal depth)
        long long edgeTests = 0;   ///< candidate edges tested
    };

    /// The instruction sets the row loop is built for; both give the same grid.
    enum class Isa { Baseline, Avx2 };
    /// The best of them this processor runs.
    static Isa BestIsa();

    /// Sizes the workspace for the patient picture and its contour. An instruction set the
    /// processor lacks falls back to the baseline.
    explicit DoseFieldEngine(Isa isa = BestIsa());

    /// Recomputes every cell of `doseRate` (Gy/min) for `in`.
    void compute(const FieldInputs& in, DoseGrid& doseRate);

    const Stats& lastStats() const { return m_stats; }
    Isa isa() const { return m_isa; }

private:
    struct Edge {
        double ax, ay;  // start point
        double ex, ey;  // end − start
    };

    /// The rows of the field once the index stands: one body, built once per instruction set.
    void rows(const FieldInputs& in, DoseGrid& doseRate, int height);
    void computeRows(const FieldInputs& in, DoseGrid& doseRate, int height);
#if BEAMLAB_ROWS_FOR_AVX2
    void computeRowsAvx2(const FieldInputs& in, DoseGrid& doseRate, int height);
#endif

    /// Builds the direction index for the source of `in`; false when the inputs need the literal path.
    bool buildIndex(const FieldInputs& in, int width, int height);

    // The stages of buildIndex, in order.
    struct Box {
        long long xmin, xmax, ymin, ymax;  // holds every pixel and contour point
        std::array<std::pair<double, double>, 4> corners() const {
            return {{{double(xmin), double(ymin)},
                     {double(xmin), double(ymax)},
                     {double(xmax), double(ymin)},
                     {double(xmax), double(ymax)}}};
        }
    };
    /// False when the inputs break the fast path's assumptions; else `box` holds every pixel and
    /// contour point.
    static bool fitsFastPath(const FieldInputs& in, int width, int height, Box& box);
    void placeSourceAndFan(const FieldInputs& in, int width);
    /// The direction keys are measured from; false when the source is the box's centre.
    bool chooseReference(const Box& box);
    /// The key range of the box, slightly widened; false when part of it is not well in front of
    /// the source.
    bool keyRangeOfBox(const Box& box, double& keyLo, double& keyHi) const;
    void narrowKeysToFan(const FieldInputs& in, double boxLo, double boxHi);
    /// Each contour edge and the keys under which the source sees it; returns the edge count.
    int measureEdges(const Contour& contour);
    /// The finest bucket count whose index fits the entry store, and each edge's bucket range.
    void sizeIndex(int edgeCount);
    /// Each bucket's edges, ascending.
    void fillIndex(int edgeCount);

    /// Signed distance (px) of a pixel's direction from one of the fan's bounding half-planes,
    /// linear along a row: slope · column + offset.
    struct FanLine {
        double slope, off;
    };
    using FanLines = std::array<FanLine, 3>;
    /// A row's columns: [first, last] holds every pixel that may be in the fan, and
    /// [sureFirst, sureLast] (empty when sureFirst > sureLast) only pixels surely inside it.
    struct RowSpan {
        int first, last, sureFirst, sureLast;
    };

    /// Tissue pixels of row j surely inside the fan go to m_rowColumns (their count is returned);
    /// the few the fan test's rounding could decide either way get the literal value at once.
    int collectFanPixels(const FieldInputs& in, int j, DoseGrid& doseRate);
    FanLines fanLinesOfRow(int j) const;
    bool spanOfRow(const FanLines& lines, RowSpan& span) const;
    /// Columns [from, to) of row j, tested pixel by pixel against the fan; appends after `count`.
    int collectNearFanEdge(const FieldInputs& in, int j, const FanLines& lines, int from, int to, int count,
                           DoseGrid& doseRate);

    /// Direction buckets of the collected pixels; pixels outside the index get the literal value
    /// and leave the list. Returns the new count.
    int assignBuckets(const FieldInputs& in, int j, int count, DoseGrid& doseRate);

    /// Depth in pixels of each collected pixel, into m_rowDepths.
    void computeDepths(int j, int count);
    /// Depths of the first pixels two at a time; returns how many it did.
    int depthsInPairs(int j, int count, long long& tests);
    /// The same search for one pixel: the row's last odd one, or every one without SSE2.
    double depthOfPixel(int i, int bucket, int j, long long& tests) const;

    double keyOf(double x, double y) const;
    int bucketOf(double key) const;

    Isa m_isa;

    // The source in picture coordinates and the fan's three bounding half-planes.
    double m_srcX = 0, m_srcY = 0;
    double m_c1 = 0, m_s1 = 0, m_c2 = 0, m_s2 = 0, m_ca = 0, m_sa = 0;
    int m_width = 0;

    // Direction key of a point seen from the source: tan of its angle to m_ref, monotone in angle.
    double m_refX = 1, m_refY = 0;
    double m_keyLo = 0, m_keyHi = 0, m_keyScale = 0;
    int m_bucketCount = 0;

    std::vector<Edge> m_edges;
    std::vector<double> m_edgeKeyLo, m_edgeKeyHi;
    std::vector<int> m_edgeFirst, m_edgeLast;  // bucket range of each edge; first > last: not indexed
    std::vector<int> m_bucketStart;            // m_bucketCount + 1 offsets into m_entries
    std::vector<int> m_fill;
    std::vector<int> m_entries;  // edge numbers, ascending within a bucket

    std::vector<int> m_rowColumns;  // the current row's pixels on their way through
    std::vector<int> m_rowBuckets;
    std::vector<double> m_rowDepths;  // their depths (px)
    Stats m_stats;
};

}  // namespace beamlab
