#include "support/msgbox_script.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {
const char* iconName(msgbox::Icon i)
{
    switch (i) {
    case msgbox::Icon::None: return "none";
    case msgbox::Icon::Information: return "information";
    case msgbox::Icon::Warning: return "warning";
    case msgbox::Icon::Question: return "question";
    }
    return "?";
}
}  // namespace

MsgBoxScript::MsgBoxScript()
{
    msgbox::setHook([this](const msgbox::Box& box) { return answer(box); });
}

MsgBoxScript::~MsgBoxScript()
{
    msgbox::setHook({});
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected message box never shown: " << e.text.toStdString();
}

MsgBoxScript& MsgBoxScript::expect(msgbox::Icon icon, const QString& text, msgbox::Answer answer)
{
    m_expected.push_back({icon, text, answer, false, {}});
    return *this;
}

MsgBoxScript& MsgBoxScript::expectTitled(msgbox::Icon icon, const QString& text, const QString& title,
                                         msgbox::Answer answer)
{
    m_expected.push_back({icon, text, answer, false, title});
    return *this;
}

MsgBoxScript& MsgBoxScript::expectPrefix(msgbox::Icon icon, const QString& prefix)
{
    m_expected.push_back({icon, prefix, msgbox::Answer::Ok, true, {}});
    return *this;
}

msgbox::Answer MsgBoxScript::answer(const msgbox::Box& box)
{
    m_shown.push_back(box);
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
        return box.buttons == msgbox::Buttons::Ok ? msgbox::Answer::Ok
             : box.buttons == msgbox::Buttons::YesNo ? msgbox::Answer::No : msgbox::Answer::Cancel;
    }
    const Expected e = m_expected.front();
    m_expected.pop_front();
    if (e.prefix)
        EXPECT_TRUE(box.text.startsWith(e.text)) << "box: " << box.text.toStdString()
                                                 << "\nexpected prefix: " << e.text.toStdString();
    else
        EXPECT_EQ(box.text.toStdString(), e.text.toStdString());
    EXPECT_EQ(iconName(box.icon), std::string(iconName(e.icon))) << "for box: " << box.text.toStdString();
    EXPECT_EQ(box.title.toStdString(), e.title.toStdString()) << "for box: " << box.text.toStdString();
    return e.answer;
}

}  // namespace testing_support
