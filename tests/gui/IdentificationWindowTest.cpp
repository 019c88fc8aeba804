/*
 * Checks how the code typed at start-up shapes the main window: its title, which menus and buttons
 * show, whether irradiations count at once, and where the participant's files go. Each test stores
 * a jury code with StoreJuryCode and starts the window through the WindowTest fixture's start().
 * It then compares widgets, folder getters and the file system with what that code should give.
 * The parameterised suite runs one table of typed codes through the same checks. The other tests
 * spoil the settings file, make the program folder read-only, or stage two settings files to see
 * which one wins.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "GuiTestSupport.h"
#include "core/app/Identification.h"
#include "core/app/JuryCode.h"

namespace beamlab::test {
namespace {
namespace fs = std::filesystem;

// Collects only the file names of the folder's direct children, not their full paths, in a sorted
// set, so comparisons ignore iteration order. Subfolders are not entered, so a participant folder
// counts as a single entry.
std::set<fs::path> entries(const fs::path& folder) {
    std::set<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename());
    return out;
}

// One row of the parameter table: the text typed at start-up and what the window must show for it.
struct Expected {
    QString typed;
    bool juryMenus;  // jury menu and hidden participant buttons
    bool juryMode;   // instant irradiations
    // Appended to the title prefix: empty for the jury code, otherwise a space plus the trimmed
    // code, so "  Bela 7  " gives " Bela 7" and the empty code gives " ".
    QString titleSuffix;
    // Expected name of the participant's subfolder. Empty for the jury rows and for the "" and
    // ".." rows, where the program folder itself is the participant's folder.
    std::string folder;  // "" = the program's folder
};

// Lets GoogleTest print a failing row as its quoted typed text instead of raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << '"' << e.typed.toStdString() << '"';
}

class IdentificationTest : public WindowTest, public ::testing::WithParamInterface<Expected> {};

TEST_P(IdentificationTest, ArrangesTitleFoldersMenusAndButtons) {
    // The jury code is the program's setting, read from the settings file in its folder.
    ASSERT_TRUE(StoreJuryCode(programFolder / "beamlab.ini", "Zsuri-2023").ok());
    const Expected& e = GetParam();
    const fs::path workingFolder = fs::current_path();
    MainWindow& win = start(1, e.typed);
    const MainWindowWidgets& w = win.widgets();
    // The prefix comes from the simulation's text table, so the title check follows that entry
    // rather than a fixed literal.
    const std::string prefix = win.simulation().texts().textOf(104);

    EXPECT_EQ(win.windowTitle(), QString::fromStdString(prefix) + e.titleSuffix);
    EXPECT_EQ(win.simulation().JuryMode(), e.juryMode);
    // The jury menu and the file menu are exact opposites in every row.
    EXPECT_EQ(w.juryMenu->menuAction()->isVisible(), e.juryMenus);
    EXPECT_EQ(w.fileMenu->menuAction()->isVisible(), !e.juryMenus);
    EXPECT_EQ(w.newPatientAction->isVisible(), !e.juryMenus);
    // The four participant-only buttons hide exactly when the jury menus show; the four checked
    // below stay visible in both modes.
    for (QPushButton* b : {w.startIrradiationButton, w.addStepButton, w.deleteStepButton, w.modifyStepButton})
        EXPECT_EQ(b->isHidden(), e.juryMenus);
    for (QPushButton* b : {w.newProgramButton, w.runProgramButton, w.loadStepButton, w.evaluateButton})
        EXPECT_FALSE(b->isHidden());

    // Folders are compared as strings ending in a separator, so a subfolder is expected as
    // programDir + name + "/".
    const std::string programDir = FolderWithSeparator(programFolder);
    EXPECT_EQ(win.programFolder(), programDir);
    std::set<fs::path> expectedEntries = {"beamlab.ini"};
    // In jury mode there is no participant folder, and the open dialog starts in the program
    // folder.
    if (e.juryMenus) {
        EXPECT_EQ(win.participantFolder(), "");
        EXPECT_EQ(win.openProgramDialog.initialFolder.toStdString(), programDir);
    } else {
        // For folder "a_b" this is programDir + "a_b/"; an empty folder means programDir itself,
        // and no subfolder entry is expected.
        const std::string folder = e.folder.empty() ? programDir : programDir + e.folder + "/";
        EXPECT_EQ(win.participantFolder(), folder);
        EXPECT_EQ(win.openProgramDialog.initialFolder.toStdString(), folder);
        EXPECT_EQ(win.saveProgramDialog.initialFolder.toStdString(), folder);
        if (!e.folder.empty()) expectedEntries.insert(e.folder);
    }
    // Files go to the folders the dialogs are given; the process's working folder stays.
    EXPECT_EQ(fs::current_path(), workingFolder);
    EXPECT_FALSE(fs::exists(dataFolder)) << "the program's folder is writable: the data folder is not used";
    // Only the settings file, plus the participant's subfolder when one is expected, may exist
    // afterwards.
    EXPECT_EQ(entries(programFolder), expectedEntries) << "nothing is made outside the participant's folder";
}

// Sanitising rows: a typed backslash becomes "_", "../../etc" becomes "___.._etc", so no path part
// climbs out, and ".." alone falls back to the program folder. The jury code is case-sensitive, so
// the lowercase row is a participant.
INSTANTIATE_TEST_SUITE_P(Codes, IdentificationTest,
                         ::testing::Values(Expected{"Anna", false, false, " Anna", "Anna"},
                                           Expected{"  Bela 7  ", false, false, " Bela 7", "Bela 7"},
                                           Expected{"", false, false, " ", ""},
                                           Expected{"Zsuri-2023", true, true, "", ""},
                                           // The trimmed code opens the jury's menus, but only the exact text counts
                                           // irradiations at once.
                                           Expected{" Zsuri-2023 ", true, false, "", ""},
                                           Expected{"zsuri-2023", false, false, " zsuri-2023", "zsuri-2023"},
                                           Expected{"a\\b", false, false, " a\\b", "a_b"},
                                           Expected{"../../etc", false, false, " ../../etc", "___.._etc"},
                                           Expected{"..", false, false, " ..", ""}),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             // Test names use the row index, because the typed texts hold spaces,
                             // slashes and dots that GoogleTest does not accept in names.
                             return "code" + std::to_string(info.index);
                         });

// Three ways to make the settings file unusable: delete it, overwrite it with a Jury section
// holding only a salt line, or replace it with a directory of the same name.
TEST_F(WindowTest, WithoutAUsableSettingsFileNoCodeOpensTheJuryAndAMessageSaysHowToSetOne) {
    const fs::path settings = programFolder / "beamlab.ini";
    const std::function<void()> spoil[] = {
        [&] { fs::remove(settings); },
        [&] { std::ofstream(settings, std::ios::trunc) << "[Jury]\nsalt=zz\n"; },
        [&] {
            fs::remove(settings);
            fs::create_directory(settings);
        },
    };
    for (const auto& makeUnusable : spoil) {
        // remove_all, because the previous round may have left a directory at this path. Each
        // round then starts from a fresh valid file, so only the spoiling step differs.
        fs::remove_all(settings);
        ASSERT_TRUE(StoreJuryCode(settings, kJuryCode).ok());
        makeUnusable();
        // Cleared so that back() below is the message from this start.
        dialogs.shown.clear();
        // Neither the organiser's code nor the code the program once shipped with opens the jury.
        for (const char* code : {kJuryCode, "Kovat4816"}) {
            MainWindow& win = start(1, QString::fromLatin1(code));
            EXPECT_FALSE(win.identification().juryAccess) << code;
            EXPECT_FALSE(win.simulation().JuryMode()) << code;
            EXPECT_FALSE(win.widgets().juryMenu->menuAction()->isVisible()) << code;
            ASSERT_FALSE(dialogs.shown.empty());
            const auto& message = dialogs.shown.back();
            EXPECT_EQ(message.kind, "notice");
            // The notice must name both the command that sets a code and the path of the settings
            // file it looked at.
            EXPECT_TRUE(message.text.contains(QStringLiteral("beamlab-eval set-jury-code")))
                << message.text.toStdString();
            EXPECT_TRUE(message.text.contains(QString::fromStdString(settings.string()))) << message.text.toStdString();
            // Destroys the window so the next start() builds a fresh one.
            window.reset();
        }
    }
    // With a usable file the participant sees no such message.
    fs::remove_all(settings);
    ASSERT_TRUE(StoreJuryCode(settings, kJuryCode).ok());
    dialogs.shown.clear();
    start(1, QStringLiteral("Kati"));
    EXPECT_EQ(dialogs.shown.size(), 2u) << "language and identification only";
}

// Codes that cannot be used unchanged as folder names get a third dialog naming the folder.
TEST_F(WindowTest, ParticipantsAreToldTheFolderWhenItIsNotTheirCode) {
    struct Case {
        QString code;
        // Otherwise the sanitised folder name; for the 120-character code it comes from
        // ParticipantFolderName, so the test does not fix the shortening rule.
        std::string folder;  // "" = no message
    };
    const std::string longCode(120, 'k');
    const Case cases[] = {
        {QStringLiteral("Anna"), ""},
        {QStringLiteral(".rejtett"), "_rejtett"},
        {QStringLiteral("a/b"), "a_b"},
        {QString::fromStdString(longCode), ParticipantFolderName(longCode)},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        MainWindow& win = start(1, c.code);
        const std::string folder =
            FolderWithSeparator(programFolder) + (c.folder.empty() ? c.code.toStdString() : c.folder) + "/";
        EXPECT_EQ(win.participantFolder(), folder);
        // The participant folder exists as soon as the window has started.
        EXPECT_TRUE(fs::is_directory(folder));
        if (c.folder.empty()) {
            EXPECT_EQ(dialogs.shown.size(), 2u) << c.code.toStdString();
        } else {
            ASSERT_EQ(dialogs.shown.size(), 3u) << c.code.toStdString();
            EXPECT_EQ(dialogs.shown.back().text.toStdString(), "Your files are kept in the folder " + folder);
        }
        window.reset();
    }
}

// A folder that already holds a program file is taken over at start-up without its content being
// removed.
TEST_F(WindowTest, SameCodeReusesItsFolder) {
    fs::create_directories(programFolder / "Anna");
    std::ofstream(programFolder / "Anna" / "01.sug") << "0\t225\t225\t0\t5\t150\t2\t1\r\n";
    MainWindow& win = start(1, QStringLiteral("Anna"));
    EXPECT_EQ(win.participantFolder(), FolderWithSeparator(programFolder) + "Anna/");
    EXPECT_TRUE(fs::exists(programFolder / "Anna" / "01.sug"));
}

// Installed under /usr the program's folder is read-only (simulated: the tests run as root, who
// may write anywhere).
TEST_F(WindowTest, ReadOnlyProgramFolderPutsParticipantsInTheDataFolder) {
    // Fixture flag that makes start() treat the program folder as not writable.
    programFolderReadOnly = true;
    const auto before = entries(programFolder);  // the organiser's settings file
    MainWindow& win = start(1, QStringLiteral("Anna"));
    const std::string root = FolderWithSeparator(dataFolder);
    // The participant root moves to the data folder, and the participant's subfolder is created
    // there.
    EXPECT_EQ(win.participantRoot(), root);
    EXPECT_EQ(win.participantFolder(), root + "Anna/");
    EXPECT_TRUE(fs::is_directory(dataFolder / "Anna"));
    EXPECT_EQ(win.saveProgramDialog.initialFolder.toStdString(), root + "Anna/");
    EXPECT_TRUE(win.windowTitle().endsWith(QString::fromStdString(root))) << win.windowTitle().toStdString();
    EXPECT_EQ(entries(programFolder), before) << "nothing is written into a read-only program folder";
    // Falling back to the data folder is silent: no notice dialog is shown.
    for (const auto& s : dialogs.shown) EXPECT_NE(s.kind, "notice") << s.text.toStdString();

    // A program saved by the participant lands in the data folder and is shown relative to it.
    win.simulation().replaceProgram({TProgramStep{}});
    // Scripted file dialog answer; the save request must start in the participant's data
    // subfolder.
    dialogs.fileAnswers = {QString::fromStdString(root + "Anna/01.sug")};
    win.widgets().saveProgramAction->trigger();
    EXPECT_EQ(dialogs.fileRequests.back().folder.toStdString(), root + "Anna/");
    EXPECT_TRUE(fs::exists(dataFolder / "Anna" / "01.sug"));
    // The file box shows the path relative to the participant root, after three leading spaces.
    EXPECT_EQ(win.widgets().programFileEdit->text(), QStringLiteral("   Anna/01.sug"));
}

TEST_F(WindowTest, DataFolderThatCannotBeMadeIsReported) {
    programFolderReadOnly = true;
    // A regular file takes the place where the data folder's parent should be, so the data folder
    // cannot be created.
    std::ofstream(programFolder.string() + "-file") << "a file, not a folder";
    dataFolder = programFolder.string() + "-file/BeamLab";
    const auto before = entries(programFolder);
    start(1, QStringLiteral("Anna"));
    const auto notice = std::find_if(dialogs.shown.begin(), dialogs.shown.end(),
                                     [](const ScriptedDialogs::Shown& s) { return s.kind == "notice"; });
    ASSERT_NE(notice, dialogs.shown.end()) << "a participant without a folder is told so";
    // The notice must name the data folder path that could not be made.
    EXPECT_TRUE(notice->text.contains(QString::fromStdString(dataFolder.string()))) << notice->text.toStdString();
    EXPECT_EQ(entries(programFolder), before);
    // Removed by hand, because the file sits beside programFolder rather than inside it.
    fs::remove(programFolder.string() + "-file");
}

TEST_F(WindowTest, SystemJurySettingsComeBeforeTheOnesBesideTheProgram) {
    // Two settings files with different codes: only the code in the system subfolder's file opens
    // the jury.
    ASSERT_TRUE(fs::create_directories(programFolder / "system"));
    ASSERT_TRUE(StoreJuryCode(programFolder / "system" / "beamlab.ini", "Rendszer-1").ok());
    ASSERT_TRUE(StoreJuryCode(programFolder / "beamlab.ini", "Mellette-2").ok());
    EXPECT_TRUE(start(1, QStringLiteral("Rendszer-1")).identification().juryAccess);
    window.reset();
    EXPECT_FALSE(start(1, QStringLiteral("Mellette-2")).identification().juryAccess);
}

}  // namespace
}  // namespace beamlab::test
