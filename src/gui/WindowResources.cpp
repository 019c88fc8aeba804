#include "gui/WindowResources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE declares the rcc function in the scope it is used in, so it must run outside
// any namespace.
static void initPictures() {
    Q_INIT_RESOURCE(window_pictures);
}

namespace beamlab {

void initWindowResources() {
    initPictures();
}

}  // namespace beamlab
