#pragma once
// The window tests' fixture: a window started as the program starts it, in a program folder of
// its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "ScriptedDialogs.h"
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "gui/TickTimer.h"

namespace beamlab::test {

/// A window started as the program starts it, in a fresh program folder of its own, with timers
/// that only tick when told to.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedFolder = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("beamlab-gui-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests carry slashes in their names
        programFolder = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(programFolder);
        std::filesystem::create_directories(programFolder);
    }
    void TearDown() override {
        window.reset();
        std::filesystem::current_path(m_savedFolder);
        std::filesystem::remove_all(programFolder);
    }

    MainWindowOptions options() {
        MainWindowOptions o;
        o.dialogs = &dialogs;
        o.manualTimers = true;
        o.programFolder = programFolder.string();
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
        EXPECT_TRUE(window->timer1()->tick());
        return *window;
    }
    static void settle() { QCoreApplication::processEvents(); }

    ScriptedDialogs dialogs;
    std::filesystem::path programFolder;
    std::unique_ptr<MainWindow> window;

private:
    std::filesystem::path m_savedFolder;
};

template <class T>
T* find(const QObject& root, const char* name) {
    T* child = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

}  // namespace beamlab::test
