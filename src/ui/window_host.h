#pragma once

#include <QString>

#include <functional>

class QImage;
class QWidget;

namespace ui {

// Where windows open and close. The main window is the program's host; a
// window asks it for another window by name and hands over who opens it,
// instead of reaching into the main window or leaving notes in globals.
//
// A window opened by a command of the main window has no opener: closing it
// gives the main menus back. A window opened from another window has that
// window as its opener: the opener (and its frame) stays disabled while the
// new window is open, and closing the new window gives the opener back.
class WindowHost {
public:
    // Runs on the new window before it is shown: the opener hands over what
    // the window is to work on.
    using Setup = std::function<void(QWidget* window)>;

    virtual ~WindowHost() = default;

    // Opens the window of that name. A window that is open already comes to
    // the front instead (setup does not run again). Returns the window, or
    // nullptr when no window of that name is part of the program; nothing
    // has changed then.
    virtual QWidget* open(const QString& name, QWidget* opener = nullptr, const Setup& setup = {}) = 0;
    // Shows a window made by its caller (the picker) in front of its opener.
    virtual void show(QWidget* window, QWidget* opener) = 0;
    // Closes the window and gives back its opener, or the main menus.
    virtual void close(QWidget* window) = 0;
    // The window the help commands open.
    virtual QString helpWindowName() const = 0;
    // The picture behind the windows, as the background window chose it.
    virtual void setBackgroundPicture(const QImage& picture) = 0;
};

// The program's host: the main window once it exists. Before that (and in
// tests of a single window) a plain host shows windows on their own and
// opens none by name.
WindowHost& host();
// The main window installs itself; nullptr goes back to the plain host.
void setHost(WindowHost* host);

// What the program's help window offers its opener: the topic to show.
// openHelp() hands the topic over through it.
class HelpTopicWindow {
public:
    // Before the window shows; empty: the program's own help.
    virtual void setHelpTopic(const QString& topic) = 0;

protected:
    ~HelpTopicWindow() = default;
};

// A window opened for one member: the opener names him (code and name)
// before the window shows.
class MemberWindow {
public:
    virtual void setMember(const QString& code, const QString& name) = 0;

protected:
    ~MemberWindow() = default;
};

// A window opened for one goods item: the opener names it (code, name and
// the price it shows) before the window shows.
class GoodsWindow {
public:
    virtual void showGoods(const QString& code, const QString& name, const QString& price) = 0;

protected:
    ~GoodsWindow() = default;
};

// The worksheet import: the opener says which kind of records it takes.
class ImportWindow {
public:
    virtual void setKind(const QString& kind) = 0;

protected:
    ~ImportWindow() = default;
};

// The help window from a window's help command, on the window's topic.
void openHelp(QWidget* opener, const QString& topic);

// Disables the opener and its frame while `window` exists, and gives both
// back when the window goes or releaseOpener() is called.
void lockOpener(QWidget* window, QWidget* opener);
// Gives the opener back at once; returns it (nullptr when there was none).
QWidget* releaseOpener(QWidget* window);
// The control that had the opener's focus when the window opened.
QWidget* openerFocus(QWidget* window);
// True when the window was opened from another window.
bool hasOpener(QWidget* window);

}  // namespace ui
