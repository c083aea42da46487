/*
 * Builds the batch window: date pickers and number boxes for the search, a checkable member list,
 * a method grid and four buttons. Qpcls resets the criteria to the day's defaults, reloads the
 * methods and lists every member. CmdFind_Click validates the number boxes, reads the criteria and
 * replaces the list with the search result. CmdPlxg_Click gathers the ticked codes, writes the
 * grid's rows to each of them through assignMethods and then resets the window. Enter walks the
 * criteria in a fixed chain and stops at a number box whose value is rejected.
 */
#include "masterdata/batch_methods_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "db/database.h"
#include "masterdata/batch_methods_data.h"
#include "masterdata/method_grid.h"
#include "ui/lookups.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

using namespace ui;

namespace {

// The grouped short format that a number box shows once it has passed numberEntered; Qpcls fills
// the boxes in plain format instead.
QString number(Currency value)
{
    return value.format(money::kGroupedShort);
}

}  // namespace

FrmXfPl::FrmXfPl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmXfPl"));
    setWindowTitle(QStringLiteral("批量修改会员消费方式及折价情况"));
    setMouseTracking(true);

    TxtXfQs = datePicker(this, "TxtXfQs");
    TxtXfJz = datePicker(this, "TxtXfJz");
    TxtJmQs = datePicker(this, "TxtJmQs");
    TxtJmJz = datePicker(this, "TxtJmJz");
    TxtSrQs = datePicker(this, "TxtSrQs");
    TxtSrJz = datePicker(this, "TxtSrJz");
    TxtJdQs = lineEdit(this, "TxtJdQs", 20);
    TxtJdJz = lineEdit(this, "TxtJdJz", 20);
    TxtJeQs = lineEdit(this, "TxtJeQs", 20);
    TxtJeJz = lineEdit(this, "TxtJeJz", 20);
    for (QLineEdit* bound : {TxtJdQs, TxtJdJz, TxtJeQs, TxtJeJz})
        numberBox(bound, Sign::NotNegative);
    for (QLineEdit* e : {TxtJdQs, TxtJdJz, TxtJeQs, TxtJeJz})
        e->setAlignment(Qt::AlignRight);

    auto* criteria = new QGroupBox(this);
    auto* grid = new QGridLayout(criteria);
    // Each entry becomes one grid row holding a label, the from control, "至" and the to control,
    // in this order.
    const std::pair<const char*, std::pair<QWidget*, QWidget*>> rows[] = {
        {"消费时间", {TxtXfQs, TxtXfJz}}, {"加盟时间", {TxtJmQs, TxtJmJz}}, {"出生时间", {TxtSrQs, TxtSrJz}},
        {"消费积点", {TxtJdQs, TxtJdJz}}, {"消费金额", {TxtJeQs, TxtJeJz}}};
    int r = 0;
    for (const auto& [label, controls] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), criteria), r, 0);
        grid->addWidget(controls.first, r, 1);
        grid->addWidget(new QLabel(QStringLiteral("至"), criteria), r, 2);
        grid->addWidget(controls.second, r, 3);
        ++r;
    }

    ListHyQk = new QListWidget(this);
    ListHyQk->setObjectName(QStringLiteral("ListHyQk"));
    QFont listFont = ListHyQk->font();
    listFont.setPointSizeF(10.5);
    ListHyQk->setFont(listFont);

    m_grid = new MethodGrid(this, {QStringLiteral("^消费类型|^折价比例|<附注说明"), 2000, 1100, 4335, true});
    m_grid->grid()->setHeaderHeight(300);
    // Leaving the grid with Escape puts focus on 批量修改, the step that uses the grid's rows.
    connect(m_grid, &MethodGrid::escaped, this, [this] { CmdPlxg->setFocus(); });

    CmdFind = commandButton(this, "CmdFind", QStringLiteral("查询(&F)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdPlxg = commandButton(this, "CmdPlxg", QStringLiteral("批量修改(&P)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭退出(&C)"));
    connect(CmdFind, &QPushButton::clicked, this, &FrmXfPl::CmdFind_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmXfPl::CmdQcls_Click);
    connect(CmdPlxg, &QPushButton::clicked, this, &FrmXfPl::CmdPlxg_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmXfPl::CmdExit_Click);

    auto* left = new QVBoxLayout;
    left->addWidget(criteria);
    left->addWidget(ListHyQk, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {CmdFind, CmdQcls, CmdPlxg, CmdExit})
        buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(m_grid, 1);
    right->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(left);
    outer->addLayout(right, 1);
    resize(ui::px(11790), ui::px(6750));

    // 查询 comes before the list in the tab order, so a search is followed by ticking members.
    setTabChain({TxtXfQs, TxtXfJz, TxtJmQs, TxtJmJz, TxtSrQs, TxtSrJz, TxtJdQs, TxtJdJz, TxtJeQs, TxtJeJz, CmdFind,
                 ListHyQk, CmdQcls, CmdPlxg, CmdExit});
    // onEnter returns false for controls outside its chain, so Enter there is not taken.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtXfQs, TxtXfJz, TxtJmQs, TxtJmJz, TxtSrQs, TxtSrJz, TxtJdQs, TxtJdJz, TxtJeQs, TxtJeJz});

    // The window opens already filled with the defaults and the full member list.
    Qpcls();
}

void FrmXfPl::Qpcls()
{
    WaitCursor wait;
    const BatchCriteria c = defaultBatchCriteria(core::clock::today());
    setPickerDate(TxtXfQs, c.saleFrom);
    setPickerDate(TxtXfJz, c.saleTo);
    setPickerDate(TxtJmQs, c.joinFrom);
    setPickerDate(TxtJmJz, c.joinTo);
    setPickerDate(TxtSrQs, c.birthFrom);
    setPickerDate(TxtSrJz, c.birthTo);
    // The defaults as plain numbers, as the window has always shown them.
    TxtJdQs->setText(c.pointsFrom.format(money::kPlain));
    TxtJdJz->setText(c.pointsTo.format(money::kPlain));
    TxtJeQs->setText(c.amountFrom.format(money::kPlain));
    TxtJeJz->setText(c.amountTo.format(money::kPlain));
    ListHyQk->clear();
    std::vector<MemberEntry> members;
    // Methods and members are read in one guarded step. The grid is cleared and the list is filled
    // afterwards whatever the outcome, with whatever members were read.
    guarded([&] {
        db::Database& d = core::session().db();
        m_grid->loadMethods(d);
        members = allMemberEntries(d);
    });
    m_grid->hideEditors();
    m_grid->clearRows();
    listMembers(members);
}

void FrmXfPl::listMembers(const std::vector<MemberEntry>& members)
{
    ListHyQk->clear();
    for (const MemberEntry& m : members) {
        // The label joins code and name with two spaces, and every item starts unticked.
        auto* item = new QListWidgetItem(m.code + QStringLiteral("  ") + m.name, ListHyQk);
        // The code as stored, whatever its length or blanks.
        item->setData(Qt::UserRole, m.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

bool FrmXfPl::numberEntered(QLineEdit* box)
{
    // Any other box maps to AmountTo; callers pass only the four number boxes.
    const BatchNumber which = box == TxtJdQs   ? BatchNumber::PointsFrom
                              : box == TxtJdJz ? BatchNumber::PointsTo
                              : box == TxtJeQs ? BatchNumber::AmountFrom
                                               : BatchNumber::AmountTo;
    // A blank box becomes 0.00 before the check, so a blank is treated and reformatted like a
    // zero.
    if (box->text().trimmed().isEmpty())
        box->setText(QStringLiteral("0.00"));
    if (const auto message = batchNumberMessage(which, box->text())) {
        // After the warning, focus goes back to the box with its text selected for retyping.
        msgbox::show({msgbox::Icon::Warning, msgbox::Buttons::Ok, *message, QStringLiteral("'")});
        focusSelect(box);
        return false;
    }
    // Parsing cannot fail here. The text is not empty, and batchNumberMessage returns nothing for
    // non-empty text only when it parses as a non-negative number.
    box->setText(number(*Currency::parse(box->text())));
    return true;
}

bool FrmXfPl::onEnter(QWidget* control)
{
    // Each pair holds a control and the control that Enter moves to; the last number box leads to
    // 查询.
    const std::pair<QWidget*, QWidget*> next[] = {
        {TxtXfQs, TxtXfJz}, {TxtXfJz, TxtJmQs}, {TxtJmQs, TxtJmJz}, {TxtJmJz, TxtSrQs}, {TxtSrQs, TxtSrJz},
        {TxtSrJz, TxtJdQs}, {TxtJdQs, TxtJdJz}, {TxtJdJz, TxtJeQs}, {TxtJeQs, TxtJeJz}, {TxtJeJz, CmdFind}};
    for (const auto& [from, to] : next) {
        if (control != from)
            continue;
        // Only the four number boxes are line edits here, so the date pickers pass straight on. A
        // rejected number keeps focus where it is but still counts as handled.
        auto* box = qobject_cast<QLineEdit*>(control);
        if (box && !numberEntered(box))
            return true;
        focusSelect(to);
        return true;
    }
    return false;
}

void FrmXfPl::CmdFind_Click()
{
    m_grid->hideEditors();
    // The boxes are checked and reformatted in order, and the first rejected box stops the search
    // with focus on it.
    for (QLineEdit* box : {TxtJdQs, TxtJdJz, TxtJeQs, TxtJeJz})
        if (!numberEntered(box))
            return;
    BatchCriteria c;
    c.saleFrom = pickerDate(TxtXfQs);
    c.saleTo = pickerDate(TxtXfJz);
    c.joinFrom = pickerDate(TxtJmQs);
    c.joinTo = pickerDate(TxtJmJz);
    c.birthFrom = pickerDate(TxtSrQs);
    c.birthTo = pickerDate(TxtSrJz);
    // Each dereference holds because every box has just passed numberEntered, which leaves text
    // that parses.
    c.pointsFrom = *Currency::parse(TxtJdQs->text());
    c.pointsTo = *Currency::parse(TxtJdJz->text());
    c.amountFrom = *Currency::parse(TxtJeQs->text());
    c.amountTo = *Currency::parse(TxtJeJz->text());
    std::vector<MemberEntry> found;
    // A failed query returns before the list changes, so the previous list and its ticks stay.
    if (!guardedWaiting([&] { found = findBatchMembers(core::session().db(), c); }))
        return;
    // An empty result also leaves the current list as it was and moves focus to 清屏.
    if (found.empty()) {
        msgbox::warning(QStringLiteral("没有符合查询条件的内容"));
        CmdQcls->setFocus();
        return;
    }
    listMembers(found);
}

void FrmXfPl::CmdPlxg_Click()
{
    m_grid->hideEditors();
    // Moves the grid's current cell to row 1, column 0, the same cell that is checked below for a
    // first method.
    m_grid->grid()->setRow(1);
    m_grid->grid()->setCol(0);
    QStringList members;
    // Codes are read from Qt::UserRole of the ticked items only, in list order.
    for (int i = 0; i < ListHyQk->count(); ++i)
        if (ListHyQk->item(i)->checkState() == Qt::Checked)
            members << ListHyQk->item(i)->data(Qt::UserRole).toString();
    if (members.isEmpty()) {
        msgbox::info(QStringLiteral("系统中没要修改的会员资料"));
        CmdFind->setFocus();
        return;
    }
    // Only row 1, column 0 is checked; when it is empty, the method editor opens on that row.
    if (m_grid->grid()->text(1, 0).trimmed().isEmpty()) {
        msgbox::info(QStringLiteral("请输入设定会员消费方式及优惠比例"));
        m_grid->openEmptyMethodEditor(1);
        return;
    }
    // Both the confirmation and aloneOrAgreed must pass before anything is written.
    if (!msgbox::question(QStringLiteral("确认修改和编辑的内容吗？")))
        return;
    if (!aloneOrAgreed(QStringLiteral("设定会员消费方式")))
        return;
    const std::vector<MemberMethodRow> rows = m_grid->rows();
    // Every ticked member, or none: a refused row leaves them all as they were.
    if (!guardedWaiting([&] { assignMethods(core::session().db(), members, rows); }))
        return;
    msgbox::info(QStringLiteral("数据保存完毕"));
    // The reset clears the ticks, the grid and the criteria after a successful save.
    Qpcls();
    TxtXfQs->setFocus();
}

void FrmXfPl::CmdQcls_Click()
{
    m_grid->hideEditors();
    Qpcls();
    TxtXfQs->setFocus();
}

void FrmXfPl::CmdExit_Click()
{
    m_grid->hideEditors();
    host().close(this);
}

void FrmXfPl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Mouse tracking is turned on in the constructor, so any move over the window itself hides the
    // grid's list editors.
    m_grid->hideListEditors();
}

}  // namespace masterdata
