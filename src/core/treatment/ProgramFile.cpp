#include "core/treatment/ProgramFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>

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

/// The length of the UTF-8 sequence at `s[i]` and its code point; 0 when it is no valid sequence.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool invisible(char32_t cp) {
    return (cp >= 0x80 && cp <= 0xA0) || cp == 0xAD || cp == 0x034F || cp == 0x061C || cp == 0x180E ||
           (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) ||
           cp == 0x3000 || cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFFB);
}

}  // namespace

std::string VisibleText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t n = decodeUtf8(text, i, cp);
        if (n == 0 || cp < 0x20 || cp == 0x7F) {
            const auto u = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
            ++i;
            continue;
        }
        if (invisible(cp)) {
            char code[16];
            std::snprintf(code, sizeof code, "<U+%04X>", unsigned(cp));
            out += code;
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string ProgramFileMessage(const ProgramFileResult& r, const TextTable& texts) {
    std::string what;
    switch (r.problem) {
        case ProgramFileProblem::None:
            return {};
        case ProgramFileProblem::CannotOpen:
            what = FillIn(texts, TextId::FileCannotOpen, {r.detail});
            break;
        case ProgramFileProblem::CannotRead:
            what = FillIn(texts, TextId::FileCannotRead, {});
            break;
        case ProgramFileProblem::TooLarge:
            what = FillIn(texts, TextId::FileTooLarge, {std::to_string(kMaxProgramFileBytes)});
            break;
        case ProgramFileProblem::TooManySteps:
            what = FillIn(texts, TextId::TooManySteps, {std::to_string(kMaxProgramSteps)});
            break;
        case ProgramFileProblem::WrongCount:
            what = FillIn(texts, TextId::WrongIntegerCount, {std::to_string(r.count)});
            break;
        case ProgramFileProblem::NotInteger:
            what = FillIn(texts, TextId::NotAnInteger, {r.detail});
            break;
        case ProgramFileProblem::OutOfRange: {
            const FieldRange& range = kStepFieldRanges[std::size_t(r.field)];
            what = FillIn(texts, TextId::ValueOutOfRange,
                          {texts.textOf(TextId::StepFieldFirst + r.field), std::to_string(r.value),
                           std::to_string(range.min), std::to_string(range.max)});
            break;
        }
    }
    return r.fileName + (r.line > 0 ? ":" + std::to_string(r.line) : std::string()) + ": " + what;
}

namespace {

ProgramFileResult failure(ProgramFileResult r) {
    r.ok = false;
    r.steps.clear();
    r.error = ProgramFileMessage(r, EnglishTexts());
    return r;
}

}  // namespace

ProgramFileResult ParseProgramFile(std::string_view text, const std::string& fileName) {
    ProgramFileResult res;
    res.fileName = fileName;
    auto fail = [&](int line, ProgramFileProblem problem) {
        res.line = line;
        res.problem = problem;
        return failure(std::move(res));
    };
    // Some editors begin a UTF-8 text with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t pos = 0;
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
        if (tokens.size() != 8) {
            res.count = int(tokens.size());
            return fail(lineNo, ProgramFileProblem::WrongCount);
        }
        if (res.steps.size() == kMaxProgramSteps) return fail(lineNo, ProgramFileProblem::TooManySteps);
        std::array<std::int32_t, 8> f{};
        for (std::size_t t = 0; t < 8; ++t) {
            if (!parseInt(tokens[t], f[t])) {
                res.detail = VisibleText(tokens[t].substr(0, 32));
                return fail(lineNo, ProgramFileProblem::NotInteger);
            }
            const FieldRange& r = kStepFieldRanges[t];
            if (f[t] < r.min || f[t] > r.max) {
                res.field = int(t);
                res.value = f[t];
                return fail(lineNo, ProgramFileProblem::OutOfRange);
            }
        }
        res.steps.push_back(TProgramStep::fromFields(f));
    }
    res.ok = true;
    return res;
}

ProgramFileResult ReadProgramFile(const std::filesystem::path& path) {
    ProgramFileResult res;
    res.fileName = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        res.problem = ProgramFileProblem::CannotOpen;
        res.detail = std::strerror(errno);
        return failure(std::move(res));
    }
    // The size first: a wrong file of many megabytes is refused without being read.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxProgramFileBytes) {
        res.problem = ProgramFileProblem::TooLarge;
        return failure(std::move(res));
    }
    std::string text(kMaxProgramFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (in.bad()) {
        res.problem = ProgramFileProblem::CannotRead;
        return failure(std::move(res));
    }
    text.resize(std::size_t(in.gcount()));
    // A file that grew, or a device without a size, is cut off by the read above.
    if (text.size() > kMaxProgramFileBytes) {
        res.problem = ProgramFileProblem::TooLarge;
        return failure(std::move(res));
    }
    return ParseProgramFile(text, path.string());
}

std::string WriteProgramFile(const std::filesystem::path& path, const std::vector<TProgramStep>& steps) {
    return WriteFileAtomically(path, FormatProgramFile(steps));
}

std::string ProposedProgramFileName(int n) {
    return std::to_string(n + 101).substr(1) + ".sug";
}

int CountProgramFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    int n = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        if (name.size() < 4) continue;
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".sug") ++n;
    }
    return n;
}

}  // namespace beamlab
