#pragma once

#include "ui/msgbox.h"

#include <QString>

#include <deque>
#include <vector>

namespace testing_support {

// Scripts the message boxes a test expects: each expected box in order,
// with its icon and the answer to give. An unexpected box, a different text
// or icon, or an expected box that never came fails the test.
class MsgBoxScript {
public:
    MsgBoxScript();
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    MsgBoxScript& expect(ui::msgbox::Icon icon, const QString& text, ui::msgbox::Answer answer = ui::msgbox::Answer::Ok);
    MsgBoxScript& expectInfo(const QString& text) { return expect(ui::msgbox::Icon::Information, text); }
    MsgBoxScript& expectWarning(const QString& text) { return expect(ui::msgbox::Icon::Warning, text); }
    MsgBoxScript& expectQuestion(const QString& text, bool yes)
    {
        return expect(ui::msgbox::Icon::Question, text, yes ? ui::msgbox::Answer::Yes : ui::msgbox::Answer::No);
    }
    // A box that carries a title ("登录", the program's name).
    MsgBoxScript& expectTitled(ui::msgbox::Icon icon, const QString& text, const QString& title,
                               ui::msgbox::Answer answer = ui::msgbox::Answer::Ok);
    // Accepts any box whose text starts with the prefix (error boxes whose
    // description is the engine's or the print system's).
    MsgBoxScript& expectPrefix(ui::msgbox::Icon icon, const QString& prefix,
                               ui::msgbox::Answer answer = ui::msgbox::Answer::Ok);

    // Every box shown so far.
    const std::vector<ui::msgbox::Box>& shown() const { return m_shown; }
    bool done() const { return m_expected.empty(); }

private:
    struct Expected {
        ui::msgbox::Icon icon;
        QString text;
        ui::msgbox::Answer answer;
        bool prefix;
        QString title;
    };
    ui::msgbox::Answer answer(const ui::msgbox::Box& box);

    std::deque<Expected> m_expected;
    ui::msgbox::Hook m_previous;
    std::vector<ui::msgbox::Box> m_shown;
};

}  // namespace testing_support
