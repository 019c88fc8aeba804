// The proton table reader: a table with any value that is no decimal number is refused with a
// message and leaves the loaded table exactly as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "core/physics/DoseCurves.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace beamlab;
    IniFile ini;
    ini.load(std::string_view(reinterpret_cast<const char*>(data), size));
    static const DepthDoseCurves builtIn = [] {
        DepthDoseCurves c;
        c.LoadBuiltInProtonTable();
        return c;
    }();
    DepthDoseCurves curves = builtIn;
    const Result<void> loaded = curves.LoadProtonTable(ini);
    if (loaded) return 0;
    fuzz::require(fuzz::oneLine(loaded.message()), "a refused table gives a one-line message");
    for (int column = 0; column < 11; ++column)
        for (int row = 0; row < 7; ++row)
            for (int section = 0; section < 5; ++section)
                fuzz::require(curves.tableValue(column, row, section) == builtIn.tableValue(column, row, section),
                              "a refused table leaves the loaded one intact");
    return 0;
}
