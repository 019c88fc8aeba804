/*
 * Checks the per-pixel dose rate: which angles fall inside the beam fan across the ±π wrap, which
 * pixel colours receive dose, how DoseRateAt scales the photon curve and gives zero for an unknown
 * beam kind or an unbuilt proton curve, and what the central ray of the start-up patient shows for
 * each beam type. centralRay loads one program step into a fresh simulation and reads picture row
 * 225 of its dose-rate grid.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "core/physics/DoseField.h"
#include "core/physics/TissueClasses.h"

namespace beamlab {
namespace {

TEST(Fan, EdgeIsInsideAndTheAngleWrapsAtPlusMinusPi) {
    struct Case {
        double beam, half, phi;
        bool inside;
    };
    const double pi = 3.141592653589793;
    // Both fan edges count as inside, and 0.0250001 falls just outside. With the beam at π, the
    // angle −π + 0.01 is only inside if the difference wraps; the raw difference is about 2π −
    // 0.01. An angle of 0 lies π away and is outside.
    const Case cases[] = {
        {0.0, 0.025, 0.025, true},  // exactly on the edge
        {0.0, 0.025, -0.025, true},   {0.0, 0.025, 0.0250001, false}, {pi, 0.025, -pi + 0.01, true},  // across the wrap
        {pi, 0.025, pi - 0.01, true}, {-pi, 0.025, pi - 0.01, true},  {pi, 0.025, 0.0, false},
        {1.0, 0.15, 1.1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsideFan(c.beam, c.half, c.phi), c.inside) << c.beam << " " << c.half << " " << c.phi;
}

TEST(DoseRateAt, OutsidePixelsGetNoDoseButAChannelOfTwentyIsTissueHere) {
    // A thin tissue slab hit head-on by a beam from the right.
    Picture p = test::filledPicture(462, 461, test::kDark);
    // Only row 225 from x 100 to 299 is tissue; the rest of the picture is dark.
    for (int x = 100; x < 300; ++x) p.setPixel(x, 225, test::kTissue);
    p.setPixel(150, 225, {20, 5, 5});       // dark for the outline, tissue for the dose
    p.setPixel(160, 225, {19, 5, 5});       // dark for both
    p.setPixel(170, 225, {255, 255, 255});  // white
    p.setPixel(180, 225, {221, 221, 221});  // near-white: no dose
    p.setPixel(190, 225, {220, 221, 221});  // tissue
    Contour contour;
    // A vertical edge at x 300 spanning rows 200 to 250. Row 225 enters the body there, so depth
    // along the row is counted from x 300.
    contour.points = {{300, 200}, {300, 250}};
    contour.count = 2;
    DepthDoseCurves curves;
    FieldInputs in;
    in.patient = &p;
    in.contour = &contour;
    in.curves = &curves;
    in.patientOrigin = {233, 158};
    // The source sits at picture point (800, 225), on row 225 to the right of the picture, because
    // both positions include the same patient origin.
    in.sourcePos = {233 + 800, 158 + 225};
    in.beamAngleRad = 0;
    in.beamHalfAngle = 0.025;
    const std::uint8_t* row = p.row(225);
    // (20,5,5) counts as outside for the outline, yet it still gets dose, while (19,5,5) gets
    // none.
    EXPECT_GT(DoseRateAt(in, row, 150, 225), 0);
    EXPECT_TRUE(IsOutside(20, 5, 5));
    EXPECT_EQ(DoseRateAt(in, row, 160, 225), 0);
    EXPECT_EQ(DoseRateAt(in, row, 170, 225), 0);
    EXPECT_EQ(DoseRateAt(in, row, 180, 225), 0);
    EXPECT_GT(DoseRateAt(in, row, 190, 225), 0);
    // Pixel 280 is 20 pixels inside the edge at 300, so the expected depth is 20 × 0.08 = 1.6. The
    // expected value uses the 6 MV curve scaled by 0.05, which the beam kind left at its default
    // must match.
    EXPECT_NEAR(DoseRateAt(in, row, 280, 225), 0.05 * PhotonDepthDose(6, 20 * 0.08), 1e-12);
    in.beamKind = 7;
    EXPECT_EQ(DoseRateAt(in, row, 280, 225), 0) << "unknown beam kind";
    in.beamKind = kProton;
    // No BuildProtonCurve call was made on these curves.
    EXPECT_EQ(DoseRateAt(in, row, 280, 225), 0) << "no proton curve built yet";
}

// The central ray of the start-up set-up runs along picture row 225 from the right.
struct CentralRay {
    int entry = -1;  ///< outermost dosed pixel: the outline
    // The highest rate on the row; it stays 0, with maxAt at −1, if no pixel is dosed.
    double maxRate = 0;
    int maxAt = -1;
    // One rate per picture column, x 0 to 461.
    std::vector<double> rates;
};

CentralRay centralRay(int beamType) {
    auto sim = test::freshSimulation();
    TProgramStep step;
    step.BeamType = beamType;
    sim->LoadStep(step);
    CentralRay ray;
    for (int x = 0; x < 462; ++x) ray.rates.push_back(sim->beam().DoseRate().at(x, 225));
    // Scanning from the right finds the first dosed pixel the beam meets, since the beam arrives
    // from that side.
    for (int x = 461; x >= 0; --x)
        if (ray.rates[x] > 0) {
            ray.entry = x;
            break;
        }
    for (int x = 0; x < 462; ++x)
        if (ray.rates[x] > ray.maxRate) ray.maxRate = ray.rates[x], ray.maxAt = x;
    return ray;
}

TEST(DoseField, SixMegavoltCentralRayOnThePatient) {
    const CentralRay ray = centralRay(kPhoton6MV);
    ASSERT_GT(ray.entry, 300);
    EXPECT_NEAR(ray.rates[ray.entry], 2.35, 0.01);
    EXPECT_NEAR(ray.maxRate, 5.02, 0.005);
    // The distance from entry to peak in pixels, times 0.08, should come close to the 1.62 depth
    // used for 6 MV in the photon curve test.
    EXPECT_NEAR((ray.entry - ray.maxAt) * 0.08, 1.62, 0.1);
    // 125 pixels × 0.08 = 10.
    EXPECT_NEAR(ray.rates[ray.entry - 125], 3.29, 0.02) << "10 cm deep";
}

TEST(DoseField, FifteenMegavoltCentralRayOnThePatient) {
    const CentralRay ray = centralRay(kPhoton15MV);
    EXPECT_NEAR(ray.rates[ray.entry], 1.39, 0.01);
    EXPECT_NEAR(ray.maxRate, 5.01, 0.005);
    EXPECT_NEAR((ray.entry - ray.maxAt) * 0.08, 2.77, 0.15) << "the peak is flat over several pixels";
}

TEST(DoseField, ProtonCentralRayStopsBehindTheBraggPeak) {
    const CentralRay ray = centralRay(kProton);  // 150 MeV, spread section 2
    EXPECT_NEAR(ray.rates[ray.entry], 0.94, 0.01);
    EXPECT_NEAR(ray.maxRate, 6.07, 0.02);
    EXPECT_NEAR((ray.entry - ray.maxAt) * 0.08, 15.56, 0.1);
    // 16.85 / 0.08 = 210.625, which truncates to 210. Every pixel left of entry − 211 must get
    // exactly 0.
    for (int x = 0; x < ray.entry - int(16.85 / 0.08) - 1; ++x) EXPECT_EQ(ray.rates[x], 0) << x;
}

}  // namespace
}  // namespace beamlab
