/*
 * Drives the help, about and background-picture windows through the program's menus and checks the
 * state they leave behind. While a record window's help is open, that window is disabled; closing
 * the help gives back its place in front and its focus. The menu's help opens once, and the
 * background picture goes into usezl and behind the main area. Each MsgBoxScript block lists, in
 * order, the boxes the calls inside it must show.
 */
#include "core/background.h"
#include "core/session.h"
#include "help/about_window.h"
#include "help/background_window.h"
#include "help/help_window.h"
#include "help/help_texts.h"
#include "support/msgbox_script.h"
#include "support/program_test.h"
#include "ui/msgbox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using testing_support::MsgBoxScript;
using ui::msgbox::Icon;

namespace {

class HelpWindow : public testing_support::ProgramTest {
protected:
    // The help text is the child named TxtHelp.
    QPlainTextEdit* text(QWidget* help) { return help->findChild<QPlainTextEdit*>(u"TxtHelp"_s); }
    // Each window sits in a QMdiSubWindow frame, its parent widget.
    QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
};

TEST_F(HelpWindow, ARecordWindowsHelpShowsItsTopicAndClosingGivesTheWindowBack)
{
    // Box closes the frame as its close button would; Escape sends the key to the text.
    enum class Close { Box, Escape };
    const struct {
        const char* menuItem;
        const char* window;
        const char16_t* topic;
        Close close;
    } cases[] = {
        {"ZldlHw", "FrmSpqk", u"HWQK", Close::Box},
        {"ZldlYw", "FrmXszl", u"YGQK", Close::Escape},
    };
    // QApplication reports a focus widget only for the active window, so main is activated before
    // focus is compared.
    QApplication::setActiveWindow(main);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* opener = command(c.menuItem, c.window);
        ASSERT_NE(opener, nullptr);
        // This field had focus when help was asked for, and it must get it back afterwards.
        QWidget* typing = opener->focusWidget();
        ASSERT_NE(typing, nullptr);
        opener->findChild<QPushButton*>(u"CmdHelp"_s)->click();

        QPointer<QWidget> help = child(u"FrmHelp"_s);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->windowTitle(), u"帮助向导"_s);
        EXPECT_EQ(text(help)->toPlainText(), help::helpText(QString::fromUtf16(c.topic)));
        EXPECT_TRUE(text(help)->isReadOnly());
        // The opener is disabled while its help shows, so the record cannot be edited behind it.
        EXPECT_FALSE(opener->isEnabled());
        EXPECT_TRUE(frame(help)->windowFlags() & Qt::WindowCloseButtonHint);

        if (c.close == Close::Box)
            frame(help)->close();  // what the frame's close box does
        else
            QTest::keyClick(text(help), Qt::Key_Escape);
        // Closing destroys the help rather than hiding it.
        EXPECT_EQ(child(u"FrmHelp"_s), nullptr);
        EXPECT_TRUE(opener->isEnabled());
        EXPECT_TRUE(opener->parentWidget()->isEnabled());
        // Back in front with the focus where it was, so typing goes on.
        EXPECT_EQ(main->area()->activeSubWindow(), frame(opener));
        EXPECT_EQ(QApplication::focusWidget(), typing);
        // The record window is still open: the menus stay locked.
        EXPECT_FALSE(menusEnabled());
        exit(opener);
        EXPECT_TRUE(menusEnabled());
    }
}

TEST_F(HelpWindow, TheMenusHelpIsTheProgramsOwnAndOpensOnce)
{
    // XtsmCz opens help without a topic.
    QPointer<QWidget> help = command("XtsmCz", "FrmHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(text(help)->toPlainText(), help::helpText(QString()));
    // Unlike a record window, the menu's help leaves the menus usable.
    EXPECT_TRUE(menusEnabled());

    // Asked again while it is open: the same window comes to the front.
    EXPECT_EQ(command("XtsmCz", "FrmHelp"), help.data());
    // Still one sub-window, so the second command made no new one.
    EXPECT_EQ(main->area()->subWindowList().size(), 1);

    // A window opened from the menu meanwhile keeps the menus locked when
    // the help goes.
    QWidget* goods = command("ZldlHw", "FrmSpqk");
    ASSERT_NE(goods, nullptr);
    frame(help)->close();
    EXPECT_EQ(child(u"FrmHelp"_s), nullptr);
    EXPECT_FALSE(menusEnabled());
    exit(goods);
    EXPECT_TRUE(menusEnabled());
}

TEST_F(HelpWindow, AnUnknownTopicShowsAnEmptyBox)
{
    // The callback sets the topic on the new window. An unknown key gets the empty text helpText
    // gives for it.
    QPointer<QWidget> help = main->open(u"FrmHelp"_s, nullptr, [](QWidget* w) {
        if (auto* h = qobject_cast<help::FrmHelp*>(w))
            h->setHelpTopic(u"XYZ"_s);
    });
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(text(help)->toPlainText().isEmpty());
    frame(help)->close();
}

TEST_F(HelpWindow, AboutShowsTheProgramAndOkGivesTheMenusBack)
{
    QWidget* about = command("AboutCj", "frmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(menusEnabled());
    EXPECT_EQ(about->findChild<QLabel*>(u"lblTitle"_s)->text(), ui::msgbox::kProgramTitle);
    EXPECT_EQ(about->findChild<QLabel*>(u"lblVersion"_s)->text(), u"版本 6.7.0"_s);
    // The about box leaves through its cmdOK button.
    exit(about, "cmdOK");
    EXPECT_EQ(child(u"frmAbout"_s), nullptr);
    EXPECT_TRUE(menusEnabled());
}

class BackgroundWindow : public testing_support::ProgramTest {
protected:
    // EXPECT rather than ASSERT, since an ASSERT can only return from a void function; callers
    // assert on the result.
    help::FrmJczl* openWindow()
    {
        auto* w = qobject_cast<help::FrmJczl*>(command("XtwhPi", "FrmJczl"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // A small picture file in a format the window accepts; returns its path.
    QString pictureFile(const char* name, QSize size, QColor colour, QByteArray* bytes = nullptr)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        if (bytes)
            *bytes = data;
        return writeFile(name, data);
    }
    QString writeFile(const char* name, const QByteArray& data)
    {
        const QString path = QDir(files.path()).filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    db::Database& db() { return core::session().db(); }
    int rows() { return db().scalar<int>(u"SELECT count(*) FROM usezl"_s); }

    // Removed with the fixture, together with the files written into it.
    QTemporaryDir files;
};

TEST_F(BackgroundWindow, AChosenPictureIsStoredAndShownAtOnceAndAgainAtTheNextOpening)
{
    help::FrmJczl* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->picture().isNull());
    EXPECT_FALSE(menusEnabled());

    // Cancelling the dialog is no error and chooses nothing.
    EXPECT_FALSE(w->choosePicture(QString()));

    QByteArray bytes;
    ASSERT_TRUE(w->choosePicture(pictureFile("red.png", QSize(8, 6), Qt::red, &bytes)));
    EXPECT_EQ(w->picture().size(), QSize(8, 6));
    // Choosing only previews; the store happens at CmdOext_Click.
    EXPECT_EQ(rows(), 0);  // only previewed so far

    w->CmdOext_Click();
    EXPECT_EQ(child(u"FrmJczl"_s), nullptr);
    EXPECT_TRUE(menusEnabled());
    EXPECT_EQ(core::backgroundPicture(db()), bytes);
    EXPECT_EQ(main->area()->picture().size(), QSize(8, 6));
    EXPECT_EQ(main->area()->picture().pixelColor(0, 0), QColor(Qt::red));

    // Next time the stored picture shows; 确定退出 without a choice stores
    // nothing and puts the shown picture back behind the main window.
    main->area()->setPicture(QImage());
    w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->picture().size(), QSize(8, 6));
    w->CmdOext_Click();
    // Confirming again updates the single row instead of adding one.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(core::backgroundPicture(db()), bytes);
    EXPECT_EQ(main->area()->picture().size(), QSize(8, 6));

    // A second picture replaces the first in the one row.
    w = openWindow();
    ASSERT_NE(w, nullptr);
    QByteArray second;
    ASSERT_TRUE(w->choosePicture(pictureFile("blue.png", QSize(5, 4), Qt::blue, &second)));
    w->CmdOext_Click();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(core::backgroundPicture(db()), second);
    EXPECT_EQ(main->area()->picture().size(), QSize(5, 4));
}

TEST_F(BackgroundWindow, EmptyMissingAndNonPictureFilesAreRefusedAndNothingIsStored)
{
    help::FrmJczl* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->choosePicture(pictureFile("green.png", QSize(3, 3), Qt::green)));

    const QString empty = writeFile("empty.bmp", QByteArray());
    const QString missing = QDir(files.path()).filePath(u"gone.jpg"_s);
    const QString text = writeFile("notes.jpg", QByteArrayLiteral("not a picture at all"));
    {
        MsgBoxScript script;
        // An empty file and a missing one get the same box: the path, then the notice. Unreadable
        // content gets an info box instead.
        script.expectTitled(Icon::None, empty + u"无 内 容 或 不 存 在 !"_s, ui::msgbox::kProgramTitle);
        script.expectTitled(Icon::None, missing + u"无 内 容 或 不 存 在 !"_s, ui::msgbox::kProgramTitle);
        script.expectInfo(u"所选文件不是可以显示的图片："_s + text);
        EXPECT_FALSE(w->choosePicture(empty));
        EXPECT_FALSE(w->choosePicture(missing));
        EXPECT_FALSE(w->choosePicture(text));
    }
    // The earlier choice stands.
    EXPECT_EQ(w->picture().size(), QSize(3, 3));
    EXPECT_EQ(w->picture().pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(BackgroundWindow, RefusedFilesAloneStoreNothing)
{
    help::FrmJczl* w = openWindow();
    ASSERT_NE(w, nullptr);
    {
        MsgBoxScript script;
        script.expectInfo(u"所选文件不是可以显示的图片："_s + writeFile("x.bmp", QByteArrayLiteral("BM garbage")));
        EXPECT_FALSE(w->choosePicture(QDir(files.path()).filePath(u"x.bmp"_s)));
    }
    w->CmdOext_Click();
    EXPECT_EQ(child(u"FrmJczl"_s), nullptr);
    EXPECT_EQ(rows(), 0);
    // With nothing chosen, the main area stays without a picture.
    EXPECT_TRUE(main->area()->picture().isNull());
}

TEST_F(BackgroundWindow, AStoreThatFailsShowsTheErrorBoxAndTheWindowStays)
{
    help::FrmJczl* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->choosePicture(pictureFile("red.png", QSize(2, 2), Qt::red)));
    // Dropping the table makes the store fail.
    db().exec(u"DROP TABLE usezl"_s);
    {
        MsgBoxScript script;
        script.expectPrefix(Icon::Information, u"错误号码："_s);
        w->CmdOext_Click();
        ASSERT_EQ(script.shown().size(), 1u);
        // The single-break variant.
        EXPECT_TRUE(script.shown()[0].text.contains(u"\n错误内容："_s));
        EXPECT_FALSE(script.shown()[0].text.contains(u"\n\n"_s));
    }
    // The window stays open, so the choice can be confirmed again, and the menus stay locked.
    EXPECT_EQ(child(u"FrmJczl"_s), w);
    EXPECT_TRUE(main->area()->picture().isNull());
    EXPECT_FALSE(menusEnabled());
}

}  // namespace
