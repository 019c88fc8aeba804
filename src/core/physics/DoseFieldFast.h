#pragma once
#include "core/physics/DoseField.h"

namespace beamlab {

/// The dose-rate field the program uses: the same grid as ComputeDoseRateFieldLiteral, bit for bit.
void ComputeDoseRateField(const FieldInputs& in, DoseGrid& doseRate);

}  // namespace beamlab
