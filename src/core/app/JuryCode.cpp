/*
 * Keeps the jury code as a salted SHA-256 digest and checks typed codes against it. Sha256 runs
 * compress over each whole 64-byte block, then over one or two padded tail blocks. MakeJuryCode
 * hashes the salt bytes followed by the code, and MatchesJuryCode rebuilds that digest from the
 * stored salt and compares it. StoreJuryCode checks the code, draws a salt and writes the
 * formatted INI text atomically. LoadJuryCode reads a size-bounded file, and ParseJuryCodeSettings
 * lower-cases and validates its two hex entries.
 */
#include "core/app/JuryCode.h"

#include <random>
#include <vector>

#include "core/data/IniFile.h"
#include "core/io/AtomicFile.h"
#include "core/io/ReadFile.h"

namespace beamlab {
namespace {

// The 64 SHA-256 round constants; round i of compress adds entry i.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Callers pass only shifts from 2 to 25, so 32 - n never reaches 32, which would be undefined for
// a 32-bit value.
constexpr std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Folds one 64-byte block into the eight running hash words in h; block must point to 64 readable
// bytes.
void compress(std::array<std::uint32_t, 8>& h, const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    // The first 16 schedule words are the block read big-endian, so bytes 01 02 03 04 give
    // 0x01020304.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    // Words 16 to 63 extend the schedule from earlier words; every sum wraps modulo 2^32 as
    // unsigned arithmetic does.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // Working copies of the state; k stands for the eighth word because h already names the state
    // array.
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Each round shifts the words down one place, and the new e and a take d + t1 and t1 + t2.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the round results to the state chains this block onto all earlier ones.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

bool isHex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Expects an even number of hex digits, which IsValidJuryCodeSetting ensures before
// MatchesJuryCode calls it.
std::vector<std::uint8_t> fromHex(std::string_view s) {
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return c - 'A' + 10;
    };
    std::vector<std::uint8_t> out(s.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::uint8_t(nibble(s[2 * i]) << 4 | nibble(s[2 * i + 1]));
    return out;
}

// Lowers only A to F, enough for stored hex to compare equal to ToHex's output; any other letter
// stays and then fails isHex.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

std::array<std::uint8_t, 32> Sha256(std::string_view bytes) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t n = bytes.size();
    // Whole blocks are hashed straight from the input; only the remainder is copied into the tail.
    std::size_t full = n / 64;
    for (std::size_t i = 0; i < full; ++i) compress(h, p + 64 * i);
    // Padding: 0x80, zeros, then the message length in bits, big-endian, filling one or two blocks.
    std::array<std::uint8_t, 128> tail{};
    const std::size_t rest = n % 64;
    for (std::size_t i = 0; i < rest; ++i) tail[i] = p[64 * full + i];
    tail[rest] = 0x80;
    // The 0x80 byte and the 8-byte length must fit after the rest. With rest 3, one block
    // suffices, with the length in bytes 56 to 63. With rest 60, they spill into a second block,
    // with the length in bytes 120 to 127.
    const std::size_t tailBlocks = rest < 56 ? 1 : 2;
    const std::uint64_t bits = std::uint64_t(n) * 8;
    // The bit length goes in least significant byte last, so a 3-byte input (24 bits) puts 0x18 in
    // the tail's final byte.
    for (int i = 0; i < 8; ++i) tail[tailBlocks * 64 - 1 - i] = std::uint8_t(bits >> (8 * i));
    for (std::size_t i = 0; i < tailBlocks; ++i) compress(h, tail.data() + 64 * i);
    std::array<std::uint8_t, 32> out{};
    // The digest is the eight state words written big-endian, 32 bytes in all.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = std::uint8_t(h[i] >> (24 - 8 * j));
    return out;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

bool IsValidJuryCodeSetting(const JuryCodeSetting& s) {
    // A digest is 32 bytes, hence 64 digits; the salt needs only whole bytes, so any even,
    // non-zero length passes.
    return !s.saltHex.empty() && s.saltHex.size() % 2 == 0 && isHex(s.saltHex) && s.digestHex.size() == 64 &&
           isHex(s.digestHex);
}

Result<JuryCodeSetting> ParseJuryCodeSettings(std::string_view text) {
    IniFile ini;
    ini.load(text);
    const auto salt = ini.value("Jury", "salt");
    const auto digest = ini.value("Jury", "digest");
    if (!salt || !digest) return Failure{"the [Jury] salt and digest entries are missing"};
    // Lower-casing first lets an upper-case file still match the lower-case digest MakeJuryCode
    // produces.
    JuryCodeSetting s{lower(*salt), lower(*digest)};
    if (!IsValidJuryCodeSetting(s)) return Failure{"the [Jury] salt or digest is malformed"};
    return s;
}

std::string FormatJuryCodeSettings(const JuryCodeSetting& s) {
    return "; BeamLab settings. The jury code is kept only as a salted SHA-256 digest;\n"
           "; change it with: beamlab-eval set-jury-code CODE [--settings FILE]\n"
           "[Jury]\n"
           "salt=" +
           s.saltHex + "\n" + "digest=" + s.digestHex + "\n";
}

Result<JuryCodeSetting> LoadJuryCode(const std::filesystem::path& settingsFile) {
    // Far beyond the few lines of a settings file.
    constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
    // A read failure is passed on unchanged; a parse failure gets the file's path put before its
    // message.
    const Result<std::string> text = ReadOrdinaryFile(settingsFile, kMaxSettingsBytes);
    if (!text) return text.failure();
    Result<JuryCodeSetting> setting = ParseJuryCodeSettings(*text);
    if (!setting) return Failure{settingsFile.string() + ": " + setting.message()};
    return setting;
}

JuryCodeSetting MakeJuryCode(std::string_view code, std::span<const std::uint8_t> salt) {
    // The hashed message is the raw salt bytes followed by the code's bytes, not their hex forms.
    std::string message(reinterpret_cast<const char*>(salt.data()), salt.size());
    message += code;
    const auto digest = Sha256(message);
    return {ToHex(salt), ToHex(digest)};
}

bool MatchesJuryCode(const JuryCodeSetting& s, std::string_view code) {
    if (!IsValidJuryCodeSetting(s)) return false;
    // The salt is stored as hex, so it is turned back into bytes to rebuild the exact hashed
    // message.
    const std::vector<std::uint8_t> salt = fromHex(s.saltHex);
    const std::string digest = MakeJuryCode(code, salt).digestHex;
    // Compares every digit so the time taken does not tell how much of a guess was right.
    unsigned diff = 0;
    for (std::size_t i = 0; i < digest.size(); ++i) diff |= unsigned(digest[i] ^ s.digestHex[i]);
    return diff == 0;
}

Result<void> CheckJuryCode(std::string_view code) {
    if (code.empty()) return Failure{"the jury code must not be empty"};
    // A trimmed form of different length means the code begins or ends with something trimBlanks
    // removes, which the identification strips before comparing.
    if (trimBlanks(code).size() != code.size())
        return Failure{"the jury code must not begin or end with a blank or a control character"};
    for (const char c : code)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return Failure{"the jury code must not hold a control character (no dialog can type one)"};
    return {};
}

Result<void> StoreJuryCode(const std::filesystem::path& settingsFile, std::string_view code) {
    if (Result<void> acceptable = CheckJuryCode(code); !acceptable) return acceptable;
    std::random_device random;
    std::array<std::uint8_t, 16> salt{};
    // Each random_device draw keeps its low 8 bits; a fresh salt makes the same code store a
    // different digest each time.
    for (std::uint8_t& b : salt) b = std::uint8_t(random());
    return WriteFileAtomically(settingsFile, FormatJuryCodeSettings(MakeJuryCode(code, salt)));
}

}  // namespace beamlab
