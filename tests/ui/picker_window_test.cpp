/*
 * Drives FrmDlck, the picker a caller window opens over a list of rows, through its keyboard,
 * mouse and close paths. The fixture shows a plain caller, opens the picker through FrmDlck::open
 * with a caption, a format string and twip widths, and collects every Choice its callback
 * receives. Opening disables the caller, and a delivered row or Esc enables it again. The picker
 * is gone only after deferred deletes run, which is why the tests flush them before checking the
 * QPointer. One test repeats the flow inside the main window's MDI area.
 */
#include "app/main_window.h"
#include "ui/picker_window.h"
#include "core/session.h"
#include "ui/flex_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using ui::Choice;
using ui::FrmDlck;

namespace {

// A caller window with a field, and the picker it opens over three rows.
class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        caller.resize(300, 200);
        caller.show();
    }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, which covers tests where the picker has already
        // gone; the flush then runs any deleteLater still pending.
        delete picker.data();
        flushDeletes();
        core::session() = {};
    }

    // Runs pending deleteLater calls now, since the test has no event loop to reach them.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static ui::PickerLayout layout()
    {
        // Caption, format string and column widths in twips; colWidth returns the widths
        // unchanged.
        return {QStringLiteral("选择会员"), QStringLiteral("<会员编码|<会员姓名|<联系电话"), {3000, 1500, 2000}};
    }

    static std::vector<QStringList> threeRows()
    {
        // The stray spaces in the first row exercise the trimming of the highlight and of
        // delivered cells.
        return {{QStringLiteral("H1001 "), QStringLiteral(" 张三"), QStringLiteral("5551001")},
                {QStringLiteral("H2002"), QStringLiteral("李四"), QStringLiteral("5552002")},
                {QStringLiteral("H3003"), QStringLiteral("王五"), QStringLiteral("5553003")}};
    }

    void open(std::vector<QStringList> rows = threeRows())
    {
        // The check inside the callback runs at delivery time, not at opening.
        picker = FrmDlck::open(&caller, QStringLiteral("FHybm"), layout(), std::move(rows), [this](const Choice& c) {
            // The caller is enabled again by the time it hears of the choice.
            EXPECT_TRUE(caller.isEnabled());
            choices.push_back(c);
        });
        ASSERT_NE(picker, nullptr);
    }

    QLineEdit* highlight() const { return picker->findChild<QLineEdit*>(QStringLiteral("TxtLbNr")); }
    ui::FlexGrid* grid() const { return picker->findChild<ui::FlexGrid*>(QStringLiteral("MSFGrid")); }
    // Keys go to the highlight box, which holds the focus while the picker is open.
    void key(int k) { QTest::keyClick(highlight(), static_cast<Qt::Key>(k)); }

    void expectDelivered(int row, const QStringList& cells)
    {
        ASSERT_EQ(choices.size(), 1u);
        // row is a grid row, 1-based because grid row 0 is the header.
        EXPECT_EQ(choices[0].row, row);
        EXPECT_EQ(choices[0].cells, cells);
        EXPECT_TRUE(caller.isEnabled());
        flushDeletes();
        EXPECT_TRUE(picker.isNull());
    }

    QWidget caller;
    QPointer<FrmDlck> picker;
    std::vector<Choice> choices;
};

TEST_F(Picker, OpensOnRowOneWithTheHighlightAndTheCallerDisabled)
{
    open();
    EXPECT_EQ(picker->objectName(), u"FrmDlck");
    EXPECT_EQ(picker->windowTitle(), u"选择会员");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_EQ(picker->tag(), u"FHybm");

    ui::FlexGrid* g = grid();
    ASSERT_NE(g, nullptr);
    // Three data rows plus the header row give four grid rows.
    EXPECT_EQ(g->rows(), 4);
    EXPECT_EQ(g->cols(), 3);
    EXPECT_EQ(g->text(0, 1), u"会员姓名");
    EXPECT_EQ(g->colWidth(0), 3000);
    EXPECT_EQ(g->colWidth(2), 2000);
    EXPECT_EQ(g->row(), 1);

    QLineEdit* h = highlight();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->text(), u"H1001");  // trimmed
    // The whole text of the highlight is selected, so a typed key replaces it.
    EXPECT_EQ(h->selectedText(), u"H1001");
    QCoreApplication::processEvents();  // the window system's activation
    EXPECT_EQ(QApplication::focusWidget(), h);
    EXPECT_EQ(h->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(h->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xFF));
    // Over column 0 of row 1, just below the header.
    EXPECT_EQ(h->geometry(), g->cellRect().translated(g->pos()));
    // Grid row 1 is model row 0, because the model holds no header row.
    EXPECT_EQ(g->indexAt(g->viewport()->mapFrom(picker, h->geometry().center())), g->model()->index(0, 0));
}

TEST_F(Picker, DefaultCaptionWhenTheCallerGivesNone)
{
    FrmDlck fresh;
    EXPECT_EQ(fresh.windowTitle(), u"请选择商品编码和名称");
    EXPECT_FALSE(fresh.highlight()->isVisible());
    // An empty caption, no widths and an empty callback are all accepted; the caption falls back
    // to the same default a bare FrmDlck shows.
    picker = FrmDlck::open(&caller, QStringLiteral("Spbm"), {QString(), QStringLiteral("<商品编码|<商品名称"), {}},
                           {{QStringLiteral("A"), QStringLiteral("甲")}}, {});
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), u"请选择商品编码和名称");
}

TEST_F(Picker, ArrowKeysStopAtTheFirstAndLastRow)
{
    open();
    struct Step {
        Qt::Key key;
        int row;
        const char16_t* text;
    };
    // Up on the first row and Down on the last leave the row unchanged; the highlight's text and
    // place follow the row at every step.
    const Step steps[] = {
        {Qt::Key_Up, 1, u"H1001"},   {Qt::Key_Down, 2, u"H2002"}, {Qt::Key_Down, 3, u"H3003"},
        {Qt::Key_Down, 3, u"H3003"}, {Qt::Key_Up, 2, u"H2002"},   {Qt::Key_Up, 1, u"H1001"},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(grid()->row(), s.row);
        EXPECT_EQ(highlight()->text(), QString::fromUtf16(s.text));
        EXPECT_EQ(highlight()->geometry(), grid()->cellRect().translated(grid()->pos()));
    }
    EXPECT_TRUE(choices.empty());
}

TEST_F(Picker, EnterDeliversTheGridRowNotTheTypedText)
{
    open();
    key(Qt::Key_Down);
    // Text set or typed into the highlight does not pick the row: Return still delivers grid row
    // 2, where Down moved.
    highlight()->setText(QStringLiteral("H3003"));
    QTest::keyClick(highlight(), Qt::Key_X);
    key(Qt::Key_Return);
    expectDelivered(2, {QStringLiteral("H2002"), QStringLiteral("李四"), QStringLiteral("5552002")});
    // code() and name() give the first two cells of the choice.
    EXPECT_EQ(choices[0].code(), u"H2002");
    EXPECT_EQ(choices[0].name(), u"李四");
}

TEST_F(Picker, ClickOnADataRowDeliversItAtOnceTheHeaderDoesNothing)
{
    open();
    // A click on the header leaves the picker open and delivers nothing.
    QTest::mouseClick(grid()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(choices.empty());
    ASSERT_FALSE(picker.isNull());

    const QPoint third = grid()->visualRect(grid()->model()->index(2, 1)).center();
    // Model row 2 is grid row 3, delivered at the click without Return.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, third);
    // Cells are trimmed on the way out.
    expectDelivered(3, {QStringLiteral("H3003"), QStringLiteral("王五"), QStringLiteral("5553003")});
}

TEST_F(Picker, FirstRowCellsAreTrimmed)
{
    open();
    key(Qt::Key_Enter);  // the keypad's Enter as well
    expectDelivered(1, {QStringLiteral("H1001"), QStringLiteral("张三"), QStringLiteral("5551001")});
}

TEST_F(Picker, EscGivesTheListUpAndTheFocusBackToItsBox)
{
    auto* field = new QLineEdit(&caller);
    field->setObjectName(QStringLiteral("TxtHymc"));
    auto* other = new QLineEdit(&caller);
    other->move(0, 40);
    field->show();
    other->show();
    QApplication::setActiveWindow(&caller);
    field->setFocus();
    // The box focused at this point is the one the focus returns to on Esc.
    open();
    // The frame's close does not give it up ...
    EXPECT_FALSE(picker->close());
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_EQ(picker->tag(), u"FHybm");
    // ... Esc does: nothing delivered, the caller back, the focus in the
    // box the list came from.
    other->setFocus();  // where the focus went meanwhile does not count
    key(Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(picker.isNull());
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(caller.focusWidget(), field);
}

TEST_F(Picker, AGivenSourceGetsTheFocusBack)
{
    auto* button = new QLineEdit(&caller);
    auto* field = new QLineEdit(&caller);
    field->move(0, 40);
    button->show();
    field->show();
    QApplication::setActiveWindow(&caller);
    button->setFocus();
    // The trailing field names the box that gets the focus back, overriding the one focused when
    // the picker opens.
    picker = FrmDlck::open(&caller, QStringLiteral("FHybm"), layout(), threeRows(), [](const Choice&) {}, field);
    ASSERT_NE(picker, nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(caller.focusWidget(), field);
    flushDeletes();
    EXPECT_TRUE(picker.isNull());
}

TEST_F(Picker, PagesHomeAndEndMoveTheHighlight)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("名称%1").arg(i)});
    open(std::move(rows));
    key(Qt::Key_PageUp);  // already on the first row
    EXPECT_EQ(grid()->row(), 1);
    key(Qt::Key_PageDown);
    // A page is whatever PageDown moved from row 1; the next PageDown and PageUp must move by that
    // same amount.
    const int page = grid()->row() - 1;
    EXPECT_GT(page, 1);
    EXPECT_LT(page, 40);
    key(Qt::Key_PageDown);
    // With a page of 10 rows, for example, the rows go 1, 11, 21, then back to 11.
    EXPECT_EQ(grid()->row(), 1 + 2 * page);
    key(Qt::Key_PageUp);
    EXPECT_EQ(grid()->row(), 1 + page);
    key(Qt::Key_End);
    EXPECT_EQ(grid()->row(), 40);
    EXPECT_EQ(highlight()->text(), u"C40");
    const QRect visible = grid()->viewport()->geometry().translated(grid()->pos());
    EXPECT_TRUE(visible.contains(highlight()->geometry()));
    key(Qt::Key_PageDown);  // not past the last row
    EXPECT_EQ(grid()->row(), 40);
    key(Qt::Key_Home);
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(highlight()->text(), u"C1");
    key(Qt::Key_Return);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].row, 1);
}

TEST_F(Picker, NoRowsNoPicker)
{
    // With no rows, open returns nullptr and leaves the caller enabled.
    EXPECT_EQ(FrmDlck::open(&caller, QStringLiteral("Hybm"), layout(), {}, [](const Choice&) {}), nullptr);
    EXPECT_TRUE(caller.isEnabled());
}

TEST_F(Picker, InsideTheMainWindowWithoutACloseButton)
{
    app::MdiFcjhy main;
    main.resize(1200, 800);
    main.show();
    QApplication::setActiveWindow(&main);
    open();
    // Inside the main window the picker is wrapped in a QMdiSubWindow of the main window's area.
    auto* sub = qobject_cast<QMdiSubWindow*>(picker->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), main.area());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // Centred across the area, a little below its middle.
    const QSize room = main.area()->viewport()->size();
    // Integer arithmetic: a 400 by 300 window in a 1000 by 700 viewport sits at x = 600 / 2 = 300
    // and y = 400 * 19 / 30 = 253.
    EXPECT_EQ(sub->pos(), QPoint((room.width() - sub->width()) / 2, (room.height() - sub->height()) * 19 / 30));
    // The subwindow's close is refused, just as the frame's is.
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(QApplication::focusWidget(), highlight());

    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QPointer<QMdiSubWindow> gone(sub);
    expectDelivered(2, {QStringLiteral("H2002"), QStringLiteral("李四"), QStringLiteral("5552002")});
    // Delivery removes the subwindow along with the picker, which leaves the area empty.
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(main.area()->subWindowList().isEmpty());
}

TEST_F(Picker, ScrollsToKeepTheHighlightedRowInView)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("名称%1").arg(i)});
    open(std::move(rows));
    for (int i = 0; i < 30; ++i)
        key(Qt::Key_Down);
    // Thirty Downs from row 1 reach row 31. The highlight must still lie inside the viewport and
    // must not have collapsed to an empty rectangle.
    EXPECT_EQ(grid()->row(), 31);
    EXPECT_EQ(highlight()->text(), u"C31");
    const QRect visible = grid()->viewport()->geometry().translated(grid()->pos());
    EXPECT_TRUE(visible.contains(highlight()->geometry()));
    EXPECT_FALSE(highlight()->geometry().isEmpty());
}

}  // namespace
