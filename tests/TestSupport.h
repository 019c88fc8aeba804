#pragma once
// Shared helpers for the core tests: small synthetic pictures and one started simulation.
#include <cmath>
#include <memory>

#include "core/app/PatientAsset.h"
#include "core/app/Simulation.h"
#include "core/util/Picture.h"

namespace beamlab::test {

/// Numeric tolerance for reference values known to two or three decimals.
inline constexpr double kQuotedTolerance = 0.006;

inline constexpr Picture::Rgb kWhite{255, 255, 255};
inline constexpr Picture::Rgb kDark{2, 2, 2};
inline constexpr Picture::Rgb kTissue{120, 120, 120};

inline Picture filledPicture(int w, int h, Picture::Rgb c) {
    Picture p(w, h);
    p.fill(c);
    return p;
}

/// Paints a filled disc (pixel centres within r of (cx, cy)).
inline void paintDisc(Picture& p, double cx, double cy, double r, Picture::Rgb c) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.setPixel(x, y, c);
}

/// A 462 × 461 picture: white ground, dark disc, a tissue disc of radius `bodyRadius` at the centre.
inline Picture syntheticPatient(double bodyRadius = 120) {
    Picture p = filledPicture(462, 461, kWhite);
    paintDisc(p, 231, 230, 225, kDark);
    paintDisc(p, 231, 230, bodyRadius, kTissue);
    return p;
}

/// The simulation started on the built-in patient, as the window is after its first activation.
/// Built once per test program: start-up traces the outline and evaluates a field.
inline const Simulation& startedSimulation() {
    static const std::unique_ptr<Simulation> sim = [] {
        auto s = std::make_unique<Simulation>(LoadPatientPicture());
        s->startUpHeadless();
        return s;
    }();
    return *sim;
}

inline std::unique_ptr<Simulation> freshSimulation(int language = 1) {
    auto s = std::make_unique<Simulation>(LoadPatientPicture());
    s->startUpHeadless(language);
    return s;
}

}  // namespace beamlab::test
