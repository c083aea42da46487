/*
 * Checks how ui::msgbox builds and shows its boxes: the text and icon of each errorBox variant,
 * and the buttons and answers of the plain helpers as replayed by MsgBoxScript. It also checks the
 * failing hook that answers when no script is active.
 */
#include "db/database.h"
#include "support/msgbox_script.h"
#include "ui/msgbox.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using ui::msgbox::ErrorVariant;
using ui::msgbox::Icon;

TEST(ErrorBox, FiveVariants)
{
    struct Case {
        ErrorVariant variant;
        const char16_t* text;
        Icon icon;
    };
    // All cases share one code and one text; they differ in the break between number and text, in
    // dropping the number, and in the icon.
    const Case cases[] = {
        {ErrorVariant::Standard, u"错误号码：19\n\n错误内容：UNIQUE constraint failed", Icon::Information},
        {ErrorVariant::Warning, u"错误号码：19\n\n错误内容：UNIQUE constraint failed", Icon::Warning},
        {ErrorVariant::SingleBreak, u"错误号码：19\n错误内容：UNIQUE constraint failed", Icon::Information},
        {ErrorVariant::StartUp, u"错误号码：19\n错误内容：UNIQUE constraint failed", Icon::None},
        {ErrorVariant::DescriptionOnly, u"UNIQUE constraint failed", Icon::Information},
    };
    for (const auto& c : cases) {
        const ui::msgbox::Box box = ui::msgbox::errorBox(c.variant, 19, QStringLiteral("UNIQUE constraint failed"));
        EXPECT_EQ(box.text, QString::fromUtf16(c.text));
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, ui::msgbox::Buttons::Ok);
        EXPECT_TRUE(box.title.isEmpty());
    }
}

TEST(MessageBoxes, IconsButtonsAndAnswers)
{
    testing_support::MsgBoxScript script;
    // Expectations are consumed in call order, and the bool or Answer given is what the matching
    // call returns.
    script.expectInfo(QStringLiteral("保存完毕"))
        .expectWarning(QStringLiteral("请输入编码"))
        .expectQuestion(QStringLiteral("删除吗？"), true)
        .expectQuestion(QStringLiteral("删除吗？"), false)
        .expect(Icon::Question, QStringLiteral("继续吗？"), ui::msgbox::Answer::Cancel)
        .expect(Icon::Information, QStringLiteral("错误号码：90001\n\n错误内容：数据库没有打开"));

    ui::msgbox::info(QStringLiteral("保存完毕"));
    ui::msgbox::warning(QStringLiteral("请输入编码"));
    EXPECT_TRUE(ui::msgbox::question(QStringLiteral("删除吗？")));
    EXPECT_FALSE(ui::msgbox::question(QStringLiteral("删除吗？")));
    EXPECT_FALSE(ui::msgbox::okCancel(QStringLiteral("继续吗？")));
    // error() on a db::Error lays it out like the Standard variant, with kNotOpen shown as 90001.
    ui::msgbox::error(db::Error(db::kNotOpen, QStringLiteral("数据库没有打开")));

    ASSERT_EQ(script.shown().size(), 6u);
    // Index 2 is the first question and index 4 the okCancel call.
    EXPECT_EQ(script.shown()[2].buttons, ui::msgbox::Buttons::YesNo);
    EXPECT_EQ(script.shown()[4].buttons, ui::msgbox::Buttons::OkCancel);
}

}  // namespace

namespace {

TEST(MsgBox, ABoxNoScriptExpectsFailsTheTestAtOnce)
{
    // Outside a script the test binary's own hook answers: the test fails
    // instead of waiting for a click.
    EXPECT_NONFATAL_FAILURE(ui::msgbox::info(QStringLiteral("无人等待的消息")), "unexpected message box");
    bool answered = true;
    // The assignment inside the macro captures what question returns when the hook answers instead
    // of a person.
    EXPECT_NONFATAL_FAILURE(answered = ui::msgbox::question(QStringLiteral("删除吗？")), "unexpected message box");
    EXPECT_FALSE(answered);  // the safe answer
    {
        // While a script lives, an expected box passes without a failure.
        testing_support::MsgBoxScript script;
        script.expectInfo(QStringLiteral("有人等待"));
        ui::msgbox::info(QStringLiteral("有人等待"));
    }
    // The script put the failing hook back.
    EXPECT_NONFATAL_FAILURE(ui::msgbox::info(QStringLiteral("又一个")), "unexpected message box");
}

}  // namespace
