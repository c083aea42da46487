#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every file the operator chooses goes through here: the desktop's dialog,
// and one hook through which tests answer it.
namespace ui::file_dialog {

enum class Kind { Open, Save };

struct Request {
    Kind kind = Kind::Open;
    QString caption;
    QString start;   // the folder, or for a save the suggested file
    QString filter;  // "数据库文件(*.db)"
};

// The chosen file, trimmed; empty when the dialog was cancelled.
QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
// A save dialog that does not ask about replacing an existing file: the
// callers ask that themselves, in their own words.
QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter);

// Test hook: while set, no dialog is shown; the hook returns the answer
// (an empty text for a cancelled dialog).
using Hook = std::function<QString(const Request&)>;
void setHook(Hook hook);
const Hook& hook();

}  // namespace ui::file_dialog
