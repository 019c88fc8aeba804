/*
 * Tests hashing, the salted jury code kept in a settings file, the identification of a typed
 * participant code and the folder each code is given. StoreJuryCode writes a setting, LoadJuryCode
 * reads it back as a JuryCodeSetting, and MatchesJuryCode compares a typed code against it.
 * Identify turns typed text plus an optional setting into an Identification, which
 * IdentificationTitle renders. ParticipantFolderName maps a code to a folder name, and
 * PrepareParticipantFolder creates that folder under the program's folder. Each filesystem test
 * works in its own temporary folder and removes it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "EvalCommands.h"
#include "core/app/Identification.h"
#include "core/app/JuryCode.h"

namespace beamlab {
namespace {
namespace fs = std::filesystem;

// Hex of the SHA-256 digest. It is used for the known digests and to build the expected digest
// suffix of cut folder names.
std::string hexOf(std::string_view s) {
    return ToHex(Sha256(s));
}

TEST(Sha256, KnownVectors) {
    // With an empty message the block holds only padding and the length.
    EXPECT_EQ(hexOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding needs a second block.
    EXPECT_EQ(hexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 112 bytes: 48 bytes are left after the first block, and with the 9 bytes of padding and
    // length they still fit in a second block.
    EXPECT_EQ(hexOf("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmn"
                    "opqrstnopqrstu"),
              "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    // One million bytes is exactly 15625 full blocks, so the padding fills a block of its own.
    EXPECT_EQ(hexOf(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The longest message that pads within one block, and exactly one full block.
    EXPECT_EQ(hexOf(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    EXPECT_EQ(hexOf(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

// Leftovers of an earlier run are removed first, so every test starts with an empty folder of its
// own fixed name.
fs::path freshFolder(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("beamlab-id-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(JuryCode, SettingsRoundTripAndMatchExactly) {
    const fs::path dir = freshFolder("settings");
    const fs::path file = dir / "beamlab.ini";
    ASSERT_TRUE(StoreJuryCode(file, "Zsuri-77").ok());
    ASSERT_TRUE(LoadJuryCode(file).ok());
    const JuryCodeSetting s = *LoadJuryCode(file);
    EXPECT_TRUE(MatchesJuryCode(s, "Zsuri-77"));
    // Matching is exact: a change of case, a surrounding space, a shorter code or an empty code
    // all fail.
    for (const char* other : {"zsuri-77", "Zsuri-77 ", " Zsuri-77", "Zsuri-7", ""})
        EXPECT_FALSE(MatchesJuryCode(s, other)) << other;

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The whole file text is searched, so no stored field may contain the plain code.
    EXPECT_EQ(text.str().find("Zsuri"), std::string::npos) << "the code is never stored in the clear";

    // A second store salts afresh: the same code gives another digest.
    ASSERT_TRUE(StoreJuryCode(file, "Zsuri-77").ok());
    // Each store draws a new salt, so the salts differ, and the reloaded setting still matches the
    // same code.
    EXPECT_NE(LoadJuryCode(file)->saltHex, s.saltHex);
    EXPECT_TRUE(MatchesJuryCode(*LoadJuryCode(file), "Zsuri-77"));
    fs::remove_all(dir);
}

TEST(JuryCode, UnusableSettingsGiveNoJuryCodeAtAll) {
    const fs::path dir = freshFolder("unusable");
    EXPECT_FALSE(LoadJuryCode(dir / "missing.ini").ok());
    // A directory path must fail rather than read as an empty setting.
    EXPECT_FALSE(LoadJuryCode(dir).ok()) << "a folder is not a settings file";
    // These are an empty file, a salt with no digest, a salt that is not hex, a too short digest,
    // and the keys under a section other than [Jury].
    for (const char* text : {"", "[Jury]\nsalt=00\n", "[Jury]\nsalt=zz\ndigest=" /* not hex */,
                             "[Jury]\nsalt=0011\ndigest=abc\n", "[Other]\nsalt=0011\ndigest="}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is loaded.
        std::ofstream(dir / "bad.ini") << text;
        EXPECT_FALSE(LoadJuryCode(dir / "bad.ini").ok()) << text;
    }
    // Without a setting no code, however typed, is the jury's.
    for (const char* typed : {"", "Kovat4816", "jury", " "}) {
        // std::nullopt means no setting was loaded, so even an empty or blank code grants nothing.
        const Identification id = Identify(typed, std::nullopt);
        EXPECT_FALSE(id.juryAccess) << typed;
        EXPECT_FALSE(id.juryMode) << typed;
    }
    fs::remove_all(dir);
}

TEST(JuryCode, SetJuryCodeCommandWritesANewSetting) {
    const fs::path dir = freshFolder("command");
    const fs::path file = dir / "beamlab.ini";
    std::ostringstream out, err;
    // runEval returns 0 on success. On failure, its error output is shown.
    ASSERT_EQ(cli::runEval({"set-jury-code", "Uj-Kod 9", "--settings", file.string()}, out, err), 0) << err.str();
    EXPECT_TRUE(MatchesJuryCode(*LoadJuryCode(file), "Uj-Kod 9"));

    // Refused codes leave the file as it was.
    const JuryCodeSetting before = LoadJuryCode(file).value();
    // No dialog can type a control character, so a code holding one could never be entered.
    for (const char* bad : {"", " padded", "padded ", "tab\t", "two\nlines", "bell\a", "del\x7F"}) {
        std::ostringstream o, e;
        // A refused code gives exit status 2 and a message of exactly one line, checked by
        // counting newlines.
        EXPECT_EQ(cli::runEval({"set-jury-code", bad, "--settings", file.string()}, o, e), 2) << bad;
        const std::string message = e.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        // The setting compares equal to the earlier one, so a refusal does not even re-salt the
        // file.
        EXPECT_EQ(LoadJuryCode(file).value(), before);
    }
    std::ostringstream o, e;
    // A settings path inside folders that do not exist fails with status 2, as does a call that
    // gives no code.
    EXPECT_EQ(cli::runEval({"set-jury-code", "x", "--settings", (dir / "no" / "such" / "f.ini").string()}, o, e), 2);
    EXPECT_EQ(cli::runEval({"set-jury-code"}, o, e), 2);
    fs::remove_all(dir);
}

// The trimmed text becomes participantCode. juryAccess needs the trimmed text to match, but
// juryMode needs the untyped-with text to match exactly. For example, "  Jury42 " has access but
// no mode. The title is the prefix alone under jury access, and otherwise the prefix, a space and
// the code.
TEST(Identification, JuryModeIsExactWhileAccessUsesTheTrimmedCode) {
    // A fixed salt keeps the setting the same on every run.
    const std::array<std::uint8_t, 4> salt = {1, 2, 3, 4};
    const JuryCodeSetting jury = MakeJuryCode("Jury42", salt);
    struct Case {
        const char* typed;
        const char* code;
        bool juryMode, juryAccess;
        const char* title;
    } cases[] = {
        {"Jury42", "Jury42", true, true, "Prefix:"},
        {"  Jury42 ", "Jury42", false, true, "Prefix:"},
        {"jury42", "jury42", false, false, "Prefix: jury42"},
        {"  Anna B ", "Anna B", false, false, "Prefix: Anna B"},
        {"", "", false, false, "Prefix: "},
    };
    for (const Case& c : cases) {
        const Identification id = Identify(c.typed, jury);
        EXPECT_EQ(id.participantCode, c.code) << c.typed;
        EXPECT_EQ(id.juryMode, c.juryMode) << c.typed;
        EXPECT_EQ(id.juryAccess, c.juryAccess) << c.typed;
        EXPECT_EQ(IdentificationTitle(id, "Prefix:"), c.title) << c.typed;
    }
}

// Every code, however hostile, must yield a folder directly inside the program folder, or that
// folder itself. An existing file or link in the way must make the folder unusable.
TEST(Identification, HostileCodesNeverLeaveTheProgramFolder) {
    const fs::path outer = freshFolder("hostile");
    const fs::path program = outer / "program";
    fs::create_directories(program);
    // The expected paths below are built by plain concatenation, which relies on this trailing
    // separator.
    const std::string programFolder = FolderWithSeparator(program);
    // A file and a link already standing where a participant folder would go.
    std::ofstream(program / "taken") << "x";
    // The link points at the outer folder, so following it would create folders outside the
    // program folder.
    fs::create_directory_symlink(outer, program / "link");

    const std::string longName(300, 'n');
    std::string utf8Long;
    while (utf8Long.size() < 120) utf8Long += "\xC5\x91";  // "ő", two bytes each
    // Codes are trimmed. Leading dots, separators, reserved characters, NUL and control bytes each
    // become '_'. Codes left with only dots, or empty, use the program folder itself. Names over
    // 100 bytes are cut and end in "~" plus 16 hex digits of the whole code's digest: 83 + 1 + 16
    // = 100.
    struct Case {
        std::string code;
        std::string folderName;  // "" = the program's folder itself
        bool usable;
    } cases[] = {
        {"..", "", true},
        {" ... ", "", true},
        {"", "", true},
        {"../x", "___x", true},
        {".x", "_x", true},
        {" ..a.b ", "__a.b", true},
        {"a/b", "a_b", true},
        {"a\\b", "a_b", true},
        {"C:\\x", "C__x", true},
        {"/etc", "_etc", true},
        {"*?\"<>|", "______", true},
        {std::string("nul\0byte", 8), "nul_byte", true},
        {"new\nline", "new_line", true},
        {"del\x7f", "del_", true},
        // Cut names end in a digest of the whole code: 17 bytes of the 100.
        {longName, std::string(83, 'n') + "~" + hexOf(longName).substr(0, 16), true},
        {longName + "2", std::string(83, 'n') + "~" + hexOf(longName + "2").substr(0, 16), true},
        {utf8Long, utf8Long.substr(0, 82) + "~" + hexOf(utf8Long).substr(0, 16), true},
        {"x" + utf8Long, "x" + utf8Long.substr(0, 82) + "~" + hexOf("x" + utf8Long).substr(0, 16), true},
        {std::string(100, 'm'), std::string(100, 'm'), true},
        {"taken", "taken", false},
        {"link", "link", false},
    };
    for (const Case& c : cases) {
        // The derived name is checked on its own before any folder is created.
        EXPECT_EQ(ParticipantFolderName(c.code), c.folderName) << c.code;
        const ParticipantFolder f = PrepareParticipantFolder(programFolder, c.code);
        // An empty name means the program folder itself. Any other name is appended with a closing
        // '/'.
        const std::string expected = c.folderName.empty() ? programFolder : programFolder + c.folderName + "/";
        EXPECT_EQ(f.path, expected) << c.code;
        // "taken" and "link" are already occupied, so the path is still reported but marked
        // unusable.
        EXPECT_EQ(f.usable, c.usable) << c.code;
        if (f.usable) {
            EXPECT_TRUE(fs::is_directory(f.path)) << c.code;
            // canonical resolves links, so a matching parent proves the folder did not escape
            // through one.
            const fs::path real = fs::canonical(f.path);
            EXPECT_EQ(c.folderName.empty() ? real : real.parent_path(), fs::canonical(program)) << c.code;
        }
    }
    // Everything made lies directly in the program's folder; beside it there is still only it.
    std::set<fs::path> outside;
    // Nothing was created beside the program folder.
    for (const auto& e : fs::directory_iterator(outer)) outside.insert(e.path());
    EXPECT_EQ(outside, std::set<fs::path>{program});
    for (const auto& e : fs::directory_iterator(program)) {
        EXPECT_EQ(e.path().parent_path(), program);
        // Links are skipped because is_empty would follow one to the outer folder.
        if (!e.is_symlink()) {
            EXPECT_TRUE(fs::is_empty(e.path()) || e.path().filename() == "taken") << e.path();
        }
    }
    // The same code in a later run reuses the folder.
    const ParticipantFolder again = PrepareParticipantFolder(programFolder, "a/b");
    EXPECT_TRUE(again.usable);
    fs::remove_all(outer);
}

}  // namespace
}  // namespace beamlab
