/*
 * Evaluates the photon depth-dose formula and the proton depth-dose curve. LoadProtonTable fills a
 * 5-section × 7-energy × 11-number table from INI text. BuildProtonCurve interpolates two
 * neighbouring energy rows into ProtonParams, fits a spline and precomputes constants, and
 * ProtonDepthDose evaluates the curve. The table must be loaded before a curve is built, and a
 * curve must be built before any dose is nonzero.
 */
#include "core/physics/DoseCurves.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/util/EmbeddedAssets.h"
#include "core/util/NumberFormat.h"
#include "core/util/VisibleText.h"

namespace beamlab {
namespace {
constexpr std::array<const char*, 7> EnergyKeys = {"E050", "E070", "E100", "E130", "E160", "E200", "E240"};
constexpr std::array<const char*, 5> SpreadSections = {"P0.0", "P0.5", "P1.0", "P1.5", "P2.0"};

// Decimal number with "." as separator, blanks around it ignored; anything else is an error.
Result<double> parseNumber(std::string_view text) {
    const std::string s(trimBlanks(text));
    const std::optional<double> v = s.empty() ? std::nullopt : parseDecimal(s);
    if (!v || !std::isfinite(*v)) return Failure{"'" + VisibleText(s) + "' is not a valid floating point value"};
    return *v;
}
}  // namespace

double PhotonDepthDose(double megavolts, double z) {
    const PhotonSet* set = PhotonSetOf(megavolts);
    return set ? PhotonDepthDose(*set, z) : 0.0;
}

std::string_view builtInProtonTable() {
    const auto bytes = assets::file("proton_table.ini");
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void DepthDoseCurves::LoadBuiltInProtonTable() {
    IniFile table;
    table.load(builtInProtonTable());
    // The built-in table is part of the program; it failing is a fault of the build, not of input.
    if (const Result<void> loaded = LoadProtonTable(table); !loaded)
        throw std::logic_error("the built-in proton table: " + loaded.message());
}

Result<void> DepthDoseCurves::LoadProtonTable(const IniFile& table) {
    // Parsing into a scratch array, and copying only after all 385 values have parsed, keeps a
    // failed load from changing m_table.
    double fresh[11][7][5] = {};
    for (int s = 0; s < 5; ++s) {
        for (int e = 0; e < 7; ++e) {
            // A missing key reads as empty, which parseNumber rejects, so every section and key
            // must be present.
            std::string rest = table.value(SpreadSections[s], EnergyKeys[e]).value_or("");
            for (int number = 0; number < 11; ++number) {
                std::string part;
                const std::size_t tab = rest.find('\t');
                if (tab != std::string::npos) {
                    part = rest.substr(0, tab);
                    rest.erase(0, tab + 1);
                } else {
                    // So "a\tb" yields a, then b for every remaining number.
                    part = rest;  // no TAB left: the last number repeats
                }
                const Result<double> v = parseNumber(part);
                if (!v) return Failure{std::string(SpreadSections[s]) + " " + EnergyKeys[e] + ": " + v.message()};
                // Number 0 must parse but is not stored, so column 0 of the table stays 0.
                if (number > 0) fresh[number][e][s] = *v;
            }
        }
    }
    std::copy(&fresh[0][0][0], &fresh[0][0][0] + 11 * 7 * 5, &m_table[0][0][0]);
    return {};
}

// i becomes the first energy row above x, capped at 6. For example, x = 115 gives i = 3 and t =
// (115 − 100)/30 = 0.5, halfway between the 100 and 130 MeV rows.
void DepthDoseCurves::BuildProtonCurve(double x, int s) {
    int i = 0;
    while (i < 6 && !(ProtonEnergies[i] > x)) ++i;
    if (i == 0) i = 1;  // only reached for x < 50, which the controls never give
    const double t = (x - ProtonEnergies[i - 1]) / (ProtonEnergies[i] - ProtonEnergies[i - 1]);
    double c[11];
    for (int col = 1; col <= 10; ++col) c[col] = Interpolate(t, m_table[col][i][s], m_table[col][i - 1][s]);
    m_params = {x, c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]};
    const double R = m_params.Range, P = m_params.PeakDose;
    m_startSlope = 0;
    // This is the slope of the straight line from the distal 50 % point to the zero point. For
    // example, P = 100, R = 10, Distal50 1.0 and DistalZero 1.1 give −50 per cm.
    m_endSlope = -0.5 * P / (R * m_params.DistalZero - R * m_params.Distal50);
    m_curve = BuildCubicSpline(splinePoints(), kNaturalEnds, m_startSlope, m_endSlope);

    m_z80 = (m_params.Distal80 - m_params.Width80) * R;
    m_z50 = R * m_params.Distal50;
    // α and β make α/√(R − z) + β equal EntranceDose at z = 0 and 0.8·P at m_z80. q is finite and
    // nonzero only for 0 < m_z80 < R.
    const double q = 1.0 / std::sqrt(R - m_z80) - 1.0 / std::sqrt(R);
    m_alpha = (0.8 * P - m_params.EntranceDose) / q;
    m_beta = m_params.EntranceDose - m_alpha / std::sqrt(R);
}

TPoints DepthDoseCurves::splinePoints() const {
    const ProtonParams& p = m_params;
    const double R = p.Range, P = p.PeakDose;
    return {{0.0, p.EntranceDose},     {(p.Distal80 - p.Width80) * R, 0.8 * P},
            {p.PeakPosition * R, P},   {p.Distal80 * R, 0.8 * P},
            {p.Distal50 * R, 0.5 * P}, {p.DistalZero * R, 0.0}};
}

// The curve has three pieces: an inverse-root rise before the proximal 80 % point, the spline up
// to the distal 50 % point, and an exponential tail beyond it.
double DepthDoseCurves::ProtonDepthDose(double z) const {
    if (m_curve.empty()) return 0.0;
    if (z < m_z80) return m_alpha / std::sqrt(m_params.Range - z) + m_beta;
    if (z <= m_z50) {
        const TSplinePiece* piece = FindPiece(m_curve, z);
        return piece ? double(piece->valueAt(z)) : 0.0;
    }
    const double halfPeak = 0.5 * m_params.PeakDose;
    // The tail starts at half the peak at m_z50 with initial slope m_endSlope. For example, P =
    // 100 and slope −50 give 50·e^−0.1 ≈ 45.2 at 0.1 cm further.
    const double v = halfPeak * std::exp(m_endSlope * (z - m_z50) / halfPeak);
    return v < 1.0 ? 0.0 : v;
}

}  // namespace beamlab
