// The field the program computes must equal the literal per-pixel evaluation bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/display/RoomView.h"
#include "core/physics/DoseField.h"
#include "core/physics/DoseFieldEngine.h"
#include "core/physics/DoseFieldFast.h"

namespace beamlab {
namespace {

// Empty when the grids hold the same bits; else the first differing cell and the count.
std::string differences(const DoseGrid& actual, const DoseGrid& expected) {
    const std::vector<double>& a = actual.cells();
    const std::vector<double>& e = expected.cells();
    if (std::memcmp(a.data(), e.data(), a.size() * sizeof(double)) == 0) return {};
    std::size_t count = 0, first = 0;
    for (std::size_t k = a.size(); k-- > 0;)
        if (std::memcmp(&a[k], &e[k], sizeof(double)) != 0) ++count, first = k;
    std::ostringstream out;
    out.precision(17);
    out << count << " cells differ; first at x " << first / DoseGrid::kHeight << " y " << first % DoseGrid::kHeight
        << ": " << a[first] << " instead of " << e[first];
    return out.str();
}

// The row loop of every instruction set this processor runs.
std::vector<DoseFieldEngine::Isa> runnableIsas() {
    std::vector<DoseFieldEngine::Isa> isas{DoseFieldEngine::Isa::Baseline};
    if (DoseFieldEngine::BestIsa() != DoseFieldEngine::Isa::Baseline) isas.push_back(DoseFieldEngine::BestIsa());
    return isas;
}

// Checks the program's grid, and a fresh engine's for each instruction set, against the literal
// evaluation of the same inputs; the fresh engines must have taken their fast path.
void expectLiteral(const FieldInputs& in, const DoseGrid& programGrid, const std::string& what) {
    DoseGrid expected;
    ComputeDoseRateFieldLiteral(in, expected);
    EXPECT_EQ(differences(programGrid, expected), "") << what;
    for (const DoseFieldEngine::Isa isa : runnableIsas()) {
        DoseFieldEngine engine(isa);
        ASSERT_EQ(engine.isa(), isa);
        DoseGrid fast;
        engine.compute(in, fast);
        EXPECT_FALSE(engine.lastStats().literal) << what;
        EXPECT_EQ(differences(fast, expected), "") << what << " (instruction set " << int(isa) << ")";
    }
}

TEST(DoseFieldFast, EqualsTheLiteralFieldOverManySetUpsOfTheShippedPatient) {
    struct Beam {
        int type, energy;
    };
    const Beam beams[] = {{kPhoton6MV, 150}, {kPhoton15MV, 150}, {kProton, 50}, {kProton, 150}, {kProton, 240}};
    // The crosshair at the centre and near its limit in several directions (offsets of its bars).
    const std::pair<int, int> crossOffsets[] = {{0, 0}, {220, 0}, {-220, 0}, {0, -222}, {0, 222}, {155, -155}};
    auto sim = test::freshSimulation();
    int setUps = 0, withDose = 0;
    for (int b = 0; b < 5; ++b) {
        for (int angle = -180; angle <= 180; angle += 15) {
            for (const int slit : {5, 30}) {
                // Every combination of beam, angle and slit; the crosshair cycles so that each of
                // its positions meets every angle, beam and slit.
                const int c = ((angle + 180) / 15 + b + slit) % 6;
                TProgramStep step;
                step.BeamType = beams[b].type;
                step.ProtonEnergy = beams[b].energy;
                step.AnglePos = angle;
                step.Slit = slit;
                step.CrossXPos = ViewGeometry::kCrossReach + crossOffsets[c].first;
                step.CrossYPos = ViewGeometry::kCrossReach + crossOffsets[c].second;
                sim->LoadStep(step);
                std::ostringstream what;
                what << "beam " << beams[b].type << " energy " << beams[b].energy << " angle " << angle << " slit "
                     << slit << " cross " << step.CrossXPos << "," << step.CrossYPos;
                expectLiteral(sim->fieldInputs(), sim->beam().DoseRate(), what.str());
                ++setUps;
                const std::vector<double>& cells = sim->beam().DoseRate().cells();
                if (std::any_of(cells.begin(), cells.end(), [](double v) { return v > 0; })) ++withDose;
            }
        }
    }
    EXPECT_EQ(setUps, 250);
    EXPECT_GT(withDose, 150) << "most set-ups must lay dose into the body";
}

// A star-shaped body with cavities: rays from outside cross its outline several times, so the
// first edge in contour order is often not the nearest.
Picture starPatient() {
    Picture p = test::filledPicture(462, 461, test::kWhite);
    test::paintDisc(p, 231, 230, 225, test::kDark);
    for (int y = 0; y < 461; ++y)
        for (int x = 0; x < 462; ++x) {
            const double dx = x - 231, dy = y - 230;
            const double r = std::hypot(dx, dy), theta = std::atan2(dy, dx);
            if (r < 135 + 80 * std::cos(7 * theta)) p.setPixel(x, y, test::kTissue);
        }
    test::paintDisc(p, 200, 220, 25, test::kDark);  // a cavity
    test::paintDisc(p, 270, 250, 15, {255, 127, 39});
    for (int x = 150; x < 300; x += 3) {
        p.setPixel(x, 240, {20, 5, 5});       // tissue for the dose, outside for the outline
        p.setPixel(x, 260, {221, 221, 221});  // near-white: no dose
    }
    // Colours on either side of the dark and white limits, nine of them in turn so that each
    // meets every place of a 16-pixel run of the tissue test.
    const Picture::Rgb limits[9] = {{19, 119, 19},   {20, 119, 19},   {19, 120, 19},   {19, 119, 20}, {221, 221, 221},
                                    {220, 221, 221}, {221, 220, 221}, {221, 221, 220}, {0, 0, 0}};
    for (int x = 100; x < 360; ++x) p.setPixel(x, 245, limits[x % 9]);
    return p;
}

TEST(DoseFieldFast, EqualsTheLiteralFieldOnAConcaveBodyWithTheSourceAllAround) {
    const Picture patient = starPatient();
    Contour contour = BuildContour(patient);
    ASSERT_GT(contour.count, 300);
    DepthDoseCurves curves;
    curves.LoadBuiltInProtonTable();
    curves.BuildProtonCurve(150, 2);

    FieldInputs in;
    in.patient = &patient;
    in.contour = &contour;
    in.curves = &curves;
    in.patientOrigin = {10, 20};
    const double pi = 3.141592653589793;
    int literalEvaluations = 0;
    for (int k = 0; k < 24; ++k) {
        const double theta = -pi + k * (2 * pi / 24);  // includes the wrap at ±π
        // Aim point off centre, source on a ring around it, as the room view places them.
        const double aimX = 231 + 40 * std::cos(3.0 * k), aimY = 230 + 40 * std::sin(5.0 * k);
        in.sourcePos = {in.patientOrigin.x + int(std::lround(aimX + 352 * std::cos(theta))),
                        in.patientOrigin.y + int(std::lround(aimY - 352 * std::sin(theta)))};
        in.beamAngleRad = theta;
        in.beamHalfAngle = k % 3 == 0 ? 0.025 : k % 3 == 1 ? 0.15 : 0.6;
        in.beamKind = k % 2 == 0 ? kPhoton6MV : kProton;
        DoseGrid fast;
        ComputeDoseRateField(in, fast);
        expectLiteral(in, fast,
                      "source direction " + std::to_string(theta) + " half angle " + std::to_string(in.beamHalfAngle));
        ++literalEvaluations;
    }
    EXPECT_EQ(literalEvaluations, 24);
}

// Contours made by hand: zero-length edges, edges whose line runs through the source, a source
// close to a corner of the picture, and the angle exactly at ±π.
TEST(DoseFieldFast, EqualsTheLiteralFieldWithDegenerateEdgesAndExtremeGeometry) {
    const Picture patient = starPatient();
    const Contour traced = BuildContour(patient);
    const double pi = 3.141592653589793;
    struct Case {
        IntPoint source;  // picture coordinates
        double angle, half;
    };
    const Case cases[] = {
        {{231 + 352, 230}, 0.0, 0.15},     {{231 - 352, 230}, pi, 0.15},
        {{231 - 352, 231}, -pi, 0.15},     {{-25, -30}, 0.75 * pi, 0.6},  // just off the top-left corner
        {{480, 470}, -0.25 * pi, 0.15},                                   // just off the bottom-right corner
        {{231, 230 - 400}, 0.5 * pi, 0.0},                                // a fan of a single ray
    };
    for (const Case& c : cases) {
        Contour contour = traced;
        // Zero-length edges every 40 points, and a spike toward the source whose two edges lie
        // on one line through it.
        std::vector<IntPoint> pts;
        bool spiked = false;
        for (int k = 0; k < contour.count; ++k) {
            const IntPoint p = contour.points[k];
            pts.push_back(p);
            if (k % 40 == 7) pts.push_back(p);
            const int dx = c.source.x - p.x, dy = c.source.y - p.y, g = std::gcd(std::abs(dx), std::abs(dy));
            if (!spiked && k >= contour.count / 3 && g >= 4) {
                const int m = std::max(1, g / 16);
                pts.push_back({p.x + dx / g * m, p.y + dy / g * m});
                pts.push_back(p);
                spiked = true;
            }
        }
        EXPECT_TRUE(spiked);
        contour.points = pts;
        contour.count = int(pts.size());
        FieldInputs in;
        in.patient = &patient;
        in.contour = &contour;
        in.sourcePos = c.source;
        in.patientOrigin = {0, 0};
        in.beamAngleRad = c.angle;
        in.beamHalfAngle = c.half;
        DoseGrid fast;
        ComputeDoseRateField(in, fast);
        expectLiteral(in, fast, "source " + std::to_string(c.source.x) + "," + std::to_string(c.source.y));
    }
}

TEST(DoseFieldFast, InputsOutsideItsAssumptionsFallBackToTheLiteralEvaluation) {
    const Picture patient = test::syntheticPatient();
    const Contour contour = BuildContour(patient);
    FieldInputs in;
    in.patient = &patient;
    in.contour = &contour;
    in.patientOrigin = {0, 0};
    in.sourcePos = {231, 100};  // inside the picture
    in.beamAngleRad = 0.3;
    in.beamHalfAngle = 0.15;
    DoseFieldEngine engine;
    DoseGrid fast, expected;
    engine.compute(in, fast);
    ComputeDoseRateFieldLiteral(in, expected);
    EXPECT_TRUE(engine.lastStats().literal);
    EXPECT_EQ(differences(fast, expected), "");
}

}  // namespace
}  // namespace beamlab
