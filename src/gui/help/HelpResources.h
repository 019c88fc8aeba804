#pragma once

namespace beamlab {

/// Registers the pictures of the help library as Qt resources (":/pictures/icon.png", the help pages).
/// A static library's resources are dropped by the linker unless something calls this once,
/// before the first picture is loaded.
void initHelpResources();

}  // namespace beamlab
