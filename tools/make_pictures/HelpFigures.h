#pragma once
#include <QImage>

namespace beamlab::pictures {

/// Language of a figure's labels: 0 Hungarian, 1 English.
enum class FigureLanguage { Hungarian = 0, English = 1 };

/// Depth dose of the 6 MV and 15 MV beams in Gy/min, from the program's own curves.
QImage makePhotonFigure(FigureLanguage lang);
/// Depth dose of proton beams of three energies, with the 6 MV curve for comparison.
QImage makeProtonFigure(FigureLanguage lang);
/// How to read a dose-volume curve against its criterion point: a tumour and an organ at risk.
QImage makeDvhFigure(FigureLanguage lang);
/// The beam model: point source, slit, fan, body outline and the depth along the ray.
QImage makeBeamFigure(FigureLanguage lang);

}  // namespace beamlab::pictures
