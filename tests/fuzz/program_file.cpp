// The program-file reader: a read fails with one line, or gives steps inside their controls'
// ranges that, written and read again, are the same steps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "core/treatment/ProgramFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace beamlab;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<std::vector<TProgramStep>> read = ParseProgramFile(text, "f.sug");
    if (!read) {
        fuzz::require(fuzz::oneLine(read.message()), "a refused program file gives a one-line message");
        return 0;
    }
    fuzz::require(read->size() <= kMaxProgramSteps, "no more steps than the limit");
    for (const TProgramStep& step : *read) {
        const auto f = step.fields();
        for (std::size_t k = 0; k < f.size(); ++k)
            fuzz::require(f[k] >= kStepFieldRanges[k].min && f[k] <= kStepFieldRanges[k].max,
                          "every value lies in its control's range");
    }
    const Result<std::vector<TProgramStep>> again = ParseProgramFile(FormatProgramFile(*read), "f.sug");
    fuzz::require(again.ok() && *again == *read, "what is written reads back the same");
    return 0;
}
