/*
 * Generates candidate treatment steps for each tumour and each beam direction. For a direction,
 * ViewFrom places the source as the simulation would, projects the tumour's pixels onto the axis
 * across the beam and measures their depth from the source. The extent across the beam sets the
 * aim points and the slit widths. The depth range picks proton energies from the per-energy peak
 * depths that ProtonPeakDepths tabulates. CrossPositionsOf turns patient pixels into crosshair bar
 * positions, and every step leaves with zero minutes.
 */
#include "core/planning/CandidateBeams.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/physics/TissueClasses.h"
#include "core/util/Rounding.h"

namespace beamlab::planning {
namespace {

constexpr int kSpreadForLayers = 4;  // the widest peak covers a tumour's depth with the fewest layers

// A tumour seen along one direction: its pixels' offsets across the beam and their depths.
struct TumourView {
    // The extremes start at ±1e9 so that the first pixel replaces them; a region with no pixels
    // would keep these values.
    double acrossMin = 0, acrossMax = 0;  // px, from the centroid, along the perpendicular
    double depthMin = 0, depthMax = 0;    // cm
    double sourceDistance = 0;            // px from the aim point to the placed source
};

TumourView ViewFrom(const Simulation& started, const PlanPixels& pixels, int region, int anglePos) {
    const double cx = pixels.centreX[std::size_t(region)], cy = pixels.centreY[std::size_t(region)];
    const IntPoint cross = CrossPositionsOf(cx, cy);
    double distance = started.beam().SourceDistance();
    // The source is placed from the bar positions that aim at the centroid, with the angle
    // negated, so that the depths follow the simulation's own source placement.
    const IntPoint source = PlaceSource(distance, CrossXOfBar(cross.x), CrossYOfBar(cross.y), -anglePos);
    const IntPoint s{source.x - started.beam().PatientOrigin().x, source.y - started.beam().PatientOrigin().y};
    const double theta = -anglePos * std::numbers::pi / 180;
    // With θ in radians, (sin θ, cos θ) is the unit vector across the beam; the dot product with
    // it gives a pixel's signed offset across the beam.
    const double nx = std::sin(theta), ny = std::cos(theta);  // across the beam, picture axes
    TumourView v;
    v.acrossMin = 1e9;
    v.acrossMax = -1e9;
    v.depthMin = 1e9;
    v.depthMax = -1e9;
    v.sourceDistance = std::hypot(s.x - cx, s.y - cy);
    for (int k = pixels.begin(region); k < pixels.end(region); ++k) {
        const int cell = pixels.cells[std::size_t(k)];
        // Cells are numbered column by column, cell = x · kHeight + y, so division and remainder
        // give back x and y.
        const int x = cell / DoseGrid::kHeight, y = cell % DoseGrid::kHeight;
        const double across = (x - cx) * nx + (y - cy) * ny;
        v.acrossMin = std::min(v.acrossMin, across);
        v.acrossMax = std::max(v.acrossMax, across);
        // DepthAlongRay measures in pixels; multiplying by the pixel size turns that into the
        // centimetres of the peak table.
        const double depth = DepthAlongRay(started.beam().contour(), {x, y}, s) * started.beam().PixelSizeX();
        v.depthMin = std::min(v.depthMin, depth);
        v.depthMax = std::max(v.depthMax, depth);
    }
    return v;
}

// The slit (mm) whose fan covers a half-width of `halfWidth` px at `distance` px, with a pixel to spare.
int SlitFor(double halfWidth, double distance) {
    // The half-angle in radians, times 200, gives the slit in mm. A half-width of 20 px at 500 px
    // gives atan(21.5/500) ≈ 0.0430, so 8.6, which rounds up to 9 mm; the result is clamped to
    // 5–30.
    const double halfAngle = std::atan((halfWidth + 1.5) / distance);
    return std::clamp(int(std::ceil(200 * halfAngle)), 5, 30);
}

int EnergyForDepth(const std::vector<double>& peaks, double depth) {
    // peaks[i] belongs to energy 50 + i, and the lower_bound search relies on the depths rising
    // with energy.
    const auto it = std::lower_bound(peaks.begin(), peaks.end(), depth);
    if (it == peaks.end()) return 240;
    if (it == peaks.begin()) return 50;
    const int k = int(it - peaks.begin());
    // The nearer of the two neighbouring peaks wins, and an equal distance goes to the higher
    // energy. With peaks of 5.0 and 5.2 cm, a depth of 5.05 cm takes the lower one.
    return 50 + (depth - peaks[std::size_t(k - 1)] < *it - depth ? k - 1 : k);
}

}  // namespace

IntPoint CrossPositionsOf(double x, double y) {
    // roundHalfEven sends 2.5 to 2 and 3.5 to 4 before the shift into bar coordinates.
    const int px = roundHalfEven(x), py = roundHalfEven(y);
    const int cx =
        px - ViewGeometry::kCentreX + ViewGeometry::kCrossReach + ViewGeometry::kLeft + ViewGeometry::kPatientOrigin.x;
    const int cy =
        py - ViewGeometry::kCentreY + ViewGeometry::kCrossReach + ViewGeometry::kTop + ViewGeometry::kPatientOrigin.y;
    return {std::clamp(cx, 0, 450), std::clamp(cy, 0, 450)};
}

std::vector<double> ProtonPeakDepths(const DepthDoseCurves& table, int spread) {
    // BuildProtonCurve changes the curves it is called on, so a copy takes it and the caller's
    // table stays as it was.
    DepthDoseCurves curves = table;
    std::vector<double> peaks;
    for (int energy = 50; energy <= 240; ++energy) {
        curves.BuildProtonCurve(energy, spread);
        // One depth for each of the 191 energies from 50 to 240, in cm: the peak position as a
        // fraction of the range, times the range.
        peaks.push_back(curves.params().PeakPosition * curves.params().Range);
    }
    return peaks;
}

std::vector<TProgramStep> GenerateCandidates(const Simulation& started, const PlanPixels& pixels,
                                             const PlanOptions& options) {
    std::vector<TProgramStep> steps;
    // A step below 1 becomes 1; the angles run from −180 up to, but not including, 180.
    const int angleStep = std::max(1, options.angleStepDegrees);
    const std::vector<double> peaks = ProtonPeakDepths(started.beam().curves(), kSpreadForLayers);
    for (int region : {kTumour1, kTumour2}) {
        if (pixels.regionCount[std::size_t(region)] == 0) continue;
        const double cx = pixels.centreX[std::size_t(region)], cy = pixels.centreY[std::size_t(region)];
        for (int anglePos = -180; anglePos < 180; anglePos += angleStep) {
            const TumourView view = ViewFrom(started, pixels, region, anglePos);
            const double theta = -anglePos * std::numbers::pi / 180;
            const double nx = std::sin(theta), ny = std::cos(theta);
            const double middle = 0.5 * (view.acrossMin + view.acrossMax);
            const double half = 0.5 * (view.acrossMax - view.acrossMin);
            // The lambda reads cx, cy, nx, ny, view and anglePos by reference, so every step it
            // builds belongs to the current direction.
            auto step = [&](int kind, double across, double halfWidth) {
                const IntPoint cross = CrossPositionsOf(cx + across * nx, cy + across * ny);
                TProgramStep s;
                s.BeamType = kind;
                s.CrossXPos = cross.x;
                s.CrossYPos = cross.y;
                s.AnglePos = anglePos;
                s.Slit = SlitFor(halfWidth, view.sourceDistance);
                s.Minutes = 0;
                return s;
            };
            for (int kind : {kPhoton6MV, kPhoton15MV}) {
                if (!options.beamKinds[std::size_t(kind)]) continue;
                steps.push_back(step(kind, middle, half));
                for (int k = 1; k <= options.aimOffsets; ++k) {
                    // Each pair of side aims moves the aim point by shift and narrows the
                    // half-width by the same amount: with half 10 px and one offset, the aims sit
                    // at middle ± 5 with half-width 5.
                    const double shift = half * k / (options.aimOffsets + 1);
                    steps.push_back(step(kind, middle - shift, half - shift));
                    steps.push_back(step(kind, middle + shift, half - shift));
                }
            }
            if (options.beamKinds[kProton] && options.protonLayers > 0) {
                const int layers = options.protonLayers;
                for (int k = 0; k < layers; ++k) {
                    // Layers spread evenly from the shallowest to the deepest tumour depth; one
                    // layer goes to the middle of the range.
                    const double depth = layers == 1
                                             ? 0.5 * (view.depthMin + view.depthMax)
                                             : view.depthMin + (view.depthMax - view.depthMin) * k / (layers - 1);
                    TProgramStep s = step(kProton, middle, half);
                    s.ProtonEnergy = EnergyForDepth(peaks, depth);
                    s.Spread = kSpreadForLayers;
                    // Neighbouring depths can round to the same energy, so a proton step equal to
                    // one already listed is left out; X-ray steps get no such check.
                    if (std::find(steps.begin(), steps.end(), s) == steps.end()) steps.push_back(s);
                }
            }
        }
    }
    return steps;
}

}  // namespace beamlab::planning
