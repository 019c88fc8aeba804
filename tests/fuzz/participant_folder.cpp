// The participant's folder name: never a separator, a control byte, a leading dot, "." or "..",
// never longer than the limit, so the folder always lies directly in the program's folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/app/Identification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace beamlab;
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    const std::string name = ParticipantFolderName(code);
    fuzz::require(name.size() <= kMaxFolderNameBytes, "the name keeps to the limit");
    fuzz::require(ParticipantFolderName(code) == name, "the same code gives the same folder");
    if (name.empty()) return 0;
    fuzz::require(name != "." && name != "..", "never . or ..");
    fuzz::require(name.front() != '.', "no hidden folder");
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        fuzz::require(c != '/' && c != '\\', "no separator");
        fuzz::require(u >= 0x20 && u != 0x7F, "no control byte");
    }
    const std::filesystem::path base = "/programs/beamlab";
    const std::filesystem::path folder = (base / name).lexically_normal();
    fuzz::require(folder.parent_path() == base, "the folder lies directly in the program's folder");
    return 0;
}
