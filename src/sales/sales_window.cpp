#include "sales/sales_window.h"

#include "core/clock.h"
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

namespace {

constexpr int px(int twips)
{
    return (twips + FlexGrid::kTwipsPerPixel / 2) / FlexGrid::kTwipsPerPixel;
}

const QColor kTillColour{0xFF, 0xE0, 0xC0};
const QColor kEntryColour{0xFF, 0xFF, 0xC0};

QString shown(Currency value)
{
    return value.format(money::kGroupedShort);
}

Currency amountOf(const QString& text)
{
    return Currency::parse(text).value_or(Currency());
}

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
    return e;
}

const QString kMemberListFormat = QStringLiteral("<编码|<姓名|<电话|<地址");
const QString kGoodsListFormat = QStringLiteral("<商品编码|<商品名称|<商品规格|<单位|>单价");
const QString kNameTip = QStringLiteral("输入商品名称时可直接输入商品名称编码(部分)或点击右侧的按纽进行");

}  // namespace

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
    TxtXshm->setMinimumWidth(TxtXshm->fontMetrics().horizontalAdvance(QStringLiteral("XS2026-12-13/00000")) + 12);
    CboJbXm = combo(this, "CboJbXm", false);
    CboXsBm = combo(this, "CboXsBm", false);

    // The bill grid and its entry box.
    MSFGrid = new FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setToolTip(QStringLiteral("用鼠标点击商品名称栏选择输入商品,按ESC键结束输入,转到登录情况说明"));
    MSFGrid->setFormatString(QStringLiteral("<商品名称|<规格型号|<单位|>数量|>单价|>金额"));
    const int widths[] = {2085, 1000, 1100, 1200, 1200, 1800};
    for (int c = 0; c < 6; ++c)
        MSFGrid->setColWidth(c, widths[c]);
    // The entry box keeps the keyboard; the mouse opens cells.
    MSFGrid->setFocusPolicy(Qt::NoFocus);
    MSFGrid->setSelectionMode(QAbstractItemView::NoSelection);
    MSFGrid->setMinimumSize(px(8895), px(2415));
    TxtSrnr = new QLineEdit(this);
    TxtSrnr->setObjectName(QStringLiteral("TxtSrnr"));
    TxtSrnr->setFrame(false);
    paintBase(TxtSrnr, kEntryColour);
    TxtSrnr->hide();
    TxtSrnr->installEventFilter(this);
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
    LabHyxy->setAlignment(Qt::AlignCenter);
    LabHyxy->setText(QString());
    LabZhjy = amountLabel(this, "LabZhjy");
    LabZhxy = amountLabel(this, "LabZhxy");
    LabXyye = amountLabel(this, "LabXyye");
    LabYsje = amountLabel(this, "LabYsje");
    const QString paidTip = QStringLiteral("填写用户交付款项后，移走或点击回车键，即可计算出“找付金额”");
    TxtZfje = lineEdit(this, "TxtZfje", 20, paidTip);
    TxtZfje->setAlignment(Qt::AlignRight);
    selectOnFocus(TxtZfje);
    TxtYfyk = lockedBox(this, "TxtYfyk");
    TxtYfyk->setToolTip(paidTip);
    TxtYfyk->setAlignment(Qt::AlignRight);

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("收款打印&S"));
    CmdPrin = commandButton(this, "CmdPrin", QStringLiteral("打印历史清单&P"));
    CmdFind = commandButton(this, "CmdFind", QStringLiteral("近期消费浏览&X"));
    CmdHwyd = commandButton(this, "CmdHwyd", QStringLiteral("会员预订商品信息登录"));
    CmdHylx = commandButton(this, "CmdHylx", QStringLiteral("会员联系登录&L"));
    CmdLsqd = commandButton(this, "CmdLsqd", QStringLiteral("查询历史清单内容&F"));
    CmdLsqd->setToolTip(QStringLiteral("根据以前开据的单据号码和销售部门查询打印历史清单"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏重新输入&Q"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭退出&C"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("销售清单删除一行"));

    // The lookup frame: the member list and the goods list.
    Fram = new QFrame(this);
    Fram->setObjectName(QStringLiteral("Fram"));
    Fram->setFrameShape(QFrame::Box);
    Fram->resize(px(9615), px(1935));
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

    setTabChain({TxtKhbm, CmdKhbm, TxtXssj, TxtXshm, CboXfFs, CboSpZj, CboJbXm, CboXsBm, TxtXssm, TxtZfje, CmdSave,
                 CmdPrin, CmdFind, CmdHwyd, CmdHylx, CmdLsqd, CmdQcls, CmdExit, CmdDele});

    auto* keys = new EntryKeys(this, [this](QWidget* c) { return onEnter(c); });
    keys->watch({TxtKhbm, CboXfFs, CboSpZj, CboJbXm, CboXsBm, TxtXssm, TxtZfje});

    // Focus on these, and a click on any label, end the line entry's box.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtKhbm, TxtKhmc, TxtLxdh, TxtLxdz, CboJbXm, CboXsBm, CmdSave})
        w->installEventFilter(this);
    for (QLabel* l : findChildren<QLabel*>())
        l->installEventFilter(this);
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
    connect(MSFGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { MSFGrid_Click(i.row() + 1, i.column()); });
    connect(MSFGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (TxtSrnr->isVisible())
            placeBox();
    });
    connect(TxtZfje, &QLineEdit::textEdited, this, &FrmSpxs::TxtZfje_Change);
    // A method or ratio picked with the mouse prices the lines again, as
    // Enter does.
    connect(CboXfFs, &QComboBox::activated, this, [this] {
        FindSpzj();
        SpJgXg();
    });
    connect(CboSpZj, &QComboBox::currentTextChanged, this, [this] {
        if (!m_quiet)
            SpJgXg();
    });
    connect(CboXsBm, &QComboBox::activated, this, [this] { AddXsdd(); });

    const QSize least(px(11805), px(6600));
    setFixedSize(sizeHint().expandedTo(least));
    Qpcls();
    TxtKhbm->setFocus();
}

QString FrmSpxs::lineCode(int line) const
{
    return line >= 1 && line <= kBillLines ? m_codes[size_t(line)] : QString();
}

// ---- Filling and resetting ----

void FrmSpxs::Qpcls()
{
    m_quiet = true;
    m_amounts = {};
    m_line = m_col = m_listMode = 0;
    m_member.clear();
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
    MSFGrid->setRows(2);
    for (int c = 0; c < MSFGrid->cols(); ++c)
        MSFGrid->setText(1, c, QString());

    AddXsBm();
    AddJbXm();
    AddXsdd();
    AddDwmc();
    AddXyXe();
    for (QString& c : m_codes)
        c.clear();

    CboSpZj->clear();
    for (int i = 0; i <= 99; ++i)
        CboSpZj->addItem(QString::number(i) + u'%');
    if (!CboXfFs->currentText().isEmpty())
        setComboText(CboSpZj, SpzjFind(CboXfFs->currentText()));
    else
        CboSpZj->setCurrentIndex(10);

    MSFGrid->setEnabled(true);
    CmdSave->setEnabled(true);
    m_quiet = false;
}

void FrmSpxs::AddXsBm()
{
    CboXsBm->clear();
    CboXfFs->clear();
    try {
        CboXsBm->addItems(masterdata::departmentNames(core::session().db()));
        CboXfFs->addItems(saleMethodNames(core::session().db()));
    } catch (const db::Error&) {
        // The window opens with what could be read.
    }
    CboXsBm->setCurrentIndex(CboXsBm->count() > 0 ? 0 : -1);
    CboXfFs->setCurrentIndex(CboXfFs->count() > 0 ? 0 : -1);
}

void FrmSpxs::AddJbXm()
{
    CboJbXm->clear();
    try {
        CboJbXm->addItems(masterdata::employeeNames(core::session().db()));
    } catch (const db::Error&) {
    }
    CboJbXm->setCurrentIndex(CboJbXm->count() > 0 ? 0 : -1);
}

void FrmSpxs::AddXsdd()
{
    TxtXshm->clear();
    guarded([this] {
        db::Database& d = core::session().db();
        const QString dept = masterdata::departmentCode(d, CboXsBm->currentText()).value_or(QString());
        TxtXshm->setText(nextBillNumber(d, core::clock::today(), dept));
    });
}

void FrmSpxs::AddDwmc()
{
    try {
        if (const auto shop = masterdata::readShopData(core::session().db())) {
            LabXdmc->setText(masterdata::field(*shop, masterdata::ShopField::Name).trimmed());
            LabJydz->setText(masterdata::field(*shop, masterdata::ShopField::Address).trimmed());
            LabLxdh->setText(masterdata::field(*shop, masterdata::ShopField::Telephone).trimmed());
        }
    } catch (const db::Error&) {
    }
}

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
    } catch (const db::Error&) {
    }
    m_limitA = m_limitB = m_limitC = Currency();
    CboSpZj->setEnabled(false);
}

QString FrmSpxs::SpzjFind(const QString& method)
{
    QString text = QStringLiteral("10%");
    guarded([&] {
        if (const auto r = methodRatio(core::session().db(), method))
            text = ratioBoxText(*r);
    });
    return text;
}

void FrmSpxs::FindSpzj()
{
    guarded([this] {
        const auto r = memberRatio(core::session().db(), TxtKhbm->text().trimmed(), CboXfFs->currentText());
        if (r)
            setComboText(CboSpZj, ratioBoxText(*r));
    });
}

// ---- The member ----

void FrmSpxs::FindHyQk()
{
    const QString typed = TxtKhbm->text().trimmed();
    if (typed.isEmpty()) {
        msgbox::info(QStringLiteral("你至少需要输入一位以上字符"));
        TxtKhbm->setFocus();
        return;
    }
    std::vector<db::MemberHit> hits;
    if (!guardedWaiting([&] { hits = db::findMembers(core::session().db(), typed, db::MemberForm::Long); }))
        return;
    if (hits.empty()) {
        msgbox::warning(QStringLiteral("输入内容错误"));
        for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtLxdh, TxtLxdz})
            e->clear();
        TxtKhbm->setFocus();
        return;
    }
    if (hits.size() == 1) {
        const db::MemberHit& h = hits.front();
        takeMember({h.code, h.name, h.phone, h.address});
        CboXfFs->setFocus();
        return;
    }
    std::vector<QStringList> rows;
    rows.reserve(hits.size());
    for (const db::MemberHit& h : hits)
        rows.push_back({h.code, h.name, h.phone, h.address});
    showList(1, std::move(rows));
}

void FrmSpxs::CmdKhbm_Click()
{
    TxtKhbm->clear();
    std::vector<QStringList> rows;
    if (!guardedWaiting([&] { rows = memberListRows(core::session().db()); }))
        return;
    if (rows.empty()) {
        msgbox::info(QStringLiteral("会员资料尚未登录，会员消费登录不能使用"));
        CmdExit->setFocus();
        return;
    }
    showList(1, std::move(rows));
}

void FrmSpxs::takeMember(const QStringList& cells)
{
    TxtKhbm->setText(cells.value(0).trimmed());
    TxtKhmc->setText(cells.value(1).trimmed());
    TxtLxdh->setText(cells.value(2).trimmed());
    TxtLxdz->setText(cells.value(3).trimmed());
    // Every choice of a member loads his own account, also when his name
    // is that of the member before or a single character.
    loadAccount();
}

void FrmSpxs::loadAccount()
{
    const QString member = TxtKhbm->text().trimmed();
    m_quiet = true;
    if (!CboXfFs->currentText().isEmpty())
        FindSpzj();
    m_quiet = false;
    MSFGrid->setRows(2);
    for (int c = 0; c < MSFGrid->cols(); ++c)
        MSFGrid->setText(1, c, QString());
    for (QString& c : m_codes)
        c.clear();
    m_line = m_col = 0;

    m_backup.reset();
    MemberStanding standing;
    try {
        standing = memberStanding(core::session().db(), member);
    } catch (const db::Error& e) {
        m_member.clear();
        msgbox::error(e);
        return;
    }
    m_member = member;
    LabHyxy->setText(standing.level);
    m_amounts.arrears = standing.arrears;
    m_amounts.balance = standing.balance;
    LabHyjd->setText(shown(standing.points));
    // With no goods yet the receivable is the member's arrears.
    setTotal(Currency());
}

void FrmSpxs::showList(int mode, std::vector<QStringList>&& rows)
{
    FlexGrid* g = m_list->grid();
    m_listMode = mode;
    if (mode == 1) {
        g->setFormatString(kMemberListFormat);
        const int w[] = {1500, 1200, 1800, 3400};
        for (int c = 0; c < 4; ++c)
            g->setColWidth(c, w[c]);
    } else {
        g->setFormatString(kGoodsListFormat);
        const int w[] = {2500, 2200, 1400, 1100, 1200};
        for (int c = 0; c < 5; ++c)
            g->setColWidth(c, w[c]);
        if (m_line >= 1)
            MSFGrid->setText(m_line, 0, QString());
    }
    g->setData(std::move(rows));
    PinLsLb0();
    hideBox();
    if (mode == 1)
        Fram->move(MSFGrid->pos());
    else
        Fram->move(px(120), 0);
    Fram->show();
    Fram->raise();
    m_list->start();
}

void FrmSpxs::hideList()
{
    Fram->hide();
}

void FrmSpxs::listChosen(int row, bool byClick)
{
    FlexGrid* g = m_list->grid();
    QStringList cells;
    for (int c = 0; c < g->cols(); ++c)
        cells << g->text(row, c).trimmed();
    hideList();
    if (m_listMode == 1) {
        PinLsLb1();
        takeMember(cells);
        CboXfFs->setFocus();
        return;
    }
    // The goods list: the chosen item fills the line being entered.
    if (byClick)
        PinLsLb1();
    const Currency price = discountedPrice(amountOf(cells.value(4)), ratioOf(CboSpZj->currentText()));
    fillLine(cells.value(0), cells.value(1), cells.value(2), cells.value(3), shown(price));
}

// ---- Enabling ----

void FrmSpxs::PinLsLb0()
{
    for (QWidget* w : std::initializer_list<QWidget*>{CmdKhbm, TxtKhbm, TxtKhmc, CboXsBm, CboJbXm, CboXfFs, TxtXshm,
                                                      TxtXssj, TxtZfje, CmdDele, CmdSave, CmdPrin, CmdHwyd, CmdFind,
                                                      CmdLsqd, CmdQcls, CmdHylx})
        w->setEnabled(false);
}

void FrmSpxs::PinLsLb1()
{
    for (QWidget* w : std::initializer_list<QWidget*>{CmdKhbm, TxtKhbm, TxtKhmc, CboXsBm, CboJbXm, CboXfFs, TxtXshm,
                                                      TxtXssj, CmdDele, CmdSave, CmdPrin, CmdHwyd, CmdFind, CmdLsqd,
                                                      CmdQcls, CmdHylx})
        w->setEnabled(true);
    // A refund keeps the amount received closed.
    TxtZfje->setEnabled(!m_amounts.totals().receivable.isNegative());
}

void FrmSpxs::PinLsQd0()
{
    // A posted bill is shown as it was: nothing that would change it.
    for (QWidget* w : std::initializer_list<QWidget*>{CmdKhbm, TxtKhbm, TxtKhmc, CboXsBm, CboJbXm, CboXfFs, CboSpZj,
                                                      TxtXshm, TxtXssj, TxtZfje, CmdDele, CmdSave, CmdSpsr})
        w->setEnabled(false);
}

void FrmSpxs::PinLsQd1()
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w != Fram && !Fram->isAncestorOf(w))
            w->setEnabled(true);
}

// ---- Totals ----

Currency FrmSpxs::linesTotal() const
{
    std::vector<QString> amounts;
    for (int r = 1; r <= lines(); ++r)
        amounts.push_back(MSFGrid->text(r, 5));
    return billTotal(amounts);
}

void FrmSpxs::setTotal(Currency total)
{
    m_amounts.total = total;
    showAmounts();
}

void FrmSpxs::showAmounts()
{
    const SaleTotals t = m_amounts.totals();
    // A refund pays out: nothing is received.
    TxtZfje->setEnabled(!t.receivable.isNegative());
    if (t.receivable.isNegative() && !m_amounts.received.isZero()) {
        m_amounts.received = Currency();
        TxtZfje->setText(shown(Currency()));
    }
    if (!Currency::parse(TxtZfje->text()))
        TxtZfje->setText(shown(m_amounts.received));
    LabXshj->setText(shown(m_amounts.total));
    LabZhjy->setText(shown(m_amounts.balance));
    LabXyye->setText(shown(m_amounts.arrears));
    LabZhxy->setText(shown(t.balanceAfter));
    LabYsje->setText(shown(t.receivable));
    TxtYfyk->setText(shown(m_amounts.change()));
}

void FrmSpxs::TxtZfje_Change()
{
    const auto paid = Currency::parse(TxtZfje->text());
    if (!paid) {
        msgbox::info(QStringLiteral("购货支付金额输入错误"));
        TxtZfje->setText(shown(Currency()));
        TxtZfje->selectAll();
    }
    m_amounts.received = paid.value_or(Currency());
    TxtYfyk->setText(shown(m_amounts.change()));
}

bool FrmSpxs::TxtZfje_Enter()
{
    const auto paid = Currency::parse(TxtZfje->text());
    if (!paid) {
        msgbox::warning(QStringLiteral("收款金额输入错误"));
        focusSelect(TxtZfje);
        return false;
    }
    m_amounts.received = *paid;
    TxtZfje->setText(shown(*paid));
    TxtYfyk->setText(shown(m_amounts.change()));
    return true;
}

// ---- The bill lines ----

int FrmSpxs::lines() const
{
    return MSFGrid->rows() - 1;
}

void FrmSpxs::placeBox()
{
    MSFGrid->setRow(m_line);
    MSFGrid->setCol(m_col);
    QRect cell = MSFGrid->cellRect();
    cell.moveTopLeft(MSFGrid->mapTo(this, cell.topLeft()));
    if (m_col == 0) {
        const int button = std::min(cell.height(), 24);
        CmdSpsr->setGeometry(cell.right() - button + 1, cell.top(), button, cell.height());
        cell.setWidth(cell.width() - button);
        CmdSpsr->show();
        CmdSpsr->raise();
        TxtSrnr->setToolTip(kNameTip);
        TxtSrnr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        CmdSpsr->hide();
        TxtSrnr->setToolTip(QString());
        TxtSrnr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    TxtSrnr->setGeometry(cell);
    TxtSrnr->setText(MSFGrid->text(m_line, m_col).trimmed());
    TxtSrnr->show();
    TxtSrnr->raise();
    TxtSrnr->selectAll();
    TxtSrnr->setFocus();
}

void FrmSpxs::hideBox()
{
    TxtSrnr->hide();
    CmdSpsr->hide();
}

void FrmSpxs::startEntry()
{
    if (!CmdSave->isEnabled() || CboXsBm->currentText().isEmpty())
        return;
    PinLsLb0();
    if (lines() < 1)
        MSFGrid->setRows(2);
    m_line = 1;
    m_col = 0;
    placeBox();
}

void FrmSpxs::entryKey(int key)
{
    if (key == Qt::Key_Escape) {
        hideBox();
        if (m_backup && m_backup->line == m_line) {
            // A correction given up: the line as it was.
            for (int c = 0; c < int(m_backup->cells.size()); ++c)
                MSFGrid->setText(m_line, c, m_backup->cells[c]);
            m_codes[size_t(m_line)] = m_backup->code;
        } else if (m_line == lines()) {
            removeLastLine();  // the new line being typed
        }
        m_backup.reset();
        setTotal(linesTotal());
        focusSelect(TxtXssm);
        PinLsLb1();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString typed = TxtSrnr->text();
    if (typed.trimmed().isEmpty())
        return;
    if (m_col == 0) {
        FindSpNr(typed.trimmed());
    } else if (m_col == 3) {
        const auto quantity = Currency::parse(typed);
        if (!quantity) {
            msgbox::warning(QStringLiteral("商品数量输入错误"));
            focusSelect(TxtSrnr);
            return;
        }
        MSFGrid->setText(m_line, 3, shown(*quantity));
        m_col = 4;
        placeBox();
    } else if (m_col == 4) {
        const auto price = Currency::parse(typed);
        if (!price) {
            msgbox::warning(QStringLiteral("商品价格输入错误"));
            focusSelect(TxtSrnr);
            return;
        }
        MSFGrid->setText(m_line, 4, shown(*price));
        const Currency amount = lineAmount(amountOf(MSFGrid->text(m_line, 3)), amountOf(MSFGrid->text(m_line, 4)));
        MSFGrid->setText(m_line, 5, shown(amount));
        nextLine();
    }
}

void FrmSpxs::nextLine()
{
    // The total follows every completed line, the fiftieth too.
    setTotal(linesTotal());
    m_backup.reset();
    if (m_line < kBillLines) {
        ++m_line;
        m_col = 0;
        if (lines() < m_line)
            MSFGrid->setRows(m_line + 1);
        else
            keepLine(m_line);  // after a correction, the next line is one already there
        placeBox();
        return;
    }
    hideBox();
    PinLsLb1();
    focusSelect(TxtXssm);
}

void FrmSpxs::FindSpNr(const QString& typed)
{
    std::vector<db::GoodsHit> hits;
    if (!guardedWaiting([&] { hits = db::findGoods(core::session().db(), typed, db::GoodsForm::Sale); }))
        return;
    if (hits.empty()) {
        msgbox::warning(QStringLiteral("输入内容错误"));
        TxtSrnr->clear();
        TxtSrnr->setFocus();
        return;
    }
    if (hits.size() == 1) {
        const db::GoodsHit& h = hits.front();
        const Currency price = discountedPrice(h.price, ratioOf(CboSpZj->currentText()));
        fillLine(h.code, h.name, h.guige, h.unit, price.format(u"######0.00"));
        return;
    }
    std::vector<QStringList> rows;
    rows.reserve(hits.size());
    for (const db::GoodsHit& h : hits)
        rows.push_back({h.code, h.name, h.guige, h.unit, shown(h.price)});
    showList(2, std::move(rows));
}

void FrmSpxs::fillLine(const QString& code, const QString& name, const QString& guige, const QString& unit,
                       const QString& price)
{
    if (m_line < 1 || m_line > kBillLines)
        return;
    m_codes[size_t(m_line)] = code.trimmed();
    MSFGrid->setText(m_line, 0, name.trimmed());
    MSFGrid->setText(m_line, 1, guige.trimmed());
    MSFGrid->setText(m_line, 2, unit.trimmed());
    MSFGrid->setText(m_line, 4, price);
    m_col = 3;
    CmdSpsr->hide();
    placeBox();
}

void FrmSpxs::CmdSpsr_Click()
{
    TxtSrnr->clear();
    std::vector<QStringList> rows;
    if (!guardedWaiting([&] { rows = goodsListRows(core::session().db()); })) {
        CmdExit->setFocus();
        return;
    }
    if (rows.empty()) {
        msgbox::info(QStringLiteral("商品资料尚未登录，会员消费登录不能使用"));
        CmdExit->setFocus();
        return;
    }
    showList(2, std::move(rows));
}

void FrmSpxs::keepLine(int line)
{
    if (line < 1 || line > lines() || line > kBillLines || m_codes[size_t(line)].isEmpty())
        return;
    LineBackup backup;
    backup.line = line;
    for (int c = 0; c < MSFGrid->cols(); ++c)
        backup.cells << MSFGrid->text(line, c);
    backup.code = m_codes[size_t(line)];
    m_backup = std::move(backup);
}

void FrmSpxs::MSFGrid_Click(int row, int col)
{
    TxtSrnr->clear();
    hideBox();
    if (row < 1 || row > lines() || col < 0 || col >= MSFGrid->cols())
        return;
    PinLsLb0();
    if (row >= 2 && MSFGrid->text(row - 1, 0).trimmed().isEmpty()) {
        m_line = row - 1;
        m_col = 0;
        MSFGrid->setText(m_line, 0, QString());
        placeBox();
        return;
    }
    if (col == 0) {
        const bool above = row == 1 || (Currency::parse(MSFGrid->text(row - 1, 3)) &&
                                        Currency::parse(MSFGrid->text(row - 1, 4)));
        if (above) {
            m_line = row;
            m_col = 0;
            keepLine(row);
            placeBox();
        }
    } else if (col == 3 || col == 4) {
        if (!MSFGrid->text(row, 0).trimmed().isEmpty()) {
            m_line = row;
            m_col = col;
            keepLine(row);
            placeBox();
        }
    }
}

void FrmSpxs::removeLastLine()
{
    const int last = lines();
    if (last < 1)
        return;
    if (last <= kBillLines)
        m_codes[size_t(last)].clear();
    MSFGrid->setRows(last);
    m_line = std::min(m_line, last - 1);
}

void FrmSpxs::CmdDele_Click()
{
    hideBox();
    if (lines() <= 1)
        return;
    removeLastLine();
    setTotal(linesTotal());
}

void FrmSpxs::SpJgXg()
{
    if (lines() < 1 || !MSFGrid->isEnabled())
        return;
    const std::optional<Currency> ratio = ratioOf(CboSpZj->currentText());
    try {
        db::Database& d = core::session().db();
        for (int r = 1; r <= lines() && r <= kBillLines; ++r) {
            if (MSFGrid->text(r, 0).trimmed().isEmpty())
                break;
            const Currency price = discountedPrice(goodsPrice(d, m_codes[size_t(r)]), ratio);
            MSFGrid->setText(r, 4, shown(price));
            // A line still waiting for its quantity gets its amount then.
            if (const auto quantity = Currency::parse(MSFGrid->text(r, 3)))
                MSFGrid->setText(r, 5, lineAmount(*quantity, price).format(money::kGrouped));
        }
    } catch (const db::Error&) {
        msgbox::info(QStringLiteral("商品销售表单中内容有错误"));
    }
    setTotal(linesTotal());
}

// ---- Looking up a posted bill ----

void FrmSpxs::CmdLsqd_Click()
{
    hideBox();
    if (CboXsBm->currentText().isEmpty()) {
        msgbox::warning(QStringLiteral("选择输入要查询的部门"));
        CboXsBm->setFocus();
        return;
    }
    const QString number = TxtXshm->text().trimmed();
    if (number.isEmpty()) {
        msgbox::warning(QStringLiteral("输入要查询的销售销售单据号码"));
        TxtXshm->setFocus();
        return;
    }
    PostedBill bill;
    BillLookup found = BillLookup::NoBill;
    QString memberName, phone, address, employee, methodName;
    MemberStanding standing;
    const bool read = guarded([&] {
        db::Database& d = core::session().db();
        const QString dept = masterdata::departmentCode(d, CboXsBm->currentText()).value_or(QString());
        found = findPostedBill(d, number, dept, bill);
        if (found != BillLookup::Found)
            return;
        auto st = d.prepare(QStringLiteral("SELECT 姓名, 电话, 地址 FROM 会员资料 WHERE 编码 = ?"));
        st.bind(1, bill.member);
        if (st.step()) {
            memberName = st.text(0).trimmed();
            phone = st.text(1).trimmed();
            address = st.text(2).trimmed();
        }
        employee = d.scalar<QString>(QStringLiteral("SELECT 姓名 FROM 员工资料 WHERE 编码 = ?"), bill.employee);
        methodName = db::lookup::FindZjName(d, bill.method);
        standing = memberStanding(d, bill.member);
    });
    if (!read)
        return;
    if (found == BillLookup::NoBill) {
        msgbox::info(QStringLiteral("没有要查询销售内容"));
        return;
    }
    if (found == BillLookup::NoLines) {
        msgbox::info(QStringLiteral("没有要查询销售内容明细"));
        return;
    }

    m_quiet = true;
    TxtXssm->setText(bill.remark.trimmed());
    setPickerDate(TxtXssj, bill.date);
    TxtKhbm->setText(bill.member.trimmed());
    setComboText(CboXfFs, methodName.trimmed());
    setComboText(CboSpZj, bill.ratio.trimmed());
    TxtKhmc->setText(memberName);
    TxtLxdh->setText(phone);
    TxtLxdz->setText(address);
    setComboText(CboJbXm, employee.trimmed());
    std::vector<QStringList> rows;
    for (size_t i = 0; i < bill.lines.size(); ++i) {
        const PostedLine& l = bill.lines[i];
        rows.push_back({l.name.trimmed(), l.guige.trimmed(), l.unit.trimmed(), shown(l.quantity), shown(l.price),
                        shown(l.amount)});
        if (i + 1 <= size_t(kBillLines))
            m_codes[i + 1] = l.goods;
    }
    MSFGrid->setData(std::move(rows));
    m_quiet = false;

    // The stored bill as it was posted: its amounts as stored, nothing
    // computed again; the member's level and points as he stands now.
    m_member = bill.member.trimmed();
    m_amounts = {bill.balanceBefore, bill.arrearsBefore, bill.total, bill.received};
    m_backup.reset();
    LabHyxy->setText(standing.level);
    LabHyjd->setText(shown(standing.points));
    LabXshj->setText(shown(bill.total));
    LabZhjy->setText(shown(bill.balanceBefore));
    LabZhxy->setText(shown(bill.balanceAfter));
    LabXyye->setText(shown(bill.arrearsBefore));
    LabYsje->setText(shown(bill.receivable));
    TxtZfje->setText(shown(bill.received));
    TxtYfyk->setText(shown(saleChange(bill.receivable, bill.received)));
    m_posted = std::move(bill);

    MSFGrid->setEnabled(false);
    PinLsQd0();
}

// ---- The other windows ----

QString FrmSpxs::chosenMember(const QString& refusal)
{
    const QString member = TxtKhbm->text().trimmed();
    if (member.size() < 5) {
        msgbox::info(refusal);
        CmdKhbm->setFocus();
        return QString();
    }
    return member;
}

void FrmSpxs::openForMember(const QString& window, const char* nameField, const char* codeField)
{
    const QString member = chosenMember(window == u"FrmHwyd" ? QStringLiteral("请选择要预订商品的会员")
                                                               : QStringLiteral("请选择要登录编辑内容的会员"));
    if (member.isEmpty())
        return;
    const QString name = TxtKhmc->text().trimmed();
    host().open(window, this, [=](QWidget* w) {
        core::session().ReturnTo = QStringLiteral("Hylx");
        // The member's name and code go where that window shows them.
        for (auto [field, text] : {std::pair{nameField, name}, std::pair{codeField, member}}) {
            QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(field));
            if (auto* l = qobject_cast<QLabel*>(c))
                l->setText(text);
            else if (c)
                setControlText(c, text);
        }
    });
}

void FrmSpxs::CmdFind_Click()
{
    const QString member = chosenMember(QStringLiteral("会员不能少于5位字符"));
    if (member.isEmpty())
        return;
    bool recent = false;
    if (!guarded([&] { recent = hasRecentSales(core::session().db(), member, core::clock::today()); }))
        return;
    if (!recent) {
        msgbox::info(QStringLiteral("没有此会员近三个月的消费情况"));
        CmdFind->setFocus();
        return;
    }
    WaitCursor wait;
    host().open(QStringLiteral("FrmHyxf"), this, [member](QWidget* w) { w->setProperty("XsHybm", member); });
}

void FrmSpxs::CmdHwyd_Click()
{
    openForMember(QStringLiteral("FrmHwyd"), "TxtHyxm", "TxtKhbm");
}

void FrmSpxs::CmdHylx_Click()
{
    openForMember(QStringLiteral("FrmHylx"), "TxtHymc", "LabHybm");
}

void FrmSpxs::CmdQcls_Click()
{
    Qpcls();
    TxtKhbm->setFocus();
}

void FrmSpxs::CmdExit_Click()
{
    host().close(this);
}

// ---- Checking and posting ----

bool FrmSpxs::SrNrJy()
{
    // Only the lines before the first line without goods count.
    for (int r = 1; r <= lines(); ++r) {
        if (MSFGrid->text(r, 0).trimmed().isEmpty()) {
            for (int k = r; k <= std::min(lines(), kBillLines); ++k)
                m_codes[size_t(k)].clear();
            MSFGrid->setRows(r);
            break;
        }
    }
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtXshm, TxtXssm, TxtZfje})
        e->setText(e->text().trimmed());

    SaleEntry entry;
    entry.member = TxtKhbm->text();
    entry.department = CboXsBm->currentText();
    entry.bill = TxtXshm->text();
    entry.employee = CboJbXm->currentText();
    entry.received = TxtZfje->text();
    entry.change = TxtYfyk->text();
    entry.receivable = m_amounts.totals().receivable;
    for (int r = 1; r <= lines(); ++r)
        entry.lines.push_back({MSFGrid->text(r, 0), MSFGrid->text(r, 3), MSFGrid->text(r, 4), MSFGrid->text(r, 5)});
    if (const auto failure = checkSale(entry)) {
        msgbox::show({failure->warning ? msgbox::Icon::Warning : msgbox::Icon::Information, msgbox::Buttons::Ok,
                      failure->message, {}});
        switch (failure->field) {
        case SaleField::Member: CmdKhbm->setFocus(); break;
        case SaleField::Department: CboXsBm->setFocus(); break;
        case SaleField::Bill: focusSelect(TxtXshm, failure->select); break;
        case SaleField::Employee: CboJbXm->setFocus(); break;
        case SaleField::Received: focusSelect(TxtZfje); break;
        case SaleField::Lines: break;
        }
        return false;
    }

    setTotal(linesTotal());

    const int n = lines();
    if (n < 1 || m_codes[size_t(std::min(n, kBillLines))].isEmpty()) {
        msgbox::warning(QStringLiteral("商品错误，重新输入"));
        if (n >= 1)
            removeLastLine();
        return false;
    }
    for (int r = 1; r <= n; ++r) {
        if (m_codes[size_t(r)].isEmpty()) {
            msgbox::warning(QStringLiteral("商品编码发生错误,请与开发商联系."));
            break;
        }
    }
    return true;
}

void FrmSpxs::CmdSave_Click()
{
    hideBox();
    // A code typed over the chosen member's, without Enter: the totals and
    // the credit are the loaded member's, so the code is looked up as Enter
    // would, and the sale waits for the operator.
    const QString typed = TxtKhbm->text().trimmed();
    if (!typed.isEmpty() && typed != m_member) {
        FindHyQk();
        return;
    }
    if (!SrNrJy())
        return;
    if (pickerDate(TxtXssj) != core::clock::today()) {
        msgbox::info(QStringLiteral("商品销时输入错误，系统自动进行更正"));
        setPickerDate(TxtXssj, core::clock::today());
    }
    QString remark = TxtXssm->text();
    if (remark.isEmpty()) {
        if (msgbox::okCancel(QStringLiteral("商品销售说明没有输入，输入吗？"))) {
            TxtXssm->setFocus();
            return;
        }
        remark = QStringLiteral(" ");
    }

    const Currency paid = m_amounts.received;
    const Currency receivable = m_amounts.totals().receivable;
    if (paid < receivable) {
        const QString level = creditLevel(LabHyxy->text());
        LabHyxy->setText(level);
        const Currency limit = level == u"A" ? m_limitA : level == u"B" ? m_limitB : m_limitC;
        if (!creditAllows(receivable, paid, limit)) {
            msgbox::warning(QStringLiteral("该客户的信用消费额度已经超过，此笔业务不能保存打印！"));
            focusSelect(TxtZfje);
            return;
        }
        if (m_amounts.total > Currency() &&
            !msgbox::question(QStringLiteral("用户支付金额少于应收金额，所欠款项如不更正将自动转入客户帐户的消费支出中，确认吗？"))) {
            focusSelect(TxtZfje);
            return;
        }
    }
    if (!msgbox::question(QStringLiteral("确认要保存的内容准确吗")))
        return;
    postAndPrint(remark);
}

bool FrmSpxs::postAndPrint(const QString& remark)
{
    db::Database& d = core::session().db();
    Sale sale;
    try {
        QString deptName = CboXsBm->currentText();
        sale.department = masterdata::departmentCode(d, deptName).value_or(QString());
        sale.bill = TxtXshm->text().trimmed();
        if (billExists(d, sale.bill, sale.department)) {
            msgbox::info(QStringLiteral("商品销单重复，重新输入"));
            focusSelect(TxtXshm);
            return false;
        }
    } catch (const db::Error& e) {
        msgbox::error(e, msgbox::ErrorVariant::Warning);
        return false;
    }
    sale.followUp = msgbox::question(QStringLiteral("需要登录此用户回访联系吗？回访时间设定为3天"));

    QString employee = CboJbXm->currentText();
    sale.employee = FindYgCode(employee);
    sale.method = FindZjCode(CboXfFs->currentText());
    // An employee deleted since the list was filled: the lookup has said
    // so; the sale waits for another choice.
    if (sale.employee.isEmpty()) {
        CboJbXm->setFocus();
        return false;
    }
    sale.remark = remark;
    sale.ratio = CboSpZj->currentText().trimmed();
    sale.member = m_member;
    sale.date = pickerDate(TxtXssj);
    setSaleAmounts(sale, m_amounts);
    for (int r = 1; r <= lines() && r <= kBillLines; ++r)
        sale.lines.push_back({m_codes[size_t(r)], amountOf(MSFGrid->text(r, 3)), amountOf(MSFGrid->text(r, 4)),
                              amountOf(MSFGrid->text(r, 5))});

    {
        WaitCursor wait;
        try {
            const PostOutcome outcome = postSale(d, sale);
            if (outcome == PostOutcome::DuplicateBill) {
                wait.release();
                msgbox::info(QStringLiteral("商品销单重复，重新输入"));
                focusSelect(TxtXshm);
                return false;
            }
            if (outcome == PostOutcome::NoSuchMember) {
                // Deleted in another window since he was chosen.
                wait.release();
                msgbox::warning(QStringLiteral("输入内容错误"));
                TxtKhbm->setFocus();
                return false;
            }
        } catch (const db::Error& e) {
            // Nothing of the sale was written: the window keeps it to try again.
            wait.release();
            msgbox::error(e, msgbox::ErrorVariant::Warning);
            CmdPrin->setEnabled(true);
            return false;
        }
    }

    const int width = billWidth();
    if (width == 0)
        return true;
    if (msgbox::show({msgbox::Icon::Information, msgbox::Buttons::YesNo, QStringLiteral("打印消费清单？"), {}}) ==
        msgbox::Answer::Yes) {
        CmdPrin->setEnabled(false);
        PrintBill(width);
        CmdPrin->setEnabled(true);
    }
    Qpcls();
    TxtKhbm->setFocus();
    return true;
}

int FrmSpxs::billWidth()
{
    std::optional<masterdata::Parameters> params;
    if (!guardedWaiting([&] { params = masterdata::readParameters(core::session().db()); },
                        msgbox::ErrorVariant::Warning)) {
        CmdPrin->setEnabled(true);
        return 0;
    }
    if (!params) {
        msgbox::warning(QStringLiteral("打印设置异常，不能打印"));
        return 0;
    }
    if (params->billWidth != 58 && params->billWidth != 100) {
        msgbox::warning(QStringLiteral("打印设置被异常改动，不能打印"));
        return 0;
    }
    return params->billWidth;
}

PrintedBill FrmSpxs::printedBill() const
{
    if (m_posted)
        return storedBill();
    PrintedBill b;
    b.memberCode = TxtKhbm->text().trimmed();
    b.memberName = TxtKhmc->text().trimmed();
    b.memberPhone = TxtLxdh->text().trimmed();
    b.memberAddress = TxtLxdz->text().trimmed();
    b.saleDate = pickerDate(TxtXssj).toString(kDateFormat);
    b.billNumber = TxtXshm->text().trimmed();
    b.shopName = LabXdmc->text();
    b.shopAddress = LabJydz->text();
    b.shopPhone = LabLxdh->text();
    b.employeeName = CboJbXm->currentText();
    for (int r = 1; r <= lines(); ++r)
        b.lines.push_back({MSFGrid->text(r, 0), MSFGrid->text(r, 1), MSFGrid->text(r, 2),
                           amountOf(MSFGrid->text(r, 3)), amountOf(MSFGrid->text(r, 4)),
                           amountOf(MSFGrid->text(r, 5))});
    b.remark = TxtXssm->text().trimmed();
    b.total = m_amounts.total;
    b.received = m_amounts.received;
    b.change = m_amounts.change();
    return b;
}

PrintedBill FrmSpxs::storedBill() const
{
    const PostedBill& p = *m_posted;
    PrintedBill b;
    b.memberCode = p.member.trimmed();
    b.memberName = TxtKhmc->text().trimmed();
    b.memberPhone = TxtLxdh->text().trimmed();
    b.memberAddress = TxtLxdz->text().trimmed();
    b.saleDate = p.date.toString(kDateFormat);
    b.billNumber = TxtXshm->text().trimmed();
    b.shopName = LabXdmc->text();
    b.shopAddress = LabJydz->text();
    b.shopPhone = LabLxdh->text();
    b.employeeName = CboJbXm->currentText();
    for (const PostedLine& l : p.lines)
        b.lines.push_back({l.name.trimmed(), l.guige.trimmed(), l.unit.trimmed(), l.quantity, l.price, l.amount});
    b.remark = p.remark.trimmed();
    b.total = p.total;
    b.received = p.received;
    b.change = saleChange(p.receivable, p.received);
    return b;
}

void FrmSpxs::PrintBill(int paperWidth)
{
    const PrintedBill bill = printedBill();
    if (paperWidth == 100)
        printDocument({bill.billNumber, kFullBillPage}, [&bill](PrintSurface& s) { PrintXsQd(s, bill); });
    else
        printDocument({bill.billNumber, kShortBillPaper}, [&bill](PrintSurface& s) { PrintXsQd2(s, bill); });
}

void FrmSpxs::CmdPrin_Click()
{
    bool posted = false;
    if (!guarded(
            [&] {
                db::Database& d = core::session().db();
                const QString dept = masterdata::departmentCode(d, CboXsBm->currentText()).value_or(QString());
                posted = d.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 商品销售 WHERE 地址 = ? AND 销单 = ?)"),
                                       dept, TxtXshm->text().trimmed()) != 0;
            },
            msgbox::ErrorVariant::Warning)) {
        CmdPrin->setEnabled(true);
        return;
    }
    if (!posted) {
        msgbox::info(QStringLiteral("用户消费的商品内容尚保存，不能打印"));
        return;
    }
    hideBox();
    // A bill brought back prints as stored; the window's own sale is checked first.
    if (!m_posted && !SrNrJy())
        return;
    const int width = billWidth();
    if (width == 0)
        return;
    CmdPrin->setEnabled(false);
    PrintBill(width);
    CmdPrin->setEnabled(true);
    Qpcls();
    TxtKhbm->setFocus();
}

// ---- Keys ----

bool FrmSpxs::onEnter(QWidget* control)
{
    if (control == TxtKhbm) {
        FindHyQk();
    } else if (control == CboXfFs) {
        FindSpzj();
        SpJgXg();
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
        return false;
    }
    return true;
}

bool FrmSpxs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtSrnr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            entryKey(key);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn && watched != TxtSrnr && watched != CboXfFs && watched != TxtZfje) {
        hideBox();
    } else if (event->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(watched)) {
        hideBox();
    } else if (event->type() == QEvent::FocusOut && watched == CboXfFs) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            FindSpzj();
    } else if (event->type() == QEvent::FocusOut && watched == TxtZfje) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && TxtZfje->isEnabled() &&
            Currency::parse(TxtZfje->text()))
            TxtZfje_Enter();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace sales
