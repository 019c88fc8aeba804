/*
 * Reads, checks, writes and names program files: text with one step per line, each line holding
 * eight integers separated by whitespace. FormatProgramFile writes tab-separated fields with CRLF
 * line ends, and ParseProgramFile treats every byte up to space as a separator, so formatted files
 * read back. ReadProgramFile bounds the file size before parsing, and errors carry the file name
 * and line through fileFailure.
 */
#include "core/treatment/ProgramFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/io/ReadFile.h"

namespace beamlab {

std::string FormatProgramFile(const std::vector<TProgramStep>& steps) {
    std::string out;
    for (const TProgramStep& s : steps) {
        const auto f = s.fields();
        for (std::size_t k = 0; k < f.size(); ++k) {
            if (k) out += '\t';
            out += std::to_string(f[k]);
        }
        out += "\r\n";
    }
    return out;
}

namespace {
// Accepts an optional sign and digits only, at most 32 characters. The loop stops once the
// magnitude passes 2147483648, so the long long never overflows; -2147483648 passes, while
// 2147483648 survives the loop and is rejected by the check after it.
bool parseInt(std::string_view tok, std::int32_t& out) {
    if (tok.empty() || tok.size() > 32) return false;
    std::size_t i = 0;
    bool negative = false;
    if (tok[0] == '+' || tok[0] == '-') {
        negative = tok[0] == '-';
        i = 1;
    }
    if (i == tok.size()) return false;
    long long v = 0;
    for (; i < tok.size(); ++i) {
        if (tok[i] < '0' || tok[i] > '9') return false;
        v = v * 10 + (tok[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    out = std::int32_t(v);
    return true;
}
}  // namespace

namespace {

Failure fileFailure(const std::string& fileName, int line, const std::string& what) {
    // A line of 0 or less leaves the line number out, giving FILE: what.
    return Failure{fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what};
}

}  // namespace

Result<std::vector<TProgramStep>> ParseProgramFile(std::string_view text, const std::string& fileName,
                                                   const TextTable& texts) {
    std::vector<TProgramStep> steps;
    // Some editors begin a UTF-8 text with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t pos = 0;
    // Every line counts, blank ones included, so a reported line number matches the line in an
    // editor; text that ends with a newline adds no extra line.
    int lineNo = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        std::vector<std::string_view> tokens;
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && static_cast<unsigned char>(line[k]) <= ' ') ++k;
            const std::size_t start = k;
            while (k < line.size() && static_cast<unsigned char>(line[k]) > ' ') ++k;
            if (k > start) tokens.push_back(line.substr(start, k - start));
        }
        if (tokens.empty()) continue;
        if (tokens.size() != 8)
            return fileFailure(fileName, lineNo,
                               FillIn(texts, TextId::WrongIntegerCount, {std::to_string(tokens.size())}));
        // Checked before the step is added, so the error points at the first line beyond the
        // limit.
        if (steps.size() == kMaxProgramSteps)
            return fileFailure(fileName, lineNo,
                               FillIn(texts, TextId::TooManySteps, {std::to_string(kMaxProgramSteps)}));
        std::array<std::int32_t, 8> f{};
        for (std::size_t t = 0; t < 8; ++t) {
            if (!parseInt(tokens[t], f[t]))
                return fileFailure(fileName, lineNo,
                                   FillIn(texts, TextId::NotAnInteger, {VisibleText(tokens[t].substr(0, 32))}));
            const FieldRange& r = kStepFieldRanges[t];
            if (f[t] < r.min || f[t] > r.max)
                return fileFailure(fileName, lineNo,
                                   FillIn(texts, TextId::ValueOutOfRange,
                                          {texts.textOf(TextId::StepFieldFirst + int(t)), std::to_string(f[t]),
                                           std::to_string(r.min), std::to_string(r.max)}));
        }
        steps.push_back(TProgramStep::fromFields(f));
    }
    return steps;
}

Result<std::vector<TProgramStep>> ReadProgramFile(const std::filesystem::path& path, const TextTable& texts) {
    const Result<std::string> text = ReadOrdinaryFile(path, kMaxProgramFileBytes, texts, TextId::FileTooLarge);
    if (!text) return text.failure();
    return ParseProgramFile(*text, path.string(), texts);
}

Result<void> WriteProgramFile(const std::filesystem::path& path, const std::vector<TProgramStep>& steps,
                              const TextTable& texts) {
    return WriteFileAtomically(path, FormatProgramFile(steps), texts);
}

// A two-digit name from n: n + 101 with its first digit removed, so n = 0 gives 01.sug and n = 4
// gives 05.sug.
std::string ProposedProgramFileName(int n) {
    return std::to_string(n + 101).substr(1) + ".sug";
}

int CountProgramFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    int n = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (it->is_regular_file(fec) && IsProgramFileName(it->path().filename().string())) ++n;
    }
    // Only a proposal for the save dialog: a folder that cannot be read (wholly) proposes from
    // what was counted, and the dialog still asks before anything is overwritten.
    return n;
}

bool IsProgramFileName(const std::string& name) {
    // A name needs at least five characters, so one before the extension; a leading dot (hidden
    // file) never qualifies. The extension is compared lowercased, so a.SUG counts.
    if (name.size() < 5 || name[0] == '.') return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".sug";
}

}  // namespace beamlab
