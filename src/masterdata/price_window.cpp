/*
 * 商品售价点数维护 sets the price and points of one goods item or of every item ticked in the list. Enter
 * in the code box runs a goods search that fills the details, and Enter then moves from price to
 * points to 修改. 修改 writes the single typed code, and 批量修改 writes every ticked list entry. Both
 * commands use checkCommand first and reset the boxes after a successful write. Any change to the
 * code text blanks the details, so code must be set before the fields that belong to it.
 */
#include "masterdata/price_window.h"

#include "core/session.h"
#include "db/database.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/placement.h"
#include "ui/search_pick.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace masterdata {

using namespace ui;

namespace {

// The text the price and points boxes reset to.
const QString kZero = QStringLiteral("0.00");

// How a price or points value looks after a valid Enter or a search hit.
QString shown(Currency value)
{
    return value.format(money::kGroupedShort);
}

}  // namespace

FrmSpsj::FrmSpsj(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSpsj"));
    setWindowTitle(QStringLiteral("商品售价点数维护"));
    setFont(QFont(QStringLiteral("宋体"), 10.5));

    TxtSpbm = lineEdit(this, "TxtSpbm", 20);
    // The shown fields are read-only and get whatever the record holds.
    TxtSpmc = lineEdit(this, "TxtSpmc", 30);
    TxtSpgg = lineEdit(this, "TxtSpgg", 10);
    TxtSpcd = lineEdit(this, "TxtSpcd", 30);
    for (QLineEdit* e : {TxtSpmc, TxtSpgg, TxtSpcd})
        e->setReadOnly(true);
    TxtSpsj = lineEdit(this, "TxtSpsj", 20);
    TxtSpsj->setAlignment(Qt::AlignRight);
    TxtSpds = lineEdit(this, "TxtSpds", 20);
    // This only limits what can be typed. Zero is still accepted by the box and is refused later
    // by readAmount.
    for (QLineEdit* amount : {TxtSpsj, TxtSpds})
        numberBox(amount, Sign::NotNegative);
    TxtSpds->setAlignment(Qt::AlignHCenter);

    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改"));
    CmdPdit = commandButton(this, "CmdPdit", QStringLiteral("批量修改(&P)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("关闭窗口(&Q)"));

    LstSpbm = new QListWidget(this);
    LstSpbm->setObjectName(QStringLiteral("LstSpbm"));
    LstSpbm->setStyleSheet(QStringLiteral("QListWidget:focus { background: %1; }").arg(kLightBlue.name()));
    auto* note = new QLabel(QStringLiteral("选择进行批量修改的商品"), this);
    note->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));

    auto* entry = new QGridLayout;
    struct Row {
        const char* label;
        QWidget* control;
    };
    // The rows run from top to bottom. The loop leaves i at 6, so the buttons go on row 6 and the
    // stretch on row 7 keeps the rows packed at the top.
    const Row rows[] = {{"商品编码", TxtSpbm}, {"商品名称", TxtSpmc}, {"商品规格", TxtSpgg},
                        {"商品产地", TxtSpcd}, {"商品售价", TxtSpsj}, {"商品点数", TxtSpds}};
    int i = 0;
    for (const Row& r : rows) {
        entry->addWidget(new QLabel(QString::fromUtf8(r.label), this), i, 0);
        entry->addWidget(r.control, i, 1);
        ++i;
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdEdit, CmdPdit, CmdExit})
        buttons->addWidget(b);
    entry->addLayout(buttons, i, 0, 1, 2);
    entry->setRowStretch(i + 1, 1);
    auto* list = new QVBoxLayout;
    list->addWidget(note);
    list->addWidget(LstSpbm, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(list, 1);
    resize(ui::px(8880), ui::px(7065));

    // textChanged also fires on setText, so showGoods and the search fill both set the code before
    // the other boxes.
    connect(TxtSpbm, &QLineEdit::textChanged, this, &FrmSpsj::TxtSpbm_Change);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmSpsj::CmdEdit_Click);
    connect(CmdPdit, &QPushButton::clicked, this, &FrmSpsj::CmdPdit_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmSpsj::CmdExit_Click);
    for (QLineEdit* e : {TxtSpbm, TxtSpsj, TxtSpds})
        ui::colourOnFocus(e);
    // Enter in the code, price or points box is routed to enterPressed.
    auto* keys = new EntryKeys(this, [this](QWidget* w) { return enterPressed(w); });
    keys->watch({TxtSpbm, TxtSpsj, TxtSpds});

    // Load
    Qpcls();
}

void FrmSpsj::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred at the top, whatever the width of the main window.
    if (!m_placed) {
        m_placed = true;
        ui::placeTopCentred(this);
    }
}

void FrmSpsj::showGoods(const QString& code, const QString& name, const QString& price)
{
    // The code goes first because its change handler clears the name and resets the price.
    TxtSpbm->setText(code);
    TxtSpmc->setText(name);
    TxtSpsj->setText(price);
    focusSelect(TxtSpbm);
}

void FrmSpsj::Qpcls()
{
    TxtSpbm->clear();
    TxtSpmc->clear();
    TxtSpgg->clear();
    TxtSpcd->clear();
    TxtSpsj->setText(kZero);
    TxtSpds->setText(kZero);
    LstSpbm->clear();
    // A database error while listing is shown by guarded as a warning instead of propagating out
    // of the constructor or the caller.
    guarded(
        [&] {
            const std::vector<PriceListEntry> entries = priceListEntries(core::session().db());
            // With no goods, the function returns before the wait cursor is shown and the list
            // stays empty.
            if (entries.empty())
                return;
            ui::WaitCursor wait;
            for (const PriceListEntry& e : entries) {
                auto* item = new QListWidgetItem(e.text, LstSpbm);
                // The code travels with the entry, so Spbmzh can read it back without parsing the
                // text.
                item->setData(Qt::UserRole, e.code);
                // Ticked entries are the targets of 批量修改, and each starts unticked.
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            // No entry is left current after a fill.
            LstSpbm->setCurrentRow(-1);
        },
        msgbox::ErrorVariant::Warning);
}

// Typing or setting a new code removes the previous goods' details and puts 0.00 in both amount
// boxes, so old values do not sit beside a different code.
void FrmSpsj::TxtSpbm_Change()
{
    TxtSpmc->clear();
    TxtSpgg->clear();
    TxtSpcd->clear();
    TxtSpsj->setText(kZero);
    TxtSpds->setText(kZero);
}

QString FrmSpsj::Spbmzh(const QListWidgetItem* entry) const
{
    // Each entry carries its goods code whole, so a code with a blank in it
    // is not cut at the blank as reading it off the entry's text would.
    return entry->data(Qt::UserRole).toString();
}

void FrmSpsj::FindSP()
{
    // The fill callback checks self, so it does nothing if this window has been destroyed by the
    // time it runs.
    QPointer<FrmSpsj> self(this);
    ui::SearchCall call{TxtSpbm->text(), TxtSpbm, this, QStringLiteral("5555"),
                         ui::PickerLayout{QStringLiteral("选择商品"), QStringLiteral("<商品编码|<商品名称"), {3800, 2200}},
                         ui::msgbox::ErrorVariant::Warning};
    const auto fill = [self](const db::GoodsHit& hit) {
        if (!self)
            return;
        // The code first: changing it empties the other boxes.
        self->TxtSpbm->setText(hit.code);
        self->TxtSpmc->setText(hit.name);
        self->TxtSpgg->setText(hit.guige);
        self->TxtSpcd->setText(hit.origin);
        self->TxtSpsj->setText(shown(hit.price));
        self->TxtSpds->setText(shown(hit.points));
        self->TxtSpbm->setFocus();
    };
    // With no hit, the code is cleared and the code box keeps the focus for another try.
    if (ui::searchGoods(call, fill, db::GoodsForm::Price) == ui::SearchResult::NoHit) {
        TxtSpbm->clear();
        TxtSpbm->setFocus();
    }
}

bool FrmSpsj::enterPressed(QWidget* w)
{
    if (w == TxtSpbm) {
        // An empty code skips the search and goes straight to the price, which lets the user enter
        // amounts for 批量修改 without choosing a single item.
        if (TxtSpbm->text().trimmed().isEmpty())
            focusSelect(TxtSpsj);
        else
            FindSP();
    } else if (w == TxtSpsj) {
        Currency price;
        const AmountFault fault = readAmount(TxtSpsj->text(), &price);
        // On a refusal the focus stays in the price box. On success the value is rewritten in the
        // shown format and the points box is selected.
        if (fault != AmountFault::None) {
            ui::msgbox::warning(priceEntryMessage(fault));
            TxtSpsj->setFocus();
        } else {
            TxtSpsj->setText(shown(price));
            focusSelect(TxtSpds);
        }
    } else if (w == TxtSpds) {
        Currency points;
        const AmountFault fault = readAmount(TxtSpds->text(), &points);
        if (fault != AmountFault::None) {
            ui::msgbox::warning(pointsEntryMessage(fault));
            TxtSpds->setFocus();
        } else {
            TxtSpds->setText(shown(points));
            CmdEdit->setFocus();
        }
    }
    // Every watched box gets the same true result, whichever branch ran.
    return true;
}

bool FrmSpsj::checkCommand(PriceAndPoints& values)
{
    // This is the shared check for both commands. A failure names the price box or the points box,
    // and that box is focused with its text selected.
    const auto failure = checkPriceAndPoints(TxtSpsj->text(), TxtSpds->text(), values);
    if (!failure)
        return true;
    ui::msgbox::warning(failure->message);
    focusSelect(failure->box == PriceBox::Price ? TxtSpsj : TxtSpds);
    return false;
}

void FrmSpsj::showUpdateError(const db::Error& e)
{
    // The message shows the error code, a blank line, then 错误内容: followed by the error text.
    ui::msgbox::warning(QString::number(e.code()) + QStringLiteral("\n\n") + QStringLiteral("错误内容:") + e.message());
}

void FrmSpsj::clearAfterUpdate()
{
    // Clearing the code fires TxtSpbm_Change, which blanks the name, spec and origin, so only
    // these boxes need setting here.
    TxtSpbm->clear();
    TxtSpsj->setText(kZero);
    TxtSpds->setText(kZero);
    TxtSpbm->setFocus();
}

void FrmSpsj::CmdEdit_Click()
{
    // The trimmed code is used both for the empty check and as the key of the update.
    const QString code = TxtSpbm->text().trimmed();
    if (code.isEmpty()) {
        ui::msgbox::warning(QStringLiteral("登录输入商品"));
        TxtSpbm->setFocus();
        return;
    }
    PriceAndPoints values;
    // The amounts are checked before any database work, so a refusal writes nothing.
    if (!checkCommand(values))
        return;
    {
        ui::WaitCursor wait;
        try {
            setPriceAndPoints(core::session().db(), {code}, values);
        } catch (const db::Error& e) {
            // The wait cursor is dropped before the message box so the message appears with the
            // normal cursor.
            wait.release();
            showUpdateError(e);
            return;
        }
    }
    clearAfterUpdate();
}

void FrmSpsj::CmdPdit_Click()
{
    PriceAndPoints values;
    if (!checkCommand(values))
        return;
    QStringList codes;
    // Codes are collected from the ticked entries in list order.
    for (int r = 0; r < LstSpbm->count(); ++r)
        if (LstSpbm->item(r)->checkState() == Qt::Checked)
            codes << Spbmzh(LstSpbm->item(r));
    // With nothing ticked, nothing is written and the list gets the focus.
    if (codes.isEmpty()) {
        ui::msgbox::warning(QStringLiteral("请选择点击批量修改的商品内容"));
        LstSpbm->setFocus();
        return;
    }
    {
        ui::WaitCursor wait;
        try {
            setPriceAndPoints(core::session().db(), codes, values);
        } catch (const db::Error& e) {
            wait.release();
            showUpdateError(e);
            return;
        }
    }
    clearAfterUpdate();
    // After a successful batch, every entry is unticked so the next batch starts empty.
    for (int r = 0; r < LstSpbm->count(); ++r)
        LstSpbm->item(r)->setCheckState(Qt::Unchecked);
    LstSpbm->setCurrentRow(-1);
}

void FrmSpsj::CmdExit_Click()
{
    // Opened from the goods query, that window comes back; opened from the
    // menu, the menus do.
    host().close(this);
}

}  // namespace masterdata
