#pragma once
// The window tests' fixture: a window started as the program starts it, in a program folder of
// its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "ScriptedDialogs.h"
#include "core/app/JuryCode.h"
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "gui/TickTimer.h"
#include "gui/UpDown.h"

namespace beamlab::test {

/// A window started as the program starts it, in a fresh program folder of its own, with timers
/// that only tick when told to.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("beamlab-gui-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests carry slashes in their names
        programFolder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(programFolder);
        std::filesystem::create_directories(programFolder);
        // An installation as the organiser leaves it: with a jury code of its own.
        ASSERT_TRUE(StoreJuryCode(programFolder / "beamlab.ini", kJuryCode).ok());
        dataFolder = programFolder.string() + "-data";
        std::filesystem::remove_all(dataFolder);
    }
    void TearDown() override {
        window.reset();
        std::filesystem::remove_all(programFolder);
        std::filesystem::remove_all(dataFolder);
    }

    virtual MainWindowOptions options() {
        MainWindowOptions o;
        o.dialogs = &dialogs;
        o.manualTimers = true;
        o.programFolder = programFolder.string();
        o.dataFolder = dataFolder.string();
        // The machine's own jury settings must not decide a test.
        o.systemSettingsFile = (programFolder / "system" / "beamlab.ini").string();
        if (programFolderReadOnly) o.folderWritable = [](const std::filesystem::path&) { return false; };
        return o;
    }

    /// Starts the program: language, window shown, first activation with the identification.
    MainWindow& start(int language = 1, const QString& code = QStringLiteral("Anna")) {
        dialogs.dialogAnswers.push_back(ScriptedDialogs::chooseLanguage(language));
        dialogs.dialogAnswers.push_back(ScriptedDialogs::identifyAs(code));
        window = StartProgram(options());
        EXPECT_NE(window, nullptr);
        settle();
        EXPECT_EQ(window->activationCount(), 1);
        return *window;
    }
    /// Starts and takes the deferred first tick: the first field is shown.
    MainWindow& startAndTick(int language = 1, const QString& code = QStringLiteral("Anna")) {
        start(language, code);
        EXPECT_TRUE(window->activationTimer()->tick());
        return *window;
    }
    static void settle() { QCoreApplication::processEvents(); }

    static constexpr const char* kJuryCode = "Zsuri-2023";
    ScriptedDialogs dialogs;
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;    ///< the user's data folder; made only when used
    bool programFolderReadOnly = false;  ///< as when installed under /usr
    std::unique_ptr<MainWindow> window;

private:
};

/// Sets the time preset with the up-down's arrows, as a user does.
inline void setPreset(MainWindow& win, int minutes) {
    UpDown* u = win.widgets().presetUpDown;
    while (u->position() < minutes) QTest::mouseClick(u->upButton(), Qt::LeftButton);
    while (u->position() > minutes) QTest::mouseClick(u->downButton(), Qt::LeftButton);
}

/// Sets the beam controls to a step's set-up and time, then presses "Add step".
inline void addStep(MainWindow& win, const TProgramStep& step) {
    win.LoadStep(step);
    win.widgets().addStepButton->click();
}

/// Ticks CountdownTimer until it stops; the number of ticks it took.
inline int tickUntilStopped(MainWindow& win, int limit = 500) {
    int ticks = 0;
    while (ticks < limit && win.countdownTimer()->tick()) ++ticks;
    return ticks;
}

/// The texts of a grid, row by row.
inline std::vector<std::vector<QString>> gridTexts(const QTableWidget& grid) {
    std::vector<std::vector<QString>> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < grid.columnCount(); ++c)
            row.push_back(grid.item(r, c) ? grid.item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

/// Selects a grid row as a mouse click on its second cell does.
inline void clickRow(QTableWidget& grid, int row) {
    const QRect cell = grid.visualRect(grid.model()->index(row, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

template <class T>
T* find(const QObject& root, const char* name) {
    T* child = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

}  // namespace beamlab::test
