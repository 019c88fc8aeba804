#pragma once
// The writer moved to core/io; this name stays until the window's files include it from there.
#include "core/io/JpegWriter.h"
