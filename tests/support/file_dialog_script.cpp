/*
 * Replaces the global file-dialog hook with a scripted queue for as long as the script lives. Each
 * dialog shown is recorded, matched against the next expectation and answered from it. The
 * destructor puts the old hook back.
 */
#include "support/file_dialog_script.h"

#include <gtest/gtest.h>

namespace testing_support {

FileDialogScript::FileDialogScript() : m_previous(ui::file_dialog::hook())
{
    // The hook captures this. That is why copying is deleted, and the destructor removes the hook.
    ui::file_dialog::setHook([this](const ui::file_dialog::Request& r) { return answer(r); });
}

FileDialogScript::~FileDialogScript()
{
    ui::file_dialog::setHook(m_previous);
    // Any expectations still queued here mean those dialogs never appeared.
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected file dialog never shown: " << e.caption.toStdString();
}

FileDialogScript& FileDialogScript::expectOpen(const QString& caption, const QString& answer)
{
    m_expected.push_back({ui::file_dialog::Kind::Open, caption, answer});
    return *this;
}

FileDialogScript& FileDialogScript::expectSave(const QString& caption, const QString& answer)
{
    m_expected.push_back({ui::file_dialog::Kind::Save, caption, answer});
    return *this;
}

QString FileDialogScript::answer(const ui::file_dialog::Request& request)
{
    m_shown.push_back(request);
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.caption.toStdString();
        return {};
    }
    // The expectation is consumed and its answer returned even if the caption or kind does not
    // match, so later dialogs still line up.
    const Expected e = m_expected.front();
    m_expected.pop_front();
    EXPECT_EQ(request.caption.toStdString(), e.caption.toStdString());
    EXPECT_EQ(int(request.kind), int(e.kind)) << "for dialog: " << request.caption.toStdString();
    return e.answer;
}

}  // namespace testing_support
