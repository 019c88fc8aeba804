/*
 * Decodes the patient bitmap built into the program, throwing std::runtime_error when it cannot be
 * decoded.
 */
#include "core/app/PatientAsset.h"

#include <stdexcept>

#include "core/util/Bmp.h"
#include "core/util/EmbeddedAssets.h"

namespace beamlab {

Picture LoadPatientPicture() {
    auto pic = decodeBmp(assets::file("patient.bmp"));
    if (!pic) throw std::runtime_error("the built-in patient picture is damaged");
    return *pic;
}

}  // namespace beamlab
