#pragma once
#include "core/physics/DoseField.h"
#include "core/physics/DoseFieldEngine.h"

namespace beamlab {

/// The dose-rate field the program uses: the same grid as ComputeDoseRateFieldLiteral, bit for bit.
/// `engine` keeps the workspace between evaluations, so repeated calls allocate nothing.
void ComputeDoseRateField(const FieldInputs& in, DoseGrid& doseRate, DoseFieldEngine& engine);

/// As above with a workspace of its own (allocated per call): for one-off evaluations.
void ComputeDoseRateField(const FieldInputs& in, DoseGrid& doseRate);

}  // namespace beamlab
