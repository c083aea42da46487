#pragma once

#include "core/clock.h"
#include "core/session.h"
#include "support/msgbox_script.h"
#include "support/temp_database.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace ui {
class FrmDlck;
}

namespace testing_support {

// The program's now in every window and program test: 2026-12-13 10:00.
inline const QDateTime kFixedNow{QDate(2026, 12, 13), QTime(10, 0)};

// What every window test needs: a fresh data folder and database handed to
// the session, an administrator logged in, a fixed clock, files and links
// for the desktop recorded instead of opened, and the window under test.
// Windows registered by a test, and pickers left open, are removed again
// afterwards.
class WindowTest : public ::testing::Test {
protected:
    static inline const QDateTime kNow = kFixedNow;

    void SetUp() override;
    void TearDown() override;

    // Shows the window (made by `make`) and makes it the active window; an
    // earlier one is deleted first.
    template <typename W>
    W* open(const std::function<W*()>& make = [] { return new W; })
    {
        delete m_window.data();
        W* w = make();
        m_window = w;
        w->show();
        QApplication::setActiveWindow(w);
        return w;
    }
    QWidget* window() const { return m_window; }

    // A control of the window by its name.
    template <typename T>
    T* find(const char* name) const
    {
        return m_window ? m_window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    db::Database& db() { return core::session().db(); }
    int count(const QString& sql) { return db().scalar<int>(sql); }

    // Registers a window factory for this test only.
    void registerWindow(const QString& name, std::function<QWidget*()> factory);

    // The picker a search has opened, or nullptr when none is showing.
    static ui::FrmDlck* openPicker();

    TempDatabase t;
    // Paths and links handed to the desktop, in order, and whether the
    // desktop has a program that takes them.
    QStringList opened;
    bool desktopOpens = true;

private:
    QPointer<QWidget> m_window;
    QStringList m_registered;
};

}  // namespace testing_support
