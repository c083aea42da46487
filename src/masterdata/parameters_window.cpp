/*
 * Builds the parameters window, loads the stored settings into its controls, moves the focus on
 * Enter, and on 保存退出 validates, saves and may recompute the points. Qpcls first sets every control
 * to its default and then lays the stored values over them; fromControls turns the controls back
 * into a Parameters for saveParameters. The event filter on each input handles Enter. An amount
 * box goes through amountEnter, which checks and reformats its text before moving on; any other
 * control just passes the focus along a fixed chain. The hidden 限额 box is set to 20 before any
 * save, so maxDiscount is always saved as 0.2.
 */
#include "masterdata/parameters_window.h"

#include "core/session.h"
#include "db/lookups.h"
#include "ui/lookups.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/window_host.h"
#include "ui/wait_cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using namespace ui;

namespace {

// Loaded amounts and accepted entries both pass through this one format, so they look the same.
QString shown(Currency value)
{
    return value.format(money::kGroupedShort);
}

// Offers the items "1" through last, with the first one chosen; last 30 gives 30 items.
void fillDays(QComboBox* c, int last)
{
    c->clear();
    for (int i = 1; i <= last; ++i)
        c->addItem(QString::number(i));
    c->setCurrentIndex(0);
}

// A stored value the list does not offer leaves the list as it was.
void showValue(QComboBox* c, int value)
{
    const int i = c->findText(QString::number(value));
    if (i >= 0)
        c->setCurrentIndex(i);
}

}  // namespace

FrmHwds::FrmHwds(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHwds"));
    setWindowTitle(QString());
    setFixedSize(ui::px(6435), ui::px(5325));

    // Each amount box is frameless, centred and white, takes no negative number, and gets this
    // window's event filter so Enter reaches amountEnter.
    auto amount = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, Qt::white);
        e->setPalette(p);
        e->installEventFilter(this);
        // Every parameter refuses a negative amount.
        ui::numberBox(e, ui::Sign::NotNegative);
        return e;
    };
    TxtHwxs = amount("TxtHwxs");
    TxtHwzj = amount("TxtHwzj");
    TxtZjxe = amount("TxtZjxe");
    // The hidden box still exists, so fromControls can read it and CmdExit_Click can set it.
    TxtZjxe->hide();
    TxtAkje = amount("TxtAkje");
    TxtBkje = amount("TxtBkje");
    TxtCkje = amount("TxtCkje");

    auto label = [this](const QString& text) { return new QLabel(text, this); };

    auto* points = new QGroupBox(QStringLiteral("商品点数设定"), this);
    auto* pointsLayout = new QGridLayout(points);
    pointsLayout->addWidget(label(QStringLiteral("销售额每提高")), 0, 0);
    pointsLayout->addWidget(TxtHwxs, 0, 1);
    pointsLayout->addWidget(label(QStringLiteral("元")), 0, 2);
    pointsLayout->addWidget(label(QStringLiteral("用户的消费积点增加 1 点")), 1, 0, 1, 3);

    auto* discount = new QGroupBox(QStringLiteral("商品折价设定"), this);
    auto* discountLayout = new QGridLayout(discount);
    discountLayout->addWidget(label(QStringLiteral("用户积点每提高")), 0, 0);
    discountLayout->addWidget(TxtHwzj, 0, 1);
    discountLayout->addWidget(label(QStringLiteral("商品销售价格折价 1 %")), 1, 0, 1, 2);
    // 限额 is fixed; its box stays hidden together with its labels.
    auto* limitLabel = label(QStringLiteral("折价最大限额"));
    auto* limitUnit = label(QStringLiteral("%"));
    limitLabel->hide();
    limitUnit->hide();
    discountLayout->addWidget(limitLabel, 2, 0);
    discountLayout->addWidget(TxtZjxe, 2, 1);
    discountLayout->addWidget(limitUnit, 2, 2);

    auto* basis = new QGroupBox(QStringLiteral("会员点数计算依据"), this);
    OptSpjs = new QRadioButton(QStringLiteral("按商品计算"), basis);
    OptSpjs->setObjectName(QStringLiteral("OptSpjs"));
    OptXfje = new QRadioButton(QStringLiteral("按消费金额计算"), basis);
    OptXfje->setObjectName(QStringLiteral("OptXfje"));
    // Checked by default to match byGoods = 0 in Parameters.
    OptXfje->setChecked(true);
    auto* basisLayout = new QVBoxLayout(basis);
    basisLayout->addWidget(OptSpjs);
    basisLayout->addWidget(OptXfje);

    auto* credit = new QGroupBox(QStringLiteral("信用消费限额设定"), this);
    auto* creditLayout = new QGridLayout(credit);
    QFont letterFont = font();
    letterFont.setBold(true);
    letterFont.setPointSizeF(14.25);
    int row = 0;
    // Builds one row each for levels A, B and C: a bold red letter, the 赊款限额 label, and that
    // level's box.
    for (const auto& [letter, edit] : {std::pair{"A", TxtAkje}, std::pair{"B", TxtBkje}, std::pair{"C", TxtCkje}}) {
        auto* l = label(QString::fromLatin1(letter));
        l->setFont(letterFont);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
        creditLayout->addWidget(l, row, 0);
        creditLayout->addWidget(label(QStringLiteral("赊款限额")), row, 1);
        creditLayout->addWidget(edit, row, 2);
        ++row;
    }

    ChkSpzj = new QCheckBox(QStringLiteral("销售时自由选择商品折价比例"), this);
    ChkSpzj->setObjectName(QStringLiteral("ChkSpzj"));
    // Checked by default to match freeRatio = 1 in Parameters.
    ChkSpzj->setChecked(true);
    auto list = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    CboYhlx = list("CboYhlx");
    CboYhyd = list("CboYhyd");
    CboPjkd = list("CboPjkd");
    CboYhsr = list("CboYhsr");
    CmdExit = new QPushButton(QStringLiteral("保存退出"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    ui::enterPresses(CmdExit);
    connect(CmdExit, &QPushButton::clicked, this, &FrmHwds::CmdExit_Click);

    auto* others = new QGridLayout;
    others->addWidget(ChkSpzj, 0, 0, 1, 3);
    others->addWidget(label(QStringLiteral("用户联系提醒时间")), 1, 0);
    others->addWidget(CboYhlx, 1, 1);
    others->addWidget(label(QStringLiteral("天")), 1, 2);
    others->addWidget(label(QStringLiteral("用户预订商品提醒时间")), 2, 0);
    others->addWidget(CboYhyd, 2, 1);
    others->addWidget(label(QStringLiteral("天")), 2, 2);
    others->addWidget(label(QStringLiteral("单据宽度")), 3, 0);
    others->addWidget(CboPjkd, 3, 1);
    others->addWidget(label(QStringLiteral("mm")), 3, 2);
    others->addWidget(label(QStringLiteral("生日提醒时间")), 4, 0);
    others->addWidget(CboYhsr, 4, 1);
    others->addWidget(label(QStringLiteral("天")), 4, 2);
    others->addWidget(CmdExit, 5, 0, 1, 3);

    auto* layout = new QGridLayout(this);
    layout->addWidget(points, 0, 0);
    layout->addWidget(discount, 0, 1);
    layout->addWidget(basis, 1, 0);
    layout->addWidget(credit, 1, 1);
    layout->addLayout(others, 2, 0, 1, 2);

    // These controls get the filter too, so Enter moves the focus through the chain in
    // eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{OptSpjs, OptXfje, ChkSpzj, CboYhlx, CboYhyd, CboPjkd, CboYhsr})
        w->installEventFilter(this);

    // Load
    Qpcls();
}

void FrmHwds::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is placed only on its first show; showing it again does not move it back.
    if (m_placed)
        return;
    m_placed = true;
    // Centres the window horizontally in the free area at the top. A child wider than the area is
    // clamped to x 0; a free width of 800 and a child of 600 give x 100.
    ui::placeChildBy(this, [](QSize free, QSize child) { return QPoint(qMax(0, (free.width() - child.width()) / 2), 0); });
}

void FrmHwds::Qpcls()
{
    // The defaults come first, so a failed read or an empty table still leaves a complete form on
    // screen.
    for (QLineEdit* e : {TxtHwxs, TxtHwzj, TxtZjxe, TxtAkje, TxtBkje, TxtCkje})
        e->setText(QStringLiteral("0.00"));
    fillDays(CboYhyd, 90);
    fillDays(CboYhlx, 90);
    fillDays(CboYhsr, 30);
    CboPjkd->clear();
    CboPjkd->addItems({QStringLiteral("58"), QStringLiteral("100")});
    CboPjkd->setCurrentIndex(0);

    std::optional<Parameters> p;
    // When guarded returns false or no row exists, the defaults just set stay in place.
    if (!guarded([&] { p = readParameters(core::session().db()); }) || !p)
        return;
    showValue(CboYhlx, p->contactDays);
    showValue(CboYhyd, p->preorderDays);
    showValue(CboYhsr, p->birthdayDays);
    TxtAkje->setText(shown(p->limitA));
    TxtBkje->setText(shown(p->limitB));
    TxtCkje->setText(shown(p->limitC));
    TxtHwxs->setText(shown(p->amountPerPoint));
    TxtHwzj->setText(shown(p->pointsPerPercent));
    // Stored as a fraction and shown as a percent: 0.2 shows as 20.
    TxtZjxe->setText(shown(p->maxDiscount * 100));
    (p->byGoods == 1 ? OptSpjs : OptXfje)->setChecked(true);
    showValue(CboPjkd, p->billWidth);
    // Any nonzero value checks the box.
    ChkSpzj->setChecked(p->freeRatio != 0);
}

QLineEdit* FrmHwds::box(ParamBox b) const
{
    switch (b) {
    case ParamBox::Hwxs: return TxtHwxs;
    case ParamBox::Hwzj: return TxtHwzj;
    case ParamBox::Akje: return TxtAkje;
    case ParamBox::Bkje: return TxtBkje;
    case ParamBox::Ckje: return TxtCkje;
    }
    // No enum value reaches this line; it only covers a value outside the enum.
    return TxtHwxs;
}

// The text is selected and focused so the operator can type over it at once.
void FrmHwds::refuse(QLineEdit* e, const QString& message)
{
    ui::msgbox::warning(message);
    e->selectAll();
    e->setFocus();
}

void FrmHwds::amountEnter(ParamBox b)
{
    QLineEdit* e = box(b);
    // Only Hwxs ignores Enter while empty: no warning is shown and the focus stays put.
    if (b == ParamBox::Hwxs && e->text().trimmed().isEmpty())
        return;
    if (auto message = enterMessage(b, e->text())) {
        refuse(e, *message);
        return;
    }
    // enterMessage has already accepted the text, so money::typed succeeds here and the box is
    // rewritten in the window's format.
    e->setText(shown(*money::typed(e->text())));
    QWidget* next = nullptr;
    switch (b) {
    case ParamBox::Hwxs: next = TxtHwzj; break;
    case ParamBox::Hwzj: next = TxtAkje; break;
    case ParamBox::Akje: next = TxtBkje; break;
    case ParamBox::Bkje: next = TxtCkje; break;
    // The last credit box hands the focus on to the chain of non-amount controls.
    case ParamBox::Ckje: next = OptSpjs; break;
    }
    next->setFocus();
}

Parameters FrmHwds::fromControls() const
{
    Parameters p;
    // The combo items are all numeric, so toInt reads the chosen number.
    p.contactDays = CboYhlx->currentText().toInt();
    p.preorderDays = CboYhyd->currentText().toInt();
    p.birthdayDays = CboYhsr->currentText().toInt();
    p.limitA = money::typed(TxtAkje->text()).value_or(Currency());
    p.limitB = money::typed(TxtBkje->text()).value_or(Currency());
    p.limitC = money::typed(TxtCkje->text()).value_or(Currency());
    p.amountPerPoint = money::typed(TxtHwxs->text()).value_or(Currency());
    p.pointsPerPercent = money::typed(TxtHwzj->text()).value_or(Currency());
    // Turns the hidden percent back into a fraction: 20 becomes 0.2. An unreadable text becomes 0.
    p.maxDiscount = money::typed(TxtZjxe->text()).value_or(Currency()) / Currency::fromInt(100);
    p.byGoods = OptSpjs->isChecked() ? 1 : 0;
    p.billWidth = CboPjkd->currentText().toInt();
    p.freeRatio = ChkSpzj->isChecked() ? 1 : 0;
    return p;
}

void FrmHwds::CmdExit_Click()
{
    // Checks the amount boxes in saveCheck's order and keeps only the first failure.
    const auto failure = saveCheck({TxtHwxs->text(), TxtHwzj->text(), TxtAkje->text(), TxtBkje->text(), TxtCkje->text()});
    // The largest discount is not the operator's to choose.
    if (!failure || (failure->box != ParamBox::Hwxs && failure->box != ParamBox::Hwzj))
        TxtZjxe->setText(QStringLiteral("20"));
    // If Hwxs or Hwzj is refused, the hidden box keeps its text. After any other refusal, or none,
    // it already reads 20. A refusal returns before saving, so the window stays open.
    if (failure) {
        refuse(box(failure->box), failure->message);
        return;
    }

    // When the save fails, the window stays open and no recompute is offered.
    if (!guarded([&] { saveParameters(core::session().db(), fromControls()); }))
        return;
    // Without members there are no points to recompute, and the question
    // would only puzzle whoever is setting up a new shop.
    bool members = true;
    // If the lookup throws inside guarded, members stays true and the question is still asked.
    guarded([&] { members = !db::lookup::checkMessage(core::session().db(), db::lookup::Check::Hyzl); });
    if (members && ui::msgbox::question(QStringLiteral("是否根据会员历史消费情况，重新计算会员的点数？")))
        HydSjs();

    // This is the only way the window closes: after a successful save, and after the recompute if
    // one was chosen.
    ui::host().close(this);
}

void FrmHwds::HydSjs()
{
    // The parameters are saved already; a failure leaves only the points
    // as they were.
    if (!ui::aloneOrAgreed(QStringLiteral("重新计算会员点数")))
        return;
    guarded(
        [&] {
            ui::WaitCursor wait;
            // Uses the basis and the amount per point from the controls, the same values
            // saveParameters has just written.
            masterdata::HydSjs(core::session().db(), OptSpjs->isChecked(),
                               Currency::parse(TxtHwxs->text()).value_or(Currency()));
        },
        msgbox::ErrorVariant::Warning);
}

bool FrmHwds::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter key presses are handled here; every other event goes to the base class.
    if (event->type() != QEvent::KeyPress || !ui::isEnter(static_cast<QKeyEvent*>(event)))
        return QWidget::eventFilter(watched, event);
    const std::pair<QObject*, ParamBox> amounts[] = {{TxtHwxs, ParamBox::Hwxs},
                                                     {TxtHwzj, ParamBox::Hwzj},
                                                     {TxtAkje, ParamBox::Akje},
                                                     {TxtBkje, ParamBox::Bkje},
                                                     {TxtCkje, ParamBox::Ckje}};
    for (const auto& [control, b] : amounts) {
        if (watched == control) {
            amountEnter(b);
            // Returning true consumes the Enter, so the box does not act on it a second time.
            return true;
        }
    }
    // The chain runs from the basis buttons through the check box and the four lists, ending at
    // 保存退出.
    const std::pair<QObject*, QWidget*> chain[] = {{OptSpjs, OptXfje}, {OptXfje, ChkSpzj}, {ChkSpzj, CboYhlx},
                                                   {CboYhlx, CboYhyd}, {CboYhyd, CboPjkd}, {CboPjkd, CboYhsr},
                                                   {CboYhsr, CmdExit}};
    for (const auto& [control, next] : chain) {
        if (watched == control) {
            next->setFocus();
            return true;
        }
    }
    // The watched object is in neither list.
    return QWidget::eventFilter(watched, event);
}

}  // namespace masterdata
