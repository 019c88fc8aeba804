#pragma once
#include <QImage>

namespace beamlab::pictures {

/// The angle dial, 170 × 172: a bezel ring with ticks around (85, 85). The program repaints the
/// square (34, 35)–(136, 137) and writes its four labels inside the ring, so the ring stays clear of both.
QImage makeDial();

/// The radiation warning sign, 160 × 141: yellow triangle, black border, trefoil; transparent corners.
QImage makeWarningSign();

/// The tissue key, 233 × 232: the patient picture scaled down smoothly.
QImage makeTissueKey(const QImage& patient);

/// The program icon, 256 × 256: beams from three directions meeting on a tumour in a body section.
QImage makeIcon();

}  // namespace beamlab::pictures
