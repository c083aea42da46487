#pragma once

#include "app/main_window.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// The whole program on an empty data folder, as the operator reaches its
// windows: the main window is the host, an administrator is logged in and
// no window is open yet.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The open window of that name, or nullptr.
    QWidget* child(const QString& name);
    // Runs a menu command and returns the window it opened (or nullptr).
    QWidget* command(const char* menuItem, const char* window);
    // Presses the window's 退出 / 关闭 button.
    void exit(QWidget* window, const char* button = "CmdExit");
    // Whether the main menus are enabled (资料录入 stands for them all).
    bool menusEnabled();
    // A window for this test only: a plain stand-in under that name, or,
    // with no factory, none at all.
    void registerWindow(const QString& name, std::function<QWidget*()> factory);
    void registerDummy(const QString& name);

    QTemporaryDir dir;
    app::MdiFcjhy* main = nullptr;

private:
    QStringList m_registered;
};

}  // namespace testing_support
