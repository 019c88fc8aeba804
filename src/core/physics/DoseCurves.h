#pragma once
#include <array>
#include <cmath>
#include <string_view>

#include "core/data/IniFile.h"
#include "core/physics/Spline3.h"
#include "core/util/Result.h"

namespace beamlab {

/// Coefficients of a photon depth-dose curve A·e^(−B·z) + C·e^(−E·z) (B, E in 1/cm).
struct PhotonSet {
    double A, B, C, E;
};
inline constexpr PhotonSet Photon6MV{-65.79, 1.926, 112.7, 0.05387};
inline constexpr PhotonSet Photon15MV{-89.28, 1.128, 117.1, 0.04249};

/// The coefficients of a nominal energy (exactly 6 or 15 MV), else nullptr.
inline const PhotonSet* PhotonSetOf(double megavolts) {
    return megavolts == 6 ? &Photon6MV : megavolts == 15 ? &Photon15MV : nullptr;
}

/// Depth dose of one coefficient set, % of maximum; an overflow gives 0. Inline so that the field's
/// per-pixel loops evaluate it without a call, with the very same expression everywhere.
inline double PhotonDepthDose(const PhotonSet& set, double z) {
    const double v = set.A * std::exp(-set.B * z) + set.C * std::exp(-set.E * z);
    return std::isfinite(v) ? v : 0.0;
}

/// Depth dose of a 6 or 15 MV X-ray beam, % of maximum: A·e^(−B·z) + C·e^(−E·z), z in cm.
/// Any other nominal energy gives 0.
double PhotonDepthDose(double megavolts, double depthCm);

/// The interpolated proton parameters (columns 1..10 of the proton table) for one energy.
struct ProtonParams {
    double Energy = 0;        ///< MeV
    double Range = 0;         ///< R, cm
    double PeakPosition = 0;  ///< depth of the maximum, units of R
    double PeakDose = 0;      ///< P
    double Column4 = 0;
    double EntranceDose = 0;  ///< dose at depth 0
    double Width80 = 0;       ///< proximal-to-distal 80 % width, units of R
    double Distal80 = 0;      ///< units of R
    double Column8 = 0;
    double Distal50 = 0;    ///< units of R
    double DistalZero = 0;  ///< units of R
};

inline constexpr std::array<double, 7> ProtonEnergies = {50, 70, 100, 130, 160, 200, 240};

/// low + (high − low) · t
inline double Interpolate(double t, double high, double low) {
    return low + (high - low) * t;
}

/// The proton table and the current proton depth-dose curve.
class DepthDoseCurves {
public:
    /// Fills the table from the INI text of the proton table (sections P0.0..P2.0, keys E050..E240).
    /// A value that is no decimal number fails the load and leaves the table as it was.
    Result<void> LoadProtonTable(const IniFile& table);
    /// Fills the table from the program's built-in proton table.
    void LoadBuiltInProtonTable();
    /// Rebuilds the curve for `energy` MeV (50..240) in spread section `spread` (0..4).
    void BuildProtonCurve(double energy, int spread);
    /// Proton depth dose in the table's relative units; 0 while no curve has been built.
    double ProtonDepthDose(double depthCm) const;

    const ProtonParams& params() const { return m_params; }
    const TResult& curve() const { return m_curve; }
    double splineStartSlope() const { return m_startSlope; }
    double splineEndSlope() const { return m_endSlope; }
    /// Table value of column 1..10, energy row 0..6, spread section 0..4.
    double tableValue(int column, int row, int section) const { return m_table[column][row][section]; }

    /// The six spline points of the current parameters (depth cm, dose).
    TPoints splinePoints() const;

private:
    double m_table[11][7][5] = {};
    ProtonParams m_params;
    TResult m_curve;
    double m_startSlope = 0;
    double m_endSlope = 0;
    // Derived once per build so the per-pixel evaluation does no repeated work.
    double m_z80 = 0, m_z50 = 0, m_alpha = 0, m_beta = 0;
};

/// The built-in proton table text.
std::string_view builtInProtonTable();

}  // namespace beamlab
