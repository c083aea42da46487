#pragma once

#include "ui/file_dialog.h"

#include <QString>

#include <deque>

namespace testing_support {

// Answers the file dialogs a test expects, in order: the caption and kind
// of each and the file to answer (empty: cancelled). An unexpected dialog,
// or an expected one that never came, fails the test.
class FileDialogScript {
public:
    FileDialogScript();
    ~FileDialogScript();
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    FileDialogScript& expectOpen(const QString& caption, const QString& answer);
    FileDialogScript& expectSave(const QString& caption, const QString& answer);

    // Every dialog asked for so far.
    const std::deque<ui::file_dialog::Request>& shown() const { return m_shown; }

private:
    struct Expected {
        ui::file_dialog::Kind kind;
        QString caption;
        QString answer;
    };
    QString answer(const ui::file_dialog::Request& request);

    std::deque<Expected> m_expected;
    std::deque<ui::file_dialog::Request> m_shown;
    ui::file_dialog::Hook m_previous;
};

}  // namespace testing_support
