#pragma once

#include "app/window_table.h"
#include "ui/window_host.h"

#include <QImage>
#include <QMainWindow>
#include <QMdiArea>

#include <utility>
#include <vector>

class QAction;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace app {

// The MDI area: the shop's light blue, with the background picture at the
// top left when one is stored.
class BackgroundArea : public QMdiArea {
public:
    explicit BackgroundArea(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

// The main window: the frame every function opens in, and the host of
// every window.
class MdiFcjhy : public QMainWindow, public ui::WindowHost {
    Q_OBJECT
public:
    MdiFcjhy();
    ~MdiFcjhy() override;

    // The one main window, or nullptr before it exists.
    static MdiFcjhy* instance();

    // Reads the background picture from the database.
    void Load();

    // One function at a time: a command that opens a child window disables
    // the top menus, the exit and the toolbar first ...
    void LockMainMenu();
    // ... and the child's own exit enables them again by UserLevel.
    void SetMainMenuByLevel();

    // The exit command: the set-up gate, the scratch tables, the question.
    void XExit_Click();

    // Shows a window as a child of the main window, placed as all children are.
    QMdiSubWindow* showChild(QWidget* window);

    // The window host.
    QWidget* open(const QString& name, QWidget* opener = nullptr, const Setup& setup = {}) override;
    void show(QWidget* window, QWidget* opener) override;
    void close(QWidget* window) override;
    QString helpWindowName() const override;
    void setBackgroundPicture(const QImage& picture) override { m_area->setPicture(picture); }

    BackgroundArea* area() const { return m_area; }

    // The host's show and close hide QWidget's; the frame's own stay in reach.
    using QMainWindow::close;
    using QMainWindow::show;

signals:
    // The program is ending; the application leaves its event loop.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // No context menu on the menu and tool bars: the toolbar cannot be hidden.
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void endProgram();
    // In set-up mode the status line names the next set-up step; otherwise
    // it is empty and out of sight.
    void showSetupStep();

    BackgroundArea* m_area = nullptr;
    // The titles of the menu bar (Zldl, Zlfd, Xtwh, Xtsm) and the exit, with
    // who may use them.
    std::vector<std::pair<QAction*, Access>> m_titles;
    QToolBar* MainBar = nullptr;
    bool m_ending = false;
    QString m_setupStep;
};

}  // namespace app
