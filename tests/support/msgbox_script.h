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

    MsgBoxScript& expect(msgbox::Icon icon, const QString& text, msgbox::Answer answer = msgbox::Answer::Ok);
    MsgBoxScript& expectInfo(const QString& text) { return expect(msgbox::Icon::Information, text); }
    MsgBoxScript& expectWarning(const QString& text) { return expect(msgbox::Icon::Warning, text); }
    MsgBoxScript& expectQuestion(const QString& text, bool yes)
    {
        return expect(msgbox::Icon::Question, text, yes ? msgbox::Answer::Yes : msgbox::Answer::No);
    }
    // A box that carries a title ("登录", the program's name).
    MsgBoxScript& expectTitled(msgbox::Icon icon, const QString& text, const QString& title,
                               msgbox::Answer answer = msgbox::Answer::Ok);
    // Accepts any box whose text starts with the prefix (error boxes whose
    // description is the engine's).
    MsgBoxScript& expectPrefix(msgbox::Icon icon, const QString& prefix);

    // Every box shown so far.
    const std::vector<msgbox::Box>& shown() const { return m_shown; }
    bool done() const { return m_expected.empty(); }

private:
    struct Expected {
        msgbox::Icon icon;
        QString text;
        msgbox::Answer answer;
        bool prefix;
        QString title;
    };
    msgbox::Answer answer(const msgbox::Box& box);

    std::deque<Expected> m_expected;
    std::vector<msgbox::Box> m_shown;
};

}  // namespace testing_support
