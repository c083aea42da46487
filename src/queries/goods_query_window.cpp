/*
 * A goods search window built on ui::QueryWindow. setup() describes the grid, the sorts and the
 * export, and the class supplies the entry boxes plus the three hooks the base calls. criteria()
 * checks and trims the typed texts through checkGoodsQuery and returns nothing on failure; rows()
 * reads the matching goods; rowClicked() copies a grid row back into the boxes. Every activation
 * clears the criteria and reloads the categories through Qpcls. CmdSpSj_Click opens the price
 * window for the goods shown, and only users of level 1 may do so.
 */
#include "queries/goods_query_window.h"

#include "core/session.h"
#include "masterdata/goods_data.h"
#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace queries {

namespace {

// Qpcls puts these two texts back as the price bounds on every clear.
const QString kLowest = QStringLiteral("0.00");
const QString kHighest = QStringLiteral("999,999.00");
const QString kTip = QStringLiteral("输入二位以上汉字");

ui::QueryWindowSetup setup()
{
    ui::QueryWindowSetup s;
    s.name = "FrmFdsp";
    s.caption = QStringLiteral("商品信息查询浏览");
    s.windowNumber = FrmFdsp::kWindowNumber;
    // This is the number of columns in the format string. rowClicked reads them by position: 0
    // code, 1 name, 2 category, 3 规格, 4 origin, 6 price, 7 use.
    s.columns = 8;
    s.formatString = QStringLiteral("<商品|<商品名称|<类别|<商品规格|<商品产地|<单位|>商品售价|<商品用途");
    s.fixedCols = 2;
    s.exportCaption = QStringLiteral("查询结果导出(&P)");
    s.exportLayout = &masterdata::goodsExportLayout();
    // There is one name for each entry of goodsQuerySorts(), in the same order.
    s.sortNames = {"OptPlbm", "OptPlmc", "OptPlcd", "OptPlxj"};
    s.sorts = goodsQuerySorts();
    s.resortAbove = 2;
    s.clearFirst = true;
    return s;
}

}  // namespace

FrmFdsp::FrmFdsp(QWidget* parent) : ui::QueryWindow(setup(), parent)
{
    using ui::lineEdit;
    TxtHwbm = lineEdit(this, "TxtHwbm", 20, kTip);
    TxtHWmc = lineEdit(this, "TxtHWmc", 15, kTip);
    CboHwlb = ui::combo(this, "CboHwlb", true);
    TxtHwsj = lineEdit(this, "TxtHwsj", 50);
    TxtSpsj = lineEdit(this, "TxtSpsj", 50);
    for (QLineEdit* price : {TxtHwsj, TxtSpsj}) {
        price->setAlignment(Qt::AlignRight);
        // Both bounds accept only numbers that are not negative; priceEnter and checkGoodsQuery
        // check the text again.
        ui::numberBox(price, ui::Sign::NotNegative);
    }
    TxtHwgg = lineEdit(this, "TxtHwgg", 20, kTip);
    TxtHwcd = lineEdit(this, "TxtHwcd", 30, kTip);
    TxtHwyt = lineEdit(this, "TxtHwyt", 30);

    CmdSpSj = ui::commandButton(this, "CmdSpSj", QStringLiteral("商品售价及点数修改(&J)"));
    CmdHelp = ui::commandButton(this, "CmdHelp", QStringLiteral("操作说明"));
    CmdHelp->hide();
    alsoBusy({CmdSpSj});

    auto* frame = new QGroupBox(QStringLiteral("商品信息查询条件"), this);
    auto* entry = new QGridLayout(frame);
    // Every label is parented to the frame that holds the criteria grid.
    auto label = [frame](const char* text) { return new QLabel(QString::fromUtf8(text), frame); };
    entry->addWidget(label("编码"), 0, 0);
    entry->addWidget(TxtHwbm, 0, 1);
    entry->addWidget(label("名称"), 0, 2);
    entry->addWidget(TxtHWmc, 0, 3);
    entry->addWidget(label("类别"), 0, 4);
    entry->addWidget(CboHwlb, 0, 5);
    auto* prices = new QGroupBox(QStringLiteral("商品售价"), frame);
    auto* priceLayout = new QHBoxLayout(prices);
    priceLayout->addWidget(TxtHwsj);
    priceLayout->addWidget(new QLabel(QStringLiteral("至"), prices));
    priceLayout->addWidget(TxtSpsj);
    entry->addWidget(prices, 1, 0, 1, 6);
    entry->addWidget(label("规格"), 2, 0);
    entry->addWidget(TxtHwgg, 2, 1);
    entry->addWidget(label("产地"), 2, 2);
    entry->addWidget(TxtHwcd, 2, 3);
    entry->addWidget(label("用途"), 2, 4);
    entry->addWidget(TxtHwyt, 2, 5);

    auto* buttons = ui::buttonColumn({CmdFind, CmdSpSj, CmdQcls, CmdPint, CmdExit, CmdHelp});
    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    layOutWithSortFrames(top);
    resize(ui::px(11790), ui::px(7125));

    connect(CmdQcls, &QPushButton::clicked, this, &FrmFdsp::CmdQcls_Click);
    connect(CmdSpSj, &QPushButton::clicked, this, &FrmFdsp::CmdSpSj_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FrmFdsp::CmdHelp_Click);

    for (QLineEdit* e : {TxtHwbm, TxtHWmc, TxtHwsj, TxtSpsj, TxtHwgg, TxtHwcd, TxtHwyt})
        ui::selectOnFocus(e);
    // This needs CboHwlb to be editable, because QComboBox::lineEdit() returns null for a combo
    // box that is not.
    ui::selectOnFocus(CboHwlb->lineEdit());
    auto* keys = new ui::EntryKeys(this, [this](QWidget* w) { return enterPressed(w); });
    keys->watch({TxtHwbm, TxtHWmc, CboHwlb, TxtHwsj, TxtSpsj, TxtHwgg, TxtHwcd, TxtHwyt});
    // Every activation starts afresh: the first showing and the return
    // from the price window.
    ui::onActivation(this, [this] {
        // This clear also runs when the window comes back from the price window, so the criteria
        // and results shown before that are gone.
        Qpcls();
        if (!m_shown) {
            m_shown = true;
            TxtHwbm->setFocus();
        }
    });

    tabChain({TxtHwbm, TxtHWmc, CboHwlb, TxtHwsj, TxtSpsj, TxtHwgg, TxtHwcd, TxtHwyt},
             {CmdFind, CmdSpSj, CmdQcls, CmdPint, CmdExit});

    // Load
    ReadColW();
}

void FrmFdsp::Qpcls()
{
    for (QLineEdit* e : {TxtHwbm, TxtHWmc, TxtHwgg, TxtHwcd, TxtHwyt})
        e->clear();
    TxtHwsj->setText(kLowest);
    TxtSpsj->setText(kHighest);
    LabSl->clear();
    CboHwlb->clear();
    // The categories are read again on every clear. If the read fails, the list is simply left
    // empty.
    ui::guarded([&] { CboHwlb->addItems(masterdata::goodsCategories(core::session().db())); });
    // No item is preselected and the edit text is blank, so the category criterion starts empty.
    CboHwlb->setCurrentIndex(-1);
    CboHwlb->setEditText(QString());
    MSFGrid->clearRows();
}

void FrmFdsp::CmdQcls_Click()
{
    Qpcls();
    TxtHwbm->setFocus();
}

GoodsQueryTexts FrmFdsp::texts() const
{
    // The order must follow the fields of GoodsQueryTexts: code, name, category, 规格, origin, use,
    // low price, high price.
    return {TxtHwbm->text(), TxtHWmc->text(), CboHwlb->currentText(), TxtHwgg->text(),
            TxtHwcd->text(), TxtHwyt->text(), TxtHwsj->text(),        TxtSpsj->text()};
}

QLineEdit* FrmFdsp::box(GoodsQueryField f) const
{
    switch (f) {
    case GoodsQueryField::Code: return TxtHwbm;
    case GoodsQueryField::LowPrice: return TxtHwsj;
    case GoodsQueryField::HighPrice: return TxtSpsj;
    }
    // This is reached only for a value outside the three enumerators.
    return TxtHwbm;
}

std::optional<ui::Criteria> FrmFdsp::criteria()
{
    GoodsQueryTexts t = texts();
    const auto failure = checkGoodsQuery(t);
    // The trimmed criteria go back on screen.
    TxtHwbm->setText(t.code);
    TxtHWmc->setText(t.name);
    CboHwlb->setEditText(t.category);
    TxtHwgg->setText(t.guige);
    TxtHwcd->setText(t.origin);
    TxtHwyt->setText(t.use);
    TxtHwsj->setText(t.lowPrice);
    TxtSpsj->setText(t.highPrice);
    // The trimmed texts are written back even when the check fails, so focusSelect selects the
    // trimmed text.
    if (failure) {
        ui::msgbox::info(failure->message);
        ui::focusSelect(box(failure->field));
        return std::nullopt;
    }
    return goodsQueryCriteria(t);
}

std::vector<QStringList> FrmFdsp::rows(db::Database& db, const ui::Criteria& where, const QString& orderBy)
{
    return masterdata::goodsRows(db, where, orderBy);
}

void FrmFdsp::rowClicked(int row)
{
    auto cell = [&](int c) { return MSFGrid->text(row, c).trimmed(); };
    TxtHwbm->setText(cell(0));
    TxtHWmc->setText(cell(1));
    ui::setComboText(CboHwlb, cell(2));
    // The grid shows the price as "###,##0.00" already.
    TxtHwsj->setText(cell(6));
    // Both bounds get the row's price, so searching again finds goods at exactly that price.
    // CmdSpSj_Click also passes this box on as the price.
    TxtSpsj->setText(cell(6));
    TxtHwgg->setText(cell(3));
    TxtHwcd->setText(cell(4));
    TxtHwyt->setText(cell(7));
}

bool FrmFdsp::priceEnter(QLineEdit* price)
{
    // A refused bound keeps the focus and returns false, so enterPressed does not move on.
    if (auto message = priceBoundMessage(price->text())) {
        ui::msgbox::info(*message);
        ui::focusSelect(price);
        return false;
    }
    // The parse cannot fail here because priceBoundMessage accepted the text; the bound is then
    // rewritten in grouped money form.
    price->setText(Currency::parse(price->text())->format(money::kGrouped));
    return true;
}

// It returns true for every watched control, so Enter never keeps its default effect in these
// boxes. When next is null, the focus stays where it is.
bool FrmFdsp::enterPressed(QWidget* w)
{
    QWidget* next = nullptr;
    if (w == TxtHwbm)
        next = TxtHWmc;
    else if (w == TxtHWmc)
        next = CboHwlb;
    else if (w == CboHwlb)
        next = TxtHwsj;
    else if (w == TxtHwsj)
        next = priceEnter(TxtHwsj) ? TxtSpsj : nullptr;
    else if (w == TxtSpsj)
        next = priceEnter(TxtSpsj) ? TxtHwgg : nullptr;
    else if (w == TxtHwgg)
        next = TxtHwcd;
    else if (w == TxtHwcd)
        next = TxtHwyt;
    else if (w == TxtHwyt)
        next = CmdFind;
    if (next)
        ui::focusSelect(next);
    return true;
}

void FrmFdsp::CmdSpSj_Click()
{
    // Only user level 1 may change prices and points.
    if (core::session().UserLevel != 1) {
        ui::msgbox::info(QStringLiteral("非系统管理者，无权进行商品售价及点数修改"));
        return;
    }
    const QString code = TxtHwbm->text().trimmed();
    // A code shorter than five characters counts as no goods chosen, so the user is told to click
    // a row in the grid.
    if (code.size() < 5) {
        ui::msgbox::info(QStringLiteral("选择点击窗口下方商品内容"));
        return;
    }
    const QString name = TxtHWmc->text();
    const QString price = TxtSpsj->text();
    // The values are copied at the time of the click. The dynamic_cast means showGoods is called
    // only if the opened window is a ui::GoodsWindow.
    ui::host().open(QStringLiteral("FrmSpsj"), this, [=](QWidget* w) {
        if (auto* prices = dynamic_cast<ui::GoodsWindow*>(w))
            prices->showGoods(code, name, price);
    });
}

void FrmFdsp::CmdHelp_Click()
{
    ui::openHelp(this, QStringLiteral("HWSP"));
}

}  // namespace queries
