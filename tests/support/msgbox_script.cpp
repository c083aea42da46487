/*
 * Implements MsgBoxScript by putting its own hook into ui::msgbox for as long as the object lives.
 * Each box shown is first recorded in m_shown, then checked against the front of the queue that
 * the expect calls filled, and the answer scripted there is returned. The destructor puts back the
 * hook that was there before and fails the test once for each expectation still queued.
 */
#include "support/msgbox_script.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {
// Turns an icon into a word, so gtest's mismatch message shows the two icons by name; "?" covers
// any value outside the four cases.
const char* iconName(ui::msgbox::Icon i)
{
    switch (i) {
    case ui::msgbox::Icon::None: return "none";
    case ui::msgbox::Icon::Information: return "information";
    case ui::msgbox::Icon::Warning: return "warning";
    case ui::msgbox::Icon::Question: return "question";
    }
    return "?";
}
}  // namespace

MsgBoxScript::MsgBoxScript() : m_previous(ui::msgbox::hook())
{
    // The lambda captures this, so the hook is only valid until the destructor puts m_previous
    // back.
    ui::msgbox::setHook([this](const ui::msgbox::Box& box) { return answer(box); });
}

MsgBoxScript::~MsgBoxScript()
{
    ui::msgbox::setHook(m_previous);
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected message box never shown: " << e.text.toStdString();
}

MsgBoxScript& MsgBoxScript::expect(ui::msgbox::Icon icon, const QString& text, ui::msgbox::Answer answer)
{
    m_expected.push_back({icon, text, answer, false, {}});
    return *this;
}

MsgBoxScript& MsgBoxScript::expectTitled(ui::msgbox::Icon icon, const QString& text, const QString& title,
                                         ui::msgbox::Answer answer)
{
    m_expected.push_back({icon, text, answer, false, title});
    return *this;
}

MsgBoxScript& MsgBoxScript::expectPrefix(ui::msgbox::Icon icon, const QString& prefix, ui::msgbox::Answer answer)
{
    m_expected.push_back({icon, prefix, answer, true, {}});
    return *this;
}

ui::msgbox::Answer MsgBoxScript::answer(const ui::msgbox::Box& box)
{
    m_shown.push_back(box);
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
        // With the queue empty the test fails, but the box still needs an answer: Ok for an
        // Ok-only box, No for Yes/No, Cancel for anything else.
        return box.buttons == ui::msgbox::Buttons::Ok ? ui::msgbox::Answer::Ok
             : box.buttons == ui::msgbox::Buttons::YesNo ? ui::msgbox::Answer::No : ui::msgbox::Answer::Cancel;
    }
    const Expected e = m_expected.front();
    m_expected.pop_front();
    if (e.prefix)
        EXPECT_TRUE(box.text.startsWith(e.text)) << "box: " << box.text.toStdString()
                                                 << "\nexpected prefix: " << e.text.toStdString();
    else
        EXPECT_EQ(box.text.toStdString(), e.text.toStdString());
    EXPECT_EQ(iconName(box.icon), std::string(iconName(e.icon))) << "for box: " << box.text.toStdString();
    // The title is always compared, so a box expected through expect() or expectPrefix() must have
    // an empty title.
    EXPECT_EQ(box.title.toStdString(), e.title.toStdString()) << "for box: " << box.text.toStdString();
    return e.answer;
}

}  // namespace testing_support
