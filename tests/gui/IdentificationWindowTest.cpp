#include <QAction>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <set>

#include "GuiTestSupport.h"
#include "core/app/Identification.h"
#include "core/app/JuryCode.h"

namespace beamlab::test {
namespace {
namespace fs = std::filesystem;

std::set<fs::path> entries(const fs::path& folder) {
    std::set<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename());
    return out;
}

struct Expected {
    QString typed;
    bool juryMenus;  // jury menu and hidden participant buttons
    bool juryMode;   // instant irradiations
    QString titleSuffix;
    std::string folder;  // "" = the program's folder
};

void PrintTo(const Expected& e, std::ostream* os) { *os << '"' << e.typed.toStdString() << '"'; }

class IdentificationTest : public WindowTest, public ::testing::WithParamInterface<Expected> {};

TEST_P(IdentificationTest, ArrangesTitleFoldersMenusAndButtons) {
    // The jury code is the program's setting, read from the settings file in its folder.
    ASSERT_EQ(StoreJuryCode(programFolder / "beamlab.ini", "Zsuri-2023"), "");
    const Expected& e = GetParam();
    const fs::path workingFolder = fs::current_path();
    MainWindow& win = start(1, e.typed);
    const MainWindowWidgets& w = win.widgets();
    const std::string prefix = win.simulation().texts.textOf(104);

    EXPECT_EQ(win.windowTitle(), QString::fromStdString(prefix) + e.titleSuffix);
    EXPECT_EQ(win.simulation().JuryMode, e.juryMode);
    EXPECT_EQ(w.Zsri1->menuAction()->isVisible(), e.juryMenus);
    EXPECT_EQ(w.File1->menuAction()->isVisible(), !e.juryMenus);
    EXPECT_EQ(w.jbeteg1->isVisible(), !e.juryMenus);
    for (QPushButton* b : {w.BitBtn1, w.Button3, w.Button6, w.Button7}) EXPECT_EQ(b->isHidden(), e.juryMenus);
    for (QPushButton* b : {w.Button4, w.BitBtn2, w.Button8, w.BitBtn3}) EXPECT_FALSE(b->isHidden());

    const std::string programDir = FolderWithSeparator(programFolder);
    EXPECT_EQ(win.programFolder(), programDir);
    std::set<fs::path> expectedEntries = {"beamlab.ini"};
    if (e.juryMenus) {
        EXPECT_EQ(win.participantFolder(), "");
        EXPECT_EQ(win.OpenDialog1.initialFolder.toStdString(), programDir);
    } else {
        const std::string folder = e.folder.empty() ? programDir : programDir + e.folder + "/";
        EXPECT_EQ(win.participantFolder(), folder);
        EXPECT_EQ(win.OpenDialog1.initialFolder.toStdString(), folder);
        EXPECT_EQ(win.SaveDialog1.initialFolder.toStdString(), folder);
        if (!e.folder.empty()) expectedEntries.insert(e.folder);
    }
    // Files go to the folders the dialogs are given; the process's working folder stays.
    EXPECT_EQ(fs::current_path(), workingFolder);
    EXPECT_FALSE(fs::exists(dataFolder)) << "the program's folder is writable: the data folder is not used";
    EXPECT_EQ(entries(programFolder), expectedEntries) << "nothing is made outside the participant's folder";
}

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
                                           Expected{"../../etc", false, false, " ../../etc", ".._.._etc"},
                                           Expected{"..", false, false, " ..", ""}),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             return "code" + std::to_string(info.index);
                         });

TEST_F(WindowTest, ShippedJuryCodeWorksWithoutASettingsFile) {
    // With no settings file the compiled-in code applies: an ordinary code stays a participant.
    MainWindow& win = start(1, QStringLiteral("Kati"));
    EXPECT_FALSE(win.identification().juryAccess);
    EXPECT_TRUE(fs::is_directory(programFolder / "Kati"));
}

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
    programFolderReadOnly = true;
    MainWindow& win = start(1, QStringLiteral("Anna"));
    const std::string root = FolderWithSeparator(dataFolder);
    EXPECT_EQ(win.participantRoot(), root);
    EXPECT_EQ(win.participantFolder(), root + "Anna/");
    EXPECT_TRUE(fs::is_directory(dataFolder / "Anna"));
    EXPECT_EQ(win.SaveDialog1.initialFolder.toStdString(), root + "Anna/");
    EXPECT_TRUE(win.windowTitle().endsWith(QString::fromStdString(root))) << win.windowTitle().toStdString();
    EXPECT_TRUE(entries(programFolder).empty()) << "nothing is written into a read-only program folder";
    for (const auto& s : dialogs.shown) EXPECT_NE(s.kind, "notice") << s.text.toStdString();

    // A program saved by the participant lands in the data folder and is shown relative to it.
    win.simulation().replaceProgram({TProgramStep{}});
    dialogs.fileAnswers = {QString::fromStdString(root + "Anna/01.sug")};
    win.widgets().Saveas1->trigger();
    EXPECT_EQ(dialogs.fileRequests.back().folder.toStdString(), root + "Anna/");
    EXPECT_TRUE(fs::exists(dataFolder / "Anna" / "01.sug"));
    EXPECT_EQ(win.widgets().Edit16->text(), QStringLiteral("   Anna/01.sug"));
}

TEST_F(WindowTest, DataFolderThatCannotBeMadeIsReported) {
    programFolderReadOnly = true;
    std::ofstream(programFolder.string() + "-file") << "a file, not a folder";
    dataFolder = programFolder.string() + "-file/BeamLab";
    start(1, QStringLiteral("Anna"));
    const auto notice = std::find_if(dialogs.shown.begin(), dialogs.shown.end(),
                                     [](const ScriptedDialogs::Shown& s) { return s.kind == "notice"; });
    ASSERT_NE(notice, dialogs.shown.end()) << "a participant without a folder is told so";
    EXPECT_TRUE(notice->text.contains(QString::fromStdString(dataFolder.string()))) << notice->text.toStdString();
    EXPECT_TRUE(entries(programFolder).empty());
    fs::remove(programFolder.string() + "-file");
}

TEST_F(WindowTest, SystemJurySettingsComeBeforeTheOnesBesideTheProgram) {
    ASSERT_TRUE(fs::create_directories(programFolder / "system"));
    ASSERT_EQ(StoreJuryCode(programFolder / "system" / "beamlab.ini", "Rendszer-1"), "");
    ASSERT_EQ(StoreJuryCode(programFolder / "beamlab.ini", "Mellette-2"), "");
    EXPECT_TRUE(start(1, QStringLiteral("Rendszer-1")).identification().juryAccess);
    window.reset();
    EXPECT_FALSE(start(1, QStringLiteral("Mellette-2")).identification().juryAccess);
}

}  // namespace
}  // namespace beamlab::test
