/*
 * Parses command-line option values into checked results, each returning the value or a Failure
 * whose message names the option with a "--" prefix. Integers and numbers must take up the whole
 * text and lie within inclusive bounds. The output folder is created when missing and must end up
 * a directory.
 */
#include "Arguments.h"

#include <charconv>

#include "core/util/NumberFormat.h"

namespace beamlab::cli {

Result<int> ParseIntArgument(const std::string& name, const std::string& text, int min, int max) {
    int v = 0;
    // from_chars takes no leading spaces or plus sign, and the end check rejects trailing text, so
    // "12x" fails as not an integer.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return Failure{"--" + name + ": '" + text + "' is not an integer"};
    // Both bounds are inclusive: with min 1 and max 10, both "1" and "10" pass.
    if (v < min || v > max)
        return Failure{"--" + name + ": " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max)};
    return v;
}

Result<double> ParseNumberArgument(const std::string& name, const std::string& text, double min, double max) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return Failure{"--" + name + ": '" + text + "' is not a number"};
    // Written as a negated range test so that a NaN, which from_chars can parse, fails every
    // comparison and is reported as outside.
    if (!(v >= min && v <= max))
        return Failure{"--" + name + ": " + text + " is outside " + formatGeneral(min) + ".." + formatGeneral(max)};
    return v;
}

Result<std::filesystem::path> PrepareOutputFolder(const std::string& text) {
    const std::filesystem::path dir(text);
    std::error_code ec;
    // An existing directory is not an error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) return Failure{text + ": cannot create the output folder (" + ec.message() + ")"};
    // Catches a path for which no error was reported but which is not a directory.
    if (!std::filesystem::is_directory(dir, ec)) return Failure{text + ": cannot create the output folder"};
    return dir;
}

}  // namespace beamlab::cli
