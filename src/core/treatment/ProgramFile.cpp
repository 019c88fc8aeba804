#include "core/treatment/ProgramFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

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

ProgramFileResult ParseProgramFile(std::string_view text, const std::string& fileName) {
    ProgramFileResult res;
    auto fail = [&](int line, const std::string& what) {
        res.ok = false;
        res.steps.clear();
        res.line = line;
        res.error = fileName + ":" + std::to_string(line) + ": " + what;
        return res;
    };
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
        if (tokens.size() != 8)
            return fail(lineNo, "expected 8 integers, found " + std::to_string(tokens.size()));
        std::array<std::int32_t, 8> f{};
        for (std::size_t t = 0; t < 8; ++t) {
            if (!parseInt(tokens[t], f[t]))
                return fail(lineNo, "'" + std::string(tokens[t].substr(0, 32)) + "' is not a valid integer");
            const FieldRange& r = kStepFieldRanges[t];
            if (f[t] < r.min || f[t] > r.max)
                return fail(lineNo, std::string(r.name) + " " + std::to_string(f[t]) + " is outside " +
                                        std::to_string(r.min) + ".." + std::to_string(r.max));
        }
        res.steps.push_back(TProgramStep::fromFields(f));
    }
    res.ok = true;
    return res;
}

ProgramFileResult ReadProgramFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ProgramFileResult res;
        res.error = path.string() + ": cannot open the file (" + std::strerror(errno) + ")";
        return res;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        ProgramFileResult res;
        res.error = path.string() + ": cannot read the file";
        return res;
    }
    return ParseProgramFile(buf.str(), path.string());
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path tmp = path;
    tmp += ".tmp~";
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return path.string() + ": cannot create the file (" + std::strerror(errno) + ")";
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        const bool flushed = std::fflush(f) == 0;
        const bool closed = std::fclose(f) == 0;
        if (!written || !flushed || !closed) {
            std::error_code ignore;
            std::filesystem::remove(tmp, ignore);
            return path.string() + ": cannot write the file";
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignore;
        std::filesystem::remove(tmp, ignore);
        return path.string() + ": cannot replace the file (" + ec.message() + ")";
    }
    return {};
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
