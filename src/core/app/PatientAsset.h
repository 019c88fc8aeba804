#pragma once
#include "core/util/Picture.h"

namespace beamlab {

/// The built-in patient picture (462 × 461, with the four regions painted in their colours).
Picture LoadPatientPicture();

}  // namespace beamlab
