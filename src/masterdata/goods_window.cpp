/*
 * Builds the goods window on the shared RecordWindow. The setup hands over the grid's eight
 * captions, the four sort choices and the export layout; the constructor adds the entry controls,
 * binds each to a GoodsRecord field and gives the save, edit and delete flow goodsStore, the check
 * in SrNrJy, insertGoods and updateGoods. Qpcls resets the controls, refills the category list and
 * reloads the grid through MsfAddSp. Enter in a watched control runs enterPressed, which checks
 * that one control and moves focus on. A code lookup needs five or more characters before
 * findGoodsRecord fills the fields.
 */
#include "masterdata/goods_window.h"

#include "core/session.h"
#include "ui/export_grid.h"
#include "ui/grid_widths.h"
#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using namespace ui;

namespace {

// The column count 8 matches the eight captions. Each sort option carries its GoodsSort value as
// an int, which sortChoice later returns and MsfAddSp casts back.
RecordWindowSetup setup()
{
    // The caption is one ideographic space: the frame's title says what this is.
    return {"FrmSpqk",
            QString(QChar(0x3000)),
            FrmSpqk::kWindowNumber,
            8,
            QStringLiteral("<商品|<商品名称|<类别|<商品规格|<商品产地|<单位|>商品售价|<商品用途"),
            0,
            true,
            {{"OptPlbm", QStringLiteral("商品编码"), int(GoodsSort::Code)},
             {"OptPlmc", QStringLiteral("商品名称"), int(GoodsSort::Name)},
             {"OptPlcd", QStringLiteral("商品产地"), int(GoodsSort::Origin)},
             {"OptPlxj", QStringLiteral("商品售价"), int(GoodsSort::Price)}},
            &goodsExportLayout(),
            QStringLiteral("Spzl"),
            QStringLiteral("帮助(&H)"),
            QStringLiteral("HWQK")};
}


}  // namespace

FrmSpqk::FrmSpqk(QWidget* parent) : RecordWindow(setup(), parent)
{
    TxtHwbm = lineEdit(this, "TxtHwbm", 20, QStringLiteral("输入二位以上字符"));
    TxtHWmc = lineEdit(this, "TxtHWmc", 15, QStringLiteral("输入二位以上汉字"));
    CboHwlb = combo(this, "CboHwlb", true);
    TxtHwgg = lineEdit(this, "TxtHwgg", 20);
    TxtHwgg->setAlignment(Qt::AlignHCenter);
    TxtHwcd = lineEdit(this, "TxtHwcd", 30, QStringLiteral("输入二位以上汉字"));
    TxtJldw = lineEdit(this, "TxtJldw", 10);
    TxtJldw->setAlignment(Qt::AlignHCenter);
    TxtHwsj = lineEdit(this, "TxtHwsj", 20);
    TxtHwsj->setAlignment(Qt::AlignHCenter);
    // The price box only shows the stored price. updateGoods never writes the price, so an edit
    // here would be lost.
    TxtHwsj->setEnabled(false);
    TxtHwyt = memo(this, "TxtHwyt", 100, false);

    auto* frame = new QGroupBox(QStringLiteral("商品资料编辑"), this);
    QGridLayout* entry = entryGrid(frame,
                                   {{"货物编码", TxtHwbm},
                                    {"名称", TxtHWmc},
                                    {"货物类别", CboHwlb},
                                    {"货物规格", TxtHwgg},
                                    {"货物产地", TxtHwcd},
                                    {"单位", TxtJldw},
                                    {"售价", TxtHwsj}},
                                   2);
    frame->setLayout(entry);
    // The note sits beside the price box in row 3, and the use memo spans the three columns after
    // its label in row 4.
    entry->addWidget(new QLabel(QStringLiteral("* 商品售价及点数编辑在系统中进行"), frame), 3, 2, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("商品货物用途"), frame), 4, 0);
    entry->addWidget(TxtHwyt, 4, 1, 1, 3);

    CmdLink->setToolTip(QStringLiteral("从EXECL表中导入商品信息"));
    CmdInto->setToolTip(QStringLiteral("将商品情况表导出到Execl表中"));

    MSFGrid->setHeaderHeight(380);
    LabSpbt = new QLabel(QStringLiteral("登录商品数量："), this);
    LabSpbt->setObjectName(QStringLiteral("LabSpbt"));
    LabSpsl = new QLabel(this);
    LabSpsl->setObjectName(QStringLiteral("LabSpsl"));
    auto* count = new QHBoxLayout;
    count->addWidget(LabSpbt);
    count->addWidget(LabSpsl);
    count->addStretch();
    layOut(frame, {CmdSave, CmdEdit, CmdDele, CmdLink, CmdInto, CmdQcls, CmdHelp, CmdExit}, {}, count);

    // The disabled price box gets no focus colouring; the combo and the memo are coloured through
    // their own calls.
    for (QLineEdit* e : {TxtHwbm, TxtHWmc, TxtHwgg, TxtHwcd, TxtJldw})
        colourOnFocus(e);
    colourOnFocus(CboHwlb);
    colourOnFocus(TxtHwyt);

    // Returning false lets Enter through to the control. Only the filled use memo does this, so
    // there it starts a new line. The price box is not watched.
    auto* entryKeys = new EntryKeys(this, [this](QWidget* w) { return enterPressed(w); });
    entryKeys->watch({TxtHwbm, TxtHWmc, CboHwlb, TxtHwgg, TxtHwcd, TxtJldw, TxtHwyt});

    using F = FieldBinding<GoodsRecord, GoodsField>;
    // Each index is the field's place among the grid captions, from 商品 at 0 to 商品用途 at 7. Only the
    // five fields that checkGoods can refuse carry a GoodsField, which tells where a refusal sends
    // focus.
    m_fields = RecordFields<GoodsRecord, GoodsField>({
        F{&GoodsRecord::code, TxtHwbm, 0, GoodsField::Code},
        F{&GoodsRecord::name, TxtHWmc, 1, GoodsField::Name},
        F{&GoodsRecord::category, CboHwlb, 2, GoodsField::Category},
        F{&GoodsRecord::guige, TxtHwgg, 3, GoodsField::Guige},
        F{&GoodsRecord::origin, TxtHwcd, 4},
        F{&GoodsRecord::unit, TxtJldw, 5, GoodsField::Unit},
        // Shown as the grid shows it; the price window sets it.
        F{&GoodsRecord::price, TxtHwsj, 6},
        F{&GoodsRecord::use, TxtHwyt, 7},
    });
    // m_fields and m_flow must both be filled before bind joins them to the window's commands.
    m_flow = {&goodsStore(), [this] { return SrNrJy(); }, insertGoods, updateGoods, [this] { Qpcls(); },
              TxtHwbm, CmdSave, CmdEdit};
    bind(m_fields, m_flow);

    // The tab order follows the Enter chain and skips the disabled price box.
    tabChain({TxtHwbm, TxtHWmc, CboHwlb, TxtHwgg, TxtHwcd, TxtJldw, TxtHwyt});

    // Load
    ReadColW();
}

// The buttons stay disabled while the controls are cleared and the grid reloads, and are enabled
// again at the end. The price shows 0.00, which is what insertGoods gives a new item.
void FrmSpqk::Qpcls()
{
    setButtonsEnabled(false);
    for (QLineEdit* e : {TxtHwbm, TxtHWmc, TxtHwgg, TxtHwcd, TxtJldw}) {
        e->clear();
        ui::UnmarkFocus(e);
    }
    setMemoText(TxtHwyt, QString());
    TxtHwsj->setText(QStringLiteral("0.00"));
    LabSpsl->clear();
    ui::UnmarkComboFocus(CboHwlb);
    CboHwlb->clear();
    // The categories are read again on each reset, so one saved since the last reset appears in
    // the list.
    guarded([&] { CboHwlb->addItems(goodsCategories(core::session().db())); });
    // QComboBox::addItems selects the first item of an empty combo, so the index and the edit text
    // are reset to leave no category chosen.
    CboHwlb->setCurrentIndex(-1);
    CboHwlb->setEditText(QString());
    MSFGrid->clearRows();
    MsfAddSp();
    setButtonsEnabled(true);
}

void FrmSpqk::MsfAddSp()
{
    guarded([&] {
        // The rows come in the chosen sort and direction. fillGrid writes the count into LabSpsl,
        // and when it returns true the caption beside the count becomes 登录数量.
        if (fillGrid(MSFGrid, goodsGridRows(core::session().db(), static_cast<GoodsSort>(sortChoice()), descending()), LabSpsl))
            LabSpbt->setText(QStringLiteral("登录数量"));
    });
}

std::optional<GoodsRecord> FrmSpqk::SrNrJy()
{
    // checked reads the controls into a record and runs checkGoods on it, which trims the fields
    // and fills the stored blanks; a refusal gives nothing.
    return m_fields.checked(checkGoods);
}

void FrmSpqk::lookupByCode()
{
    const QString code = TxtHwbm->text().trimmed();
    // At least five characters are needed: "A123" (4) is refused, while "A1234" (5) is looked up.
    if (code.size() <= 4) {
        msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok, QStringLiteral("货物代码不能小于五位字符。"), {}});
        TxtHwbm->setFocus();
        return;
    }
    m_flow.lookUp(m_fields, code, findGoodsRecord, TxtHWmc);
}

bool FrmSpqk::enterPressed(QWidget* w)
{
    auto next = [](QWidget* to) { focusSelect(to); };
    auto ask = [](const QString& text) { ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok, text, {}}); };
    // Each branch checks only the control Enter came from; returning true keeps the key from that
    // control.
    if (w == TxtHwbm) {
        lookupByCode();
    } else if (w == TxtHWmc) {
        if (!TxtHWmc->text().trimmed().isEmpty()) {
            next(CboHwlb);
        } else {
            ui::msgbox::info(QStringLiteral("货物名称至少需要输入二位汉字。"));
            focusSelect(TxtHWmc, 2);
        }
    } else if (w == CboHwlb) {
        if (CboHwlb->currentText().trimmed().isEmpty()) {
            ui::msgbox::info(QStringLiteral("货物类别输入不完整"));
            focusSelect(CboHwlb);
        } else {
            next(TxtHwgg);
        }
    } else if (w == TxtHwgg) {
        // On an empty 规格 the message shows but focus stays put; the unit box below behaves the
        // same.
        if (!TxtHwgg->text().trimmed().isEmpty())
            next(TxtHwcd);
        else
            ask(QStringLiteral("货物规格输入不完整。"));
    } else if (w == TxtHwcd) {
        // Origin needs two characters after trimming, so "京" is refused here, though checkGoods
        // refuses no origin.
        if (TxtHwcd->text().trimmed().size() > 1) {
            next(TxtJldw);
        } else {
            ask(QStringLiteral("货物产地至少需要输入二位汉字"));
            focusSelect(TxtHwcd);
        }
    } else if (w == TxtJldw) {
        if (!TxtJldw->text().trimmed().isEmpty())
            next(TxtHwyt);
        else
            ask(QStringLiteral("货物计量单位输入不完整。"));
    } else if (w == TxtHwyt) {
        // Enter in a filled use box starts a new line.
        if (!TxtHwyt->toPlainText().isEmpty())
            return false;
        CmdSave->setFocus();
    }
    return true;
}

}  // namespace masterdata
