#include "core/physics/DoseFieldFast.h"

namespace beamlab {

void ComputeDoseRateField(const FieldInputs& in, DoseGrid& doseRate) { ComputeDoseRateFieldLiteral(in, doseRate); }

}  // namespace beamlab
