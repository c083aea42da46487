#include "masterdata/goods_window.h"

#include "core/session.h"
#include "queries/export_grid.h"
#include "queries/grid_widths.h"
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

FrmSpqk::FrmSpqk(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSpqk"));
    // The caption is one ideographic space: the frame's title says what this is.
    setWindowTitle(QString(QChar(0x3000)));
    setFont(QFont(QStringLiteral("宋体"), 9));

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
    TxtHwsj->setEnabled(false);
    TxtHwyt = memo(this, "TxtHwyt", 100, false);

    auto* frame = new QGroupBox(QStringLiteral("商品资料编辑"), this);
    auto* entry = new QGridLayout(frame);
    struct Row {
        const char* label;
        QWidget* control;
    };
    const Row rows[] = {
        {"货物编码", TxtHwbm}, {"名称", TxtHWmc},     {"货物类别", CboHwlb}, {"货物规格", TxtHwgg},
        {"货物产地", TxtHwcd}, {"单位", TxtJldw},     {"售价", TxtHwsj},
    };
    int i = 0;
    for (const Row& r : rows) {
        entry->addWidget(new QLabel(QString::fromUtf8(r.label), frame), i / 2, (i % 2) * 2);
        entry->addWidget(r.control, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    auto* note = new QLabel(QStringLiteral("* 商品售价及点数编辑在系统中进行"), frame);
    entry->addWidget(note, 3, 2, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("商品货物用途"), frame), 4, 0);
    entry->addWidget(TxtHwyt, 4, 1, 1, 3);

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("保存(&B)"));
    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改(&X)"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdLink = commandButton(this, "CmdLink", QStringLiteral("导入(&L)"));
    CmdLink->setToolTip(QStringLiteral("从EXECL表中导入商品信息"));
    CmdInto = commandButton(this, "CmdInto", QStringLiteral("导出(&I)"));
    CmdInto->setToolTip(QStringLiteral("将商品情况表导出到Execl表中"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    CmdHelp = commandButton(this, "CmdHelp", QStringLiteral("帮助(&H)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    auto* buttons = buttonColumn({CmdSave, CmdEdit, CmdDele, CmdLink, CmdInto, CmdQcls, CmdHelp, CmdExit});

    OptPlxs = optionButton(this, "OptPlxs", QStringLiteral("升序"), true);
    OptPljs = optionButton(this, "OptPljs", QStringLiteral("降序"));
    auto* order = optionFrame(this, QStringLiteral("排序方法"), {OptPlxs, OptPljs});
    OptPlbm = optionButton(this, "OptPlbm", QStringLiteral("商品编码"), true);
    OptPlmc = optionButton(this, "OptPlmc", QStringLiteral("商品名称"));
    OptPlcd = optionButton(this, "OptPlcd", QStringLiteral("商品产地"));
    OptPlxj = optionButton(this, "OptPlxj", QStringLiteral("商品售价"));
    auto* keys = optionFrame(this, QStringLiteral("排序内容"), {OptPlbm, OptPlmc, OptPlcd, OptPlxj});
    for (QRadioButton* r : {OptPlxs, OptPljs, OptPlbm, OptPlmc, OptPlcd, OptPlxj})
        connect(r, &QRadioButton::clicked, this, &FrmSpqk::MsfAddSp);

    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(QStringLiteral("<商品|<商品名称|<类别|<商品规格|<商品产地|<单位|>商品售价|<商品用途"));
    MSFGrid->setHeaderHeight(380);
    MSFGrid->setRowHeight(300);
    connect(MSFGrid, &ui::FlexGrid::rowClicked, this, &FrmSpqk::MSFGrid_Click);

    LabSpbt = new QLabel(QStringLiteral("登录商品数量："), this);
    LabSpbt->setObjectName(QStringLiteral("LabSpbt"));
    LabSpsl = new QLabel(this);
    LabSpsl->setObjectName(QStringLiteral("LabSpsl"));

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(order);
    sorts->addWidget(keys, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(LabSpbt);
    count->addWidget(LabSpsl);
    count->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sorts);
    layout->addWidget(MSFGrid, 1);
    layout->addLayout(count);
    resize(11805 / 15, 7125 / 15);

    connect(CmdSave, &QPushButton::clicked, this, &FrmSpqk::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmSpqk::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmSpqk::CmdDele_Click);
    connect(CmdLink, &QPushButton::clicked, this, &FrmSpqk::CmdLink_Click);
    connect(CmdInto, &QPushButton::clicked, this, &FrmSpqk::CmdInto_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmSpqk::CmdQcls_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FrmSpqk::CmdHelp_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmSpqk::CmdExit_Click);

    for (QLineEdit* e : {TxtHwbm, TxtHWmc, TxtHwgg, TxtHwcd, TxtJldw})
        ui::colourOnFocus(e);
    ui::colourOnFocus(CboHwlb);
    ui::colourOnFocus(TxtHwyt);

    auto* entryKeys = new EntryKeys(this, [this](QWidget* w) { return enterPressed(w); });
    entryKeys->watch({TxtHwbm, TxtHWmc, CboHwlb, TxtHwgg, TxtHwcd, TxtJldw, TxtHwyt});
    // Back from the import or help window: start afresh.
    onActivation(this, [this] { Qpcls(); });

    using F = FieldBinding<GoodsRecord, GoodsField>;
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
    m_flow = {&goodsStore(), [this] { return SrNrJy(); }, insertGoods, updateGoods, [this] { Qpcls(); },
              TxtHwbm, CmdSave, CmdEdit};

    // Load
    ReadColW();
}

void FrmSpqk::ReadColW()
{
    // The header keeps its own height.
    queries::ReadColW(MSFGrid, kWindowNumber, 8, false);
}

void FrmSpqk::WriteColW()
{
    queries::WriteColW(MSFGrid, kWindowNumber, 8);
}

void FrmSpqk::setButtonsEnabled(bool on)
{
    ui::setButtonsEnabled({CmdSave, CmdEdit, CmdDele, CmdLink, CmdInto, CmdQcls, CmdHelp, CmdExit}, on);
}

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
    guarded([&] { CboHwlb->addItems(goodsCategories(core::session().db())); });
    CboHwlb->setCurrentIndex(-1);
    CboHwlb->setEditText(QString());
    MSFGrid->clearRows();
    MsfAddSp();
    setButtonsEnabled(true);
}

GoodsSort FrmSpqk::sortKey() const
{
    return chosenOption<GoodsSort>({{OptPlmc, GoodsSort::Name}, {OptPlcd, GoodsSort::Origin}, {OptPlxj, GoodsSort::Price}},
                                   GoodsSort::Code);
}

void FrmSpqk::MsfAddSp()
{
    guarded([&] {
        if (fillGrid(MSFGrid, goodsGridRows(core::session().db(), sortKey(), OptPljs->isChecked()), LabSpsl))
            LabSpbt->setText(QStringLiteral("登录数量"));
    });
}

std::optional<GoodsRecord> FrmSpqk::SrNrJy()
{
    return m_fields.checked(checkGoods);
}

void FrmSpqk::CmdSave_Click() { m_flow.save(); }

void FrmSpqk::CmdEdit_Click() { m_flow.change(); }

void FrmSpqk::CmdDele_Click() { m_flow.remove(); }

void FrmSpqk::CmdLink_Click()
{
    host().open(QStringLiteral("FrmLink"), this, [](QWidget*) { core::session().LinkKind = QStringLiteral("Spzl"); });
}

void FrmSpqk::CmdHelp_Click()
{
    host().open(host().helpWindowName(), this, [](QWidget*) { core::session().HelpTopic = QStringLiteral("HWQK"); });
}

void FrmSpqk::CmdInto_Click()
{
    queries::ExportGrid(MSFGrid, goodsExportLayout(), CmdInto);
}

void FrmSpqk::CmdQcls_Click()
{
    Qpcls();
    TxtHwbm->setFocus();
}

void FrmSpqk::CmdExit_Click()
{
    WriteColW();
    host().close(this);
}

void FrmSpqk::MSFGrid_Click(int row) { m_fields.showClickedRow(MSFGrid, row); }

void FrmSpqk::lookupByCode()
{
    const QString code = TxtHwbm->text().trimmed();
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
        if (!TxtHwgg->text().trimmed().isEmpty())
            next(TxtHwcd);
        else
            ask(QStringLiteral("货物规格输入不完整。"));
    } else if (w == TxtHwcd) {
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
