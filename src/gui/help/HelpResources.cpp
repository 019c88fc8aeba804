#include "gui/help/HelpResources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE declares the rcc function in the scope it is used in, so it must run outside
// any namespace.
static void initPictures() {
    Q_INIT_RESOURCE(beamlab_help_pictures);
}

namespace beamlab {

void initHelpResources() {
    initPictures();
}

}  // namespace beamlab
