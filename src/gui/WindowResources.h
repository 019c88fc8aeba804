#pragma once

namespace beamlab {

/// Registers the main window's pictures as Qt resources (":/pictures/dial.png", "warning.png",
/// "tissue_key.png"). A static library's resources are dropped by the linker unless something
/// calls this once, before the first picture is loaded.
void initWindowResources();

}  // namespace beamlab
