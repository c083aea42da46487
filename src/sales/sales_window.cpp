// The till: its controls, filling and resetting, enabling, the other
// windows it opens, and its keys.
#include "sales/sales_window.h"

#include "sales/sales_window_parts.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/session.h"
#include "db/database.h"
#include "db/search.h"
#include "masterdata/department_data.h"
#include "masterdata/employee_data.h"
#include "masterdata/parameters_data.h"
#include "masterdata/shop_data.h"
#include "sales/bill_data.h"
#include "sales/print_layouts.h"
#include "sales/sale_data.h"
#include "sales/till_data.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/highlight_list.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/printing.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace sales {

using namespace ui;
using namespace till;

namespace {

QLabel* amountLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QStringLiteral("0.00"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    return l;
}

QLineEdit* lockedBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // Nothing to type here: Tab passes it by, a click still reaches it.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

}  // namespace

// Builds every control, lays them out, wires keys, event filters and signals, then fixes the size
// and calls Qpcls before focusing the member code. Qpcls must come last: it clears, fills and
// enables controls, so every one of them must already exist.
FrmSpxs::FrmSpxs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSpxs"));
    setWindowTitle(QStringLiteral("货物销售"));
    setAutoFillBackground(true);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, kTillColour);
        setPalette(p);
    }

    // Filled with the shop's name by AddDwmc and cleared by Qpcls.
    LabXdmc = new QLabel(this);
    LabXdmc->setObjectName(QStringLiteral("LabXdmc"));
    {
        QFont f = LabXdmc->font();
        f.setPointSize(9);
        f.setUnderline(true);
        LabXdmc->setFont(f);
        LabXdmc->setStyleSheet(QStringLiteral("color: magenta"));
    }
    Label3 = new QLabel(QStringLiteral("销售货物清单"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    {
        QFont f = Label3->font();
        f.setPointSize(15);
        Label3->setFont(f);
        Label3->setStyleSheet(QStringLiteral("color: red"));
    }
    // These two stay hidden, yet AddDwmc still fills them with the shop's address and telephone.
    // Being labels, they also get the event filter further down.
    LabJydz = new QLabel(this);
    LabJydz->setObjectName(QStringLiteral("LabJydz"));
    LabJydz->hide();
    LabLxdh = new QLabel(this);
    LabLxdh->setObjectName(QStringLiteral("LabLxdh"));
    LabLxdh->hide();

    // The member block.
    TxtKhbm = lineEdit(this, "TxtKhbm", 20, QStringLiteral("可以在此输入会员编码或会员的电话查询会员编码姓名"));
    TxtKhbm->setFrame(false);
    CmdKhbm = listButton(this, "CmdKhbm");
    CmdKhbm->setFixedWidth(26);
    TxtKhmc = lockedBox(this, "TxtKhmc");
    TxtLxdh = lockedBox(this, "TxtLxdh");
    TxtLxdz = lockedBox(this, "TxtLxdz");
    TxtXssj = datePicker(this, "TxtXssj");
    TxtXshm = lineEdit(this, "TxtXshm", 20);
    // Wide enough for the sample bill number plus 12 pixels, so a full number from nextBillNumber
    // is not cut off.
    TxtXshm->setMinimumWidth(TxtXshm->fontMetrics().horizontalAdvance(QStringLiteral("XS2026-12-13/00000")) + 12);
    CboJbXm = combo(this, "CboJbXm", false);
    CboXsBm = combo(this, "CboXsBm", false);

    // The bill grid and its entry box.
    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setToolTip(QStringLiteral("用鼠标点击商品名称栏选择输入商品,按ESC键结束输入,转到登录情况说明"));
    MSFGrid->setFormatString(QStringLiteral("<商品名称|<规格型号|<单位|>数量|>单价|>金额"));
    // One width per column of the format string above. The loop bound of 6 matches both this array
    // and the six headers.
    const int widths[] = {2085, 1000, 1100, 1200, 1200, 1800};
    for (int c = 0; c < 6; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    // The entry box keeps the keyboard; the mouse opens cells.
    MSFGrid->setFocusPolicy(Qt::NoFocus);
    MSFGrid->setSelectionMode(QAbstractItemView::NoSelection);
    MSFGrid->setMinimumSize(ui::px(8895), ui::px(2415));
    // The in-cell entry box stays hidden until a cell is opened. The event filter lets eventFilter
    // take its Escape, Return and Enter keys before the box sees them.
    TxtSrnr = new QLineEdit(this);
    TxtSrnr->setObjectName(QStringLiteral("TxtSrnr"));
    TxtSrnr->setFrame(false);
    paintBase(TxtSrnr, kEntryColour);
    TxtSrnr->hide();
    TxtSrnr->installEventFilter(this);
    // Over the quantity and price cells it takes numbers only (placeBox).
    numberBox(TxtSrnr);
    // Has no focus and starts hidden. A click runs CmdSpsr_Click.
    CmdSpsr = new QPushButton(QStringLiteral("…"), this);
    CmdSpsr->setObjectName(QStringLiteral("CmdSpsr"));
    CmdSpsr->setFocusPolicy(Qt::NoFocus);
    CmdSpsr->hide();

    LabXshj = amountLabel(this, "LabXshj");
    TxtXssm = lineEdit(this, "TxtXssm", 30, QStringLiteral("最多输入50位汉字及字符"));
    Label4 = new QLabel(QStringLiteral("*单价栏中反映的是折价后的价格，即价格＝原价＊(1-折价比例)"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: red"));

    // The sale block.
    LabHyjd = amountLabel(this, "LabHyjd");
    CboXfFs = combo(this, "CboXfFs", false);
    CboSpZj = combo(this, "CboSpZj", false);
    LabHyxy = amountLabel(this, "LabHyxy");
    // Unlike the other amount labels, it is centred and starts blank rather than at 0.00. Qpcls
    // clears it again rather than zeroing it.
    LabHyxy->setAlignment(Qt::AlignCenter);
    LabHyxy->setText(QString());
    LabZhjy = amountLabel(this, "LabZhjy");
    LabZhxy = amountLabel(this, "LabZhxy");
    LabXyye = amountLabel(this, "LabXyye");
    LabYsje = amountLabel(this, "LabYsje");
    // One hint is shared by the amount-received box and the read-only change box beside it.
    const QString paidTip = QStringLiteral("填写用户交付款项后，移走或点击回车键，即可计算出“找付金额”");
    TxtZfje = lineEdit(this, "TxtZfje", 20, paidTip);
    TxtZfje->setAlignment(Qt::AlignRight);
    numberBox(TxtZfje);
    selectOnFocus(TxtZfje);
    TxtYfyk = lockedBox(this, "TxtYfyk");
    TxtYfyk->setToolTip(paidTip);
    TxtYfyk->setAlignment(Qt::AlignRight);

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("收款打印&S"));
    CmdPrin = commandButton(this, "CmdPrin", QStringLiteral("打印历史清单&P"));
    CmdFind = commandButton(this, "CmdFind", QStringLiteral("近期消费浏览&X"));
    CmdHwyd = commandButton(this, "CmdHwyd", QStringLiteral("会员预订商品信息登录&Y"));
    CmdHylx = commandButton(this, "CmdHylx", QStringLiteral("会员联系登录&L"));
    CmdLsqd = commandButton(this, "CmdLsqd", QStringLiteral("查询历史清单内容&F"));
    CmdLsqd->setToolTip(QStringLiteral("根据以前开据的单据号码和销售部门查询打印历史清单"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏重新输入&Q"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭退出&C"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("销售清单删除一行&H"));

    // The lookup frame: the member list and the goods list.
    Fram = new QFrame(this);
    Fram->setObjectName(QStringLiteral("Fram"));
    Fram->setFrameShape(QFrame::Box);
    Fram->resize(ui::px(9615), ui::px(1935));
    m_list = new HighlightList(Fram, "MSFGrid1", "TxtLbNr");
    m_list->grid()->setRowHeight(300);
    m_list->highlight()->setReadOnly(true);
    auto* framLayout = new QVBoxLayout(Fram);
    framLayout->setContentsMargins(1, 1, 1, 1);
    framLayout->addWidget(m_list);
    Fram->hide();

    // Layout: heading; member block beside the sale block; the bill grid
    // with its total and remark; the amounts; the buttons down the right.
    auto* top = new QHBoxLayout;
    top->addWidget(LabXdmc);
    top->addStretch();
    top->addWidget(Label3);
    top->addStretch();

    auto* member = new QGridLayout;
    auto* code = withListButton(TxtKhbm, CmdKhbm);
    member->addWidget(caption(this, QStringLiteral("会员编码")), 0, 0);
    member->addLayout(code, 0, 1);
    member->addWidget(caption(this, QStringLiteral("会员名称")), 0, 2);
    member->addWidget(TxtKhmc, 0, 3);
    member->addWidget(caption(this, QStringLiteral("销货日期")), 0, 4);
    member->addWidget(TxtXssj, 0, 5);
    member->addWidget(caption(this, QStringLiteral("会员电话")), 1, 0);
    member->addWidget(TxtLxdh, 1, 1);
    member->addWidget(caption(this, QStringLiteral("会员地址")), 1, 2);
    member->addWidget(TxtLxdz, 1, 3);
    member->addWidget(caption(this, QStringLiteral("票据号码")), 1, 4);
    member->addWidget(TxtXshm, 1, 5);
    member->addWidget(caption(this, QStringLiteral("经办姓名")), 2, 0);
    member->addWidget(CboJbXm, 2, 1);
    member->addWidget(caption(this, QStringLiteral("销售部门")), 2, 2);
    member->addWidget(CboXsBm, 2, 3);
    member->addWidget(caption(this, QStringLiteral("会员积点")), 2, 4);
    member->addWidget(LabHyjd, 2, 5);

    auto* method = new QGridLayout;
    method->addWidget(caption(this, QStringLiteral("消费方式：")), 0, 0);
    method->addWidget(CboXfFs, 0, 1);
    method->addWidget(caption(this, QStringLiteral("折价比例：")), 1, 0);
    method->addWidget(CboSpZj, 1, 1);
    method->addWidget(caption(this, QStringLiteral("信用级别：")), 2, 0);
    method->addWidget(LabHyxy, 2, 1);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(Label4);
    totalRow->addStretch();
    totalRow->addWidget(caption(this, QStringLiteral("合   计")));
    totalRow->addWidget(LabXshj);

    auto* remark = new QHBoxLayout;
    remark->addWidget(caption(this, QStringLiteral("销售情况说明")));
    remark->addWidget(TxtXssm, 1);

    auto* amounts = new QGridLayout;
    amounts->addWidget(caption(this, QStringLiteral("帐户初余")), 0, 0);
    amounts->addWidget(LabZhjy, 0, 1);
    amounts->addWidget(caption(this, QStringLiteral("历史欠款")), 0, 2);
    amounts->addWidget(LabXyye, 0, 3);
    amounts->addWidget(caption(this, QStringLiteral("本次收款：")), 0, 4);
    amounts->addWidget(TxtZfje, 0, 5);
    amounts->addWidget(caption(this, QStringLiteral("帐户初余")), 1, 0);
    amounts->addWidget(LabZhxy, 1, 1);
    amounts->addWidget(caption(this, QStringLiteral("应收现金")), 1, 2);
    amounts->addWidget(LabYsje, 1, 3);
    amounts->addWidget(caption(this, QStringLiteral("应返余款：")), 1, 4);
    amounts->addWidget(TxtYfyk, 1, 5);

    auto* left = new QVBoxLayout;
    auto* heading = new QHBoxLayout;
    heading->addLayout(member, 1);
    heading->addSpacing(8);
    heading->addLayout(method);
    left->addLayout(top);
    left->addLayout(heading);
    left->addWidget(MSFGrid, 1);
    left->addLayout(totalRow);
    left->addLayout(remark);
    left->addLayout(amounts);

    auto* outer = new QHBoxLayout(this);
    outer->addLayout(left, 1);
    outer->addLayout(buttonColumn({CmdSave, CmdPrin, CmdFind, CmdHwyd, CmdHylx, CmdLsqd, CmdQcls, CmdExit, CmdDele}));

    // Tab follows the screen: the member block row by row, the method
    // block beside it, the bill's remark, the amount received, the buttons
    // top to bottom, and round to the member code again.
    setTabChain({TxtKhbm, CmdKhbm, TxtXssj, TxtXshm, CboJbXm, CboXsBm, CboXfFs, CboSpZj, TxtXssm, TxtZfje, CmdSave,
                 CmdPrin, CmdFind, CmdHwyd, CmdHylx, CmdLsqd, CmdQcls, CmdExit, CmdDele});

    // The Enter chain moves the focus by program, which draws no focus
    // frame on a list: the colour shows where it is.
    for (QComboBox* c : {CboXfFs, CboSpZj, CboJbXm, CboXsBm})
        colourOnFocus(c);

    // Enter on any watched control calls onEnter, and its return value tells whether the key was
    // dealt with. Every control watched here has a branch in onEnter.
    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtKhbm, CboXfFs, CboSpZj, CboJbXm, CboXsBm, TxtXssm, TxtZfje});

    // Focus on these, and a click on any label, end the line entry's box.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtKhbm, TxtKhmc, TxtLxdh, TxtLxdz, CboJbXm, CboXsBm, CmdSave})
        w->installEventFilter(this);
    // Only labels that already exist get the filter: the captions made above, the heading labels
    // and the amount labels. A label created after this line would not close the entry box when
    // clicked.
    for (QLabel* l : findChildren<QLabel*>())
        l->installEventFilter(this);
    // Filtered for their focus-out, which eventFilter turns into a ratio lookup or a change
    // calculation. Unlike the controls above, their focus-in leaves the entry box open.
    CboXfFs->installEventFilter(this);
    TxtZfje->installEventFilter(this);

    connect(CmdSave, &QPushButton::clicked, this, &FrmSpxs::CmdSave_Click);
    connect(CmdPrin, &QPushButton::clicked, this, &FrmSpxs::CmdPrin_Click);
    connect(CmdFind, &QPushButton::clicked, this, &FrmSpxs::CmdFind_Click);
    connect(CmdHwyd, &QPushButton::clicked, this, &FrmSpxs::CmdHwyd_Click);
    connect(CmdHylx, &QPushButton::clicked, this, &FrmSpxs::CmdHylx_Click);
    connect(CmdLsqd, &QPushButton::clicked, this, &FrmSpxs::CmdLsqd_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmSpxs::CmdQcls_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmSpxs::CmdExit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmSpxs::CmdDele_Click);
    connect(CmdKhbm, &QPushButton::clicked, this, &FrmSpxs::CmdKhbm_Click);
    connect(CmdSpsr, &QPushButton::clicked, this, &FrmSpxs::CmdSpsr_Click);
    connect(m_list, &HighlightList::chosen, this, &FrmSpxs::listChosen);
    connect(m_list, &HighlightList::cancelled, this, &FrmSpxs::listCancelled);
    connect(MSFGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { MSFGrid_Click(i.row() + 1, i.column()); });
    // While the entry box is open, scrolling moves it along with its cell.
    connect(MSFGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (TxtSrnr->isVisible())
            placeBox();
    });
    // textEdited fires only for the user's typing, not for setText, so the 0.00 that Qpcls writes
    // does not run TxtZfje_Change.
    connect(TxtZfje, &QLineEdit::textEdited, this, &FrmSpxs::TxtZfje_Change);
    // A method or ratio picked with the mouse prices the lines again, as
    // Enter does.
    connect(CboXfFs, &QComboBox::activated, this, [this] {
        FindSpzj();
        SpJgXg();
    });
    // currentTextChanged also fires when the program sets the text. m_quiet stops the repricing
    // while Qpcls clears and refills this box. Outside Qpcls, a ratio written by FindSpzj reprices
    // here too.
    connect(CboSpZj, &QComboBox::currentTextChanged, this, [this] {
        if (!m_quiet)
            SpJgXg();
    });
    // A department picked with the mouse proposes a new bill number, since the number depends on
    // the department.
    connect(CboXsBm, &QComboBox::activated, this, [this] { AddXsdd(); });

    // The window is held at whichever is larger in each direction: the layout's size hint or this
    // least size.
    const QSize least(ui::px(11805), ui::px(6600));
    setFixedSize(sizeHint().expandedTo(least));
    Qpcls();
    TxtKhbm->setFocus();
}

QString FrmSpxs::lineCode(int line) const
{
    return line >= 1 && line <= m_bill.count() ? m_bill.line(line).code : QString();
}

void FrmSpxs::setLine(int line, const TillLine& content)
{
    if (line < 1 || line > kBillLines)
        return;
    if (m_bill.count() < line)
        m_bill.resize(line);
    m_bill.setLine(line, content);
    showLines();
}

// ---- Filling and resetting ----

void FrmSpxs::Qpcls()
{
    // Resets the window to a blank new bill. m_quiet stays set until the end so the ratio box's
    // changes do not reprice lines. PinLsQd1 runs early to undo any locking left by a posted bill
    // that was on show.
    m_quiet = true;
    m_amounts = {};
    m_line = m_col = m_listMode = 0;
    m_member.clear();
    m_level.clear();
    m_postingId.clear();
    m_posted.reset();
    m_backup.reset();
    PinLsQd1();
    for (QLineEdit* e : {TxtKhmc, TxtKhbm, TxtXshm, TxtSrnr, TxtXssm, TxtLxdh, TxtLxdz})
        e->clear();
    for (QLabel* l : {LabXdmc, LabLxdh, LabJydz, LabHyxy})
        l->clear();
    const QString zero = QStringLiteral("0.00");
    TxtZfje->setText(zero);
    TxtYfyk->setText(zero);
    for (QLabel* l : {LabZhjy, LabZhxy, LabHyjd, LabYsje, LabXyye, LabXshj})
        l->setText(zero);
    hideBox();
    hideList();
    setPickerDate(TxtXssj, core::clock::today());
    // The bill always keeps at least one empty line, so the grid has a row to click.
    m_bill = {};
    m_bill.resize(1);
    showLines();

    // AddXsBm must come before AddXsdd, because the proposed number uses the department it
    // selects. AddXyXe runs after PinLsQd1, so its decision on whether the ratio box is open is
    // the one that stays.
    AddXsBm();
    AddJbXm();
    AddXsdd();
    AddDwmc();
    AddXyXe();

    // The list runs 0% to 99%, so an item's index equals its percentage and index 10 is 10%. That
    // matches SpzjFind's default.
    CboSpZj->clear();
    for (int i = 0; i <= 99; ++i)
        CboSpZj->addItem(QString::number(i) + u'%');
    // With a sale method selected, the box shows that method's ratio from SpzjFind; with none, it
    // shows 10%.
    if (!CboXfFs->currentText().isEmpty())
        setComboText(CboSpZj, SpzjFind(CboXfFs->currentText()));
    else
        CboSpZj->setCurrentIndex(10);

    MSFGrid->setEnabled(true);
    CmdSave->setEnabled(true);
    m_quiet = false;
}

// Both lists are cleared before the read. A failed read therefore leaves them empty, and the index
// below becomes -1, which means no selection.
void FrmSpxs::AddXsBm()
{
    CboXsBm->clear();
    CboXfFs->clear();
    try {
        CboXsBm->addItems(masterdata::departmentNames(core::session().db()));
        CboXfFs->addItems(saleMethodNames(core::session().db()));
    } catch (const db::Error& e) {
        // The window opens with what could be read; the log keeps why.
        core::log::error(objectName(), QStringLiteral("销售部门和消费方式读取失败"), e);
    }
    CboXsBm->setCurrentIndex(CboXsBm->count() > 0 ? 0 : -1);
    CboXfFs->setCurrentIndex(CboXfFs->count() > 0 ? 0 : -1);
}

void FrmSpxs::AddJbXm()
{
    CboJbXm->clear();
    try {
        CboJbXm->addItems(masterdata::employeeNames(core::session().db()));
    } catch (const db::Error& e) {
        // As the other fillers: no box while the window opens.
        core::log::error(objectName(), QStringLiteral("经办人读取失败"), e);
    }
    CboJbXm->setCurrentIndex(CboJbXm->count() > 0 ? 0 : -1);
}

// The number box and m_proposedBill are cleared first, so a failed read leaves both empty. A
// department with no code is passed on as an empty code.
void FrmSpxs::AddXsdd()
{
    TxtXshm->clear();
    m_proposedBill.clear();
    guarded([this] {
        db::Database& d = core::session().db();
        const QString dept = masterdata::departmentCode(d, CboXsBm->currentText()).value_or(QString());
        m_proposedBill = nextBillNumber(d, core::clock::today(), dept);
        TxtXshm->setText(m_proposedBill);
    });
}

// The labels change only when shop data is read. On a failure or no data they keep whatever they
// held, which is blank after Qpcls.
void FrmSpxs::AddDwmc()
{
    try {
        if (const auto shop = masterdata::readShopData(core::session().db())) {
            LabXdmc->setText(masterdata::field(*shop, masterdata::ShopField::Name).trimmed());
            LabJydz->setText(masterdata::field(*shop, masterdata::ShopField::Address).trimmed());
            LabLxdh->setText(masterdata::field(*shop, masterdata::ShopField::Telephone).trimmed());
        }
    } catch (const db::Error& e) {
        core::log::error(objectName(), QStringLiteral("商店资料读取失败"), e);
    }
}

// Reads three credit limits and whether the ratio may be chosen freely. A zero freeRatio closes
// the ratio box. With no parameters, or a failed read, all limits fall back to a default Currency
// and the box is closed.
void FrmSpxs::AddXyXe()
{
    try {
        if (const auto p = masterdata::readParameters(core::session().db())) {
            m_limitA = p->limitA;
            m_limitB = p->limitB;
            m_limitC = p->limitC;
            CboSpZj->setEnabled(p->freeRatio != 0);
            return;
        }
    } catch (const db::Error& e) {
        core::log::error(objectName(), QStringLiteral("系统参数读取失败"), e);
    }
    m_limitA = m_limitB = m_limitC = Currency();
    CboSpZj->setEnabled(false);
}

// Gives 10% when the method has no ratio or the read fails. Otherwise it gives the method's ratio
// in the box's own text form.
QString FrmSpxs::SpzjFind(const QString& method)
{
    QString text = QStringLiteral("10%");
    guarded([&] {
        if (const auto r = methodRatio(core::session().db(), method))
            text = ratioBoxText(*r);
    });
    return text;
}

// Looks up the ratio for the trimmed member code and the current method. When none is found the
// box is left as it is. A ratio written into the box triggers repricing through the
// currentTextChanged handler.
void FrmSpxs::FindSpzj()
{
    guarded([this] {
        const auto r = memberRatio(core::session().db(), TxtKhbm->text().trimmed(), CboXfFs->currentText());
        if (r)
            setComboText(CboSpZj, ratioBoxText(*r));
    });
}

// ---- Enabling ----

void FrmSpxs::PinLsLb0()
{
    // The ratio box, exit button, grid, remark and entry box are not in this list and keep their
    // state.
    for (QWidget* w : std::initializer_list<QWidget*>{CmdKhbm, TxtKhbm, TxtKhmc, CboXsBm, CboJbXm, CboXfFs, TxtXshm,
                                                      TxtXssj, TxtZfje, CmdDele, CmdSave, CmdPrin, CmdHwyd, CmdFind,
                                                      CmdLsqd, CmdQcls, CmdHylx})
        w->setEnabled(false);
}

// Re-enables the same controls PinLsLb0 disabled, except the amount received, which depends on the
// sign of the receivable total.
void FrmSpxs::PinLsLb1()
{
    for (QWidget* w : std::initializer_list<QWidget*>{CmdKhbm, TxtKhbm, TxtKhmc, CboXsBm, CboJbXm, CboXfFs, TxtXshm,
                                                      TxtXssj, CmdDele, CmdSave, CmdPrin, CmdHwyd, CmdFind, CmdLsqd,
                                                      CmdQcls, CmdHylx})
        w->setEnabled(true);
    // A refund keeps the amount received closed.
    TxtZfje->setEnabled(!m_amounts.totals().receivable.isNegative());
}

// The print, browse, history, clear, exit and member-window buttons are not in this list, so they
// stay usable on a posted bill.
void FrmSpxs::PinLsQd0()
{
    // A posted bill is shown as it was: nothing that would change it.
    for (QWidget* w : std::initializer_list<QWidget*>{CmdKhbm, TxtKhbm, TxtKhmc, CboXsBm, CboJbXm, CboXfFs, CboSpZj,
                                                      TxtXshm, TxtXssj, TxtZfje, CmdDele, CmdSave, CmdSpsr})
        w->setEnabled(false);
}

// Turns on every child widget, including hidden ones. The lookup frame and its contents are left
// alone.
void FrmSpxs::PinLsQd1()
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w != Fram && !Fram->isAncestorOf(w))
            w->setEnabled(true);
}

// ---- The other windows ----

QString FrmSpxs::chosenMember(const QString& refusal)
{
    // A trimmed code shorter than five characters is refused: the caller's message is shown, focus
    // moves to the list button, and the result is empty. For example, 1234 is refused and 12345
    // passes.
    const QString member = TxtKhbm->text().trimmed();
    if (member.size() < 5) {
        msgbox::info(refusal);
        CmdKhbm->setFocus();
        return QString();
    }
    return member;
}

void FrmSpxs::openForMember(const QString& window)
{
    // The refusal message depends on which window was asked for.
    const QString member = chosenMember(window == u"FrmHwyd" ? QStringLiteral("请选择要预订商品的会员")
                                                               : QStringLiteral("请选择要登录编辑内容的会员"));
    if (member.isEmpty())
        return;
    const QString name = TxtKhmc->text().trimmed();
    // The window is opened by name. The callback hands over the member code and name only if the
    // window is a MemberWindow; any other window gets nothing. Both values are captured by copy,
    // so they keep the text as it was at the click.
    host().open(window, this, [=](QWidget* w) {
        if (auto* opened = dynamic_cast<ui::MemberWindow*>(w))
            opened->setMember(member, name);
    });
}

void FrmSpxs::CmdFind_Click()
{
    const QString member = chosenMember(QStringLiteral("会员不能少于5位字符"));
    if (member.isEmpty())
        return;
    bool recent = false;
    // If the guarded read fails, nothing more happens. A member with no recent sales gets a
    // message instead of the window.
    if (!guarded([&] { recent = hasRecentSales(core::session().db(), member, core::clock::today()); }))
        return;
    if (!recent) {
        msgbox::info(QStringLiteral("没有此会员近三个月的消费情况"));
        CmdFind->setFocus();
        return;
    }
    // The wait cursor is held while the consumption window opens.
    WaitCursor wait;
    const QString name = TxtKhmc->text().trimmed();
    host().open(QStringLiteral("FrmHyxf"), this, [member, name](QWidget* w) {
        if (auto* consumption = dynamic_cast<ui::MemberWindow*>(w))
            consumption->setMember(member, name);
    });
}

void FrmSpxs::CmdHwyd_Click()
{
    openForMember(QStringLiteral("FrmHwyd"));
}

void FrmSpxs::CmdHylx_Click()
{
    openForMember(QStringLiteral("FrmHylx"));
}

void FrmSpxs::CmdQcls_Click()
{
    // The same reset the window runs when it is built, with focus put back on the member code.
    Qpcls();
    TxtKhbm->setFocus();
}

void FrmSpxs::CmdExit_Click()
{
    host().close(this);
}

// ---- Keys ----

bool FrmSpxs::onEnter(QWidget* control)
{
    // Each watched control moves the work or the focus one step on, and true means the key was
    // used. An empty clerk keeps the focus where it is. The amount received moves on to the save
    // button only when TxtZfje_Enter accepts it.
    if (control == TxtKhbm) {
        FindHyQk();
    } else if (control == CboXfFs) {
        FindSpzj();
        SpJgXg();
        // A closed ratio box is skipped, and the focus goes straight to the clerk.
        if (CboSpZj->isEnabled())
            CboSpZj->setFocus();
        else
            CboJbXm->setFocus();
    } else if (control == CboSpZj) {
        SpJgXg();
        CboJbXm->setFocus();
    } else if (control == CboJbXm) {
        if (!CboJbXm->currentText().isEmpty())
            CboXsBm->setFocus();
    } else if (control == CboXsBm) {
        startEntry();
    } else if (control == TxtXssm) {
        focusSelect(TxtZfje);
    } else if (control == TxtZfje) {
        if (TxtZfje_Enter())
            CmdSave->setFocus();
    } else {
        // Any other control is not handled here.
        return false;
    }
    return true;
}

bool FrmSpxs::focusNextPrevChild(bool next)
{
    // The chain closes on itself: from the last button to the member code
    // and back, past whatever else the window holds.
    if (next && focusWidget() == CmdDele && TxtKhbm->isEnabled()) {
        // The jump happens only when the target is enabled. Otherwise Qt's own order decides, so
        // focus never lands on a disabled control.
        TxtKhbm->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (!next && focusWidget() == TxtKhbm && CmdDele->isEnabled()) {
        CmdDele->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool FrmSpxs::eventFilter(QObject* watched, QEvent* event)
{
    // The entry box's Escape, Return and Enter keys go to entryKey and are consumed. Every other
    // key reaches the box as usual.
    if (watched == TxtSrnr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            entryKey(key);
            return true;
        }
        return false;
    }
    // Focus entering any other filtered control, or a press on a label, closes the entry box.
    // Every event is still passed on to the base filter, so none is swallowed here.
    if (event->type() == QEvent::FocusIn && watched != TxtSrnr && watched != CboXfFs && watched != TxtZfje) {
        hideBox();
    } else if (event->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(watched)) {
        hideBox();
    } else if (event->type() == QEvent::FocusOut && watched == CboXfFs) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the box's own drop-down list takes focus with PopupFocusReason, and switching
        // windows uses ActiveWindowFocusReason. Neither counts as leaving, so neither looks up the
        // ratio.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            FindSpzj();
    } else if (event->type() == QEvent::FocusOut && watched == TxtZfje) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // TxtZfje_Leave runs only while the box is enabled, which it is not for a refund.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && TxtZfje->isEnabled())
            TxtZfje_Leave();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace sales
