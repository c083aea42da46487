#pragma once

#include <QApplication>

namespace app {

// The program's application object. An exception that escapes an event
// handler would otherwise unwind through Qt's and the window system's code;
// here it is written to the log, naming the window it came from, and the
// program ends at once.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What notify() does with the exception being handled: the fatal line in
// the log against the receiver's window, then abort. Going on would run
// windows whose command stopped half-way.
[[noreturn]] void endOnUncaught(QObject* receiver);

}  // namespace app
