/*
 * Both overloads forward to DoseFieldEngine::compute; the two-argument one builds a fresh engine
 * on every call.
 */
#include "core/physics/DoseFieldFast.h"

namespace beamlab {

void ComputeDoseRateField(const FieldInputs& in, DoseGrid& doseRate, DoseFieldEngine& engine) {
    engine.compute(in, doseRate);
}

void ComputeDoseRateField(const FieldInputs& in, DoseGrid& doseRate) {
    DoseFieldEngine engine;
    engine.compute(in, doseRate);
}

}  // namespace beamlab
