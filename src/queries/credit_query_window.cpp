/*
 * A member credit query built on ui::QueryWindow. setup() gives the frame its grid columns, sort
 * choices and export layout. The constructor adds an arrears condition (">" or "=" and an amount),
 * a member name box with a list button, and a level list. criteria() parses the amount into
 * m_amount, and rows() reads it, so rows relies on criteria having stored it first. rows() passes
 * m_amount with the level, name and comparison to creditRows. A member is chosen either by Enter
 * in the name box (searchMembers) or by the list button (pickMember), and both routes end in
 * chosen.
 */
#include "queries/credit_query_window.h"

#include "core/session.h"
#include "db/search.h"
#include "queries/fund_query_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/msgbox.h"
#include "ui/picker_window.h"
#include "ui/placement.h"
#include "ui/search_pick.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace queries {

using namespace ui;

namespace {

// The same tag is passed to both the search and the picker.
const QString kTag = QStringLiteral("001234");

// The four grid columns match the cells that creditRows builds: row number, code, name and
// arrears.
QueryWindowSetup setup()
{
    QueryWindowSetup s;
    s.name = "FrmFdxy";
    s.caption = QStringLiteral("会员信用消费查询");
    s.windowNumber = FrmFdxy::kWindowNumber;
    s.columns = 4;
    s.formatString = QStringLiteral("^行号|<会员编码|<会员姓名|>累计欠款金额");
    s.findCaption = QStringLiteral("查询");
    s.clearCaption = QStringLiteral("清屏");
    s.exportCaption = QStringLiteral("查询结果导出");
    s.exitCaption = QStringLiteral("退出");
    s.exportLayout = &creditExportLayout();
    s.sorts = creditSorts();
    s.sortLists = true;
    return s;
}

}  // namespace

FrmFdxy::FrmFdxy(QWidget* parent) : QueryWindow(setup(), parent)
{
    // This window's own names for the frame's controls.
    CmdFind->setObjectName(QStringLiteral("CmdSeek"));
    CboPxFs->setObjectName(QStringLiteral("CboPxfs"));
    CboPxNr->setObjectName(QStringLiteral("CboPxnr"));
    // The direction list keeps its own order here.
    CboPxFs->clear();
    CboPxFs->addItems({kAscending, kDescending});
    LabSl->hide();

    // rows treats any choice other than "=" as ">".
    CboXyye = combo(this, "CboXyye", false);
    CboXyye->addItems({QStringLiteral(">"), QStringLiteral("=")});
    TxtXyye = lineEdit(this, "TxtXyye", 20);
    numberBox(TxtXyye);
    TxtXyye->setAlignment(Qt::AlignRight);
    TxtHymc = lineEdit(this, "TxtHymc", 10,
                       QStringLiteral("在此输入会员的名称、编码或电话后点击回车键后即可完成会员姓名的的快速输入"));
    CmdHybm = listButton(this, "CmdHybm");
    connect(CmdHybm, &QPushButton::clicked, this, &FrmFdxy::CmdHybm_Click);
    LabHybm = new QLabel(this);
    LabHybm->setObjectName(QStringLiteral("LabHybm"));
    CboXyjb = combo(this, "CboXyjb", false);
    CboXyjb->addItems({QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Clearing also puts focus back on the comparison list.
    connect(CmdQcls, &QPushButton::clicked, this, [this] {
        Qpcls();
        CboXyye->setFocus();
    });

    auto* name = withListButton(TxtHymc, CmdHybm);
    auto* criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("欠款金额"), this), 0, 0);
    criteria->addWidget(CboXyye, 0, 1);
    criteria->addWidget(TxtXyye, 0, 2);
    criteria->addWidget(new QLabel(QStringLiteral("会员姓名"), this), 0, 3);
    criteria->addLayout(name, 0, 4);
    criteria->addWidget(new QLabel(QStringLiteral("级别"), this), 0, 5);
    criteria->addWidget(CboXyjb, 0, 6);
    criteria->addWidget(new QLabel(QStringLiteral("排序方式"), this), 1, 0);
    criteria->addWidget(CboPxFs, 1, 1);
    criteria->addWidget(new QLabel(QStringLiteral("排序内容"), this), 1, 3);
    criteria->addWidget(CboPxNr, 1, 4);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    for (QPushButton* b : {CmdFind, CmdQcls, CmdPint, CmdExit})
        commands->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(commands);
    layout->addWidget(MSFGrid, 1);
    layout->addWidget(LabHybm);
    // The size is given in twips and converted to pixels by ui::px.
    resize(ui::px(10230), ui::px(7125));

    tabChain({CboXyye, TxtXyye, TxtHymc, CmdHybm, CboXyjb}, {CmdFind, CmdQcls, CmdPint, CmdExit});
    // Enter on the three watched controls goes to onEnter. onEnter returns false for any other
    // control.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({CboXyye, TxtXyye, TxtHymc});
    // Qpcls runs last, so the window opens with the defaults below.
    ReadColW();
    Qpcls();
}

// The window is placed only on its first show.
void FrmFdxy::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    placeTopCentred(this);
}

// With ">" and 0.00 as defaults, a find straight after clearing lists every member whose arrears
// are above zero. The level goes back to its blank first item.
void FrmFdxy::Qpcls()
{
    setComboText(CboXyye, QStringLiteral(">"));
    TxtXyye->setText(QStringLiteral("0.00"));
    TxtHymc->clear();
    LabHybm->clear();
    CboXyjb->setCurrentIndex(0);
    resetSortLists();
    MSFGrid->clearRows();
}

// Returns true when Enter was handled here. A valid amount is rewritten in the grouped short
// format, and focus moves to the list button, skipping the name box. An invalid amount warns and
// reselects the text. An empty name moves on to the level; otherwise the typed text is searched.
bool FrmFdxy::onEnter(QWidget* control)
{
    if (control == CboXyye) {
        focusSelect(TxtXyye);
    } else if (control == TxtXyye) {
        if (const auto amount = Currency::parse(TxtXyye->text())) {
            TxtXyye->setText(amount->format(money::kGroupedShort));
            CmdHybm->setFocus();
        } else {
            msgbox::warning(QStringLiteral("信用余额输入错误"));
            focusSelect(TxtXyye);
        }
    } else if (control == TxtHymc) {
        if (TxtHymc->text().trimmed().isEmpty())
            CboXyjb->setFocus();
        else
            FindHY();
    } else {
        return false;
    }
    return true;
}

// The code goes to the label under the grid and the name into the box, both trimmed. Focus then
// moves to the level.
void FrmFdxy::chosen(const QString& code, const QString& name)
{
    LabHybm->setText(code.trimmed());
    TxtHymc->setText(name.trimmed());
    CboXyjb->setFocus();
}

// The QPointer makes the callback do nothing if the window is gone before a member is chosen.
void FrmFdxy::FindHY()
{
    QPointer<FrmFdxy> self(this);
    const SearchCall call{TxtHymc->text(), TxtHymc, this, kTag, memberSearchLayout()};
    searchMembers(
        call,
        [self](const db::MemberHit& h) {
            if (self)
                self->chosen(h.code, h.name);
        },
        db::MemberForm::Long);
}

// The name box is cleared before chosen fills it. The picker callback uses the same QPointer
// guard.
void FrmFdxy::CmdHybm_Click()
{
    QPointer<FrmFdxy> self(this);
    pickMember(this, kTag, QStringLiteral("请选择会员姓名"), QStringLiteral("会员资料尚未登录，会员消费登录不能使用"), CmdExit,
        [self](const Choice& c) {
            if (!self)
                return;
            self->TxtHymc->clear();
            self->chosen(c.code(), c.name());
        });
}

// A bad amount warns and returns nothing, leaving the grid as it was. The returned Criteria is
// empty, because rows reads its filters straight from the controls.
std::optional<Criteria> FrmFdxy::criteria()
{
    const auto amount = Currency::parse(TxtXyye->text());
    if (!amount) {
        msgbox::warning(QStringLiteral("查询会员信用消费余额的条件输入错误"));
        focusSelect(TxtXyye);
        return std::nullopt;
    }
    m_amount = *amount;
    // A refused amount keeps the last list; a query that fails leaves none.
    MSFGrid->clearRows();
    return Criteria{};
}

// The level and name are trimmed, and "=" selects an exact match on the amount.
std::vector<QStringList> FrmFdxy::rows(db::Database& db, const Criteria&, const QString& orderBy)
{
    return creditRows(db, CboXyjb->currentText().trimmed(), TxtHymc->text().trimmed(),
                      CboXyye->currentText() == QStringLiteral("="), m_amount, orderBy);
}

void FrmFdxy::noRows()
{
    msgbox::warning(QStringLiteral("没有符合查询条件的内容"));
}

}  // namespace queries
