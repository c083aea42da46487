#include "masterdata/member_window.h"

#include "masterdata/member_methods_window.h"

#include "core/clock.h"
#include "core/session.h"
#include "queries/export_grid.h"
#include "queries/grid_widths.h"
#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/mail_field.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"
#include "ui/window_host.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using namespace ui;

FrmHyzl::FrmHyzl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHyzl"));
    setWindowTitle(QStringLiteral("会员资料登录"));
    QFont f(QStringLiteral("宋体"), 9);
    setFont(f);

    TxtKhbm = lineEdit(this, "TxtKhbm", 10, QStringLiteral("输入二位以上汉字"));
    TxtKhmc = lineEdit(this, "TxtKhmc", 5, QStringLiteral("输入二位以上汉字"));
    CboKhxb = combo(this, "CboKhxb", false);
    CboKhmz = combo(this, "CboKhmz", true);
    CboKhxl = combo(this, "CboKhxl", true);
    TxtHysr = datePicker(this, "TxtHysr");
    TxtSfhm = lineEdit(this, "TxtSfhm", 20);
    TxtWork = lineEdit(this, "TxtWork", 50);
    CboKhzy = combo(this, "CboKhzy", true);
    CboKhdj = combo(this, "CboKhdj", false);
    TxtRhsj = datePicker(this, "TxtRhsj");
    TxtKhdz = lineEdit(this, "TxtKhdz", 50);
    TxtYzbm = lineEdit(this, "TxtYzbm", 20);
    TxtTele = lineEdit(this, "TxtTele", 30);
    TxtMail = lineEdit(this, "TxtMail", 50);
    TxtXqah = memo(this, "TxtXqah", 100);
    TxtBcsm = memo(this, "TxtBcsm", 100);

    auto* entry = new QGridLayout;
    struct Row {
        const char* label;
        QWidget* control;
    };
    const Row rows[] = {
        {"编码", TxtKhbm},   {"姓名", TxtKhmc},     {"性别", CboKhxb},     {"民族", CboKhmz},
        {"学历", CboKhxl},   {"生日", TxtHysr},     {"身份证号", TxtSfhm}, {"工作单位", TxtWork},
        {"职业", CboKhzy},   {"信用", CboKhdj},     {"入会时间", TxtRhsj}, {"通信地址", TxtKhdz},
        {"邮政编码", TxtYzbm}, {"电话", TxtTele}, {"信箱", TxtMail},
    };
    int i = 0;
    for (const Row& r : rows) {
        const int gridRow = i / 3;
        const int gridCol = (i % 3) * 2;
        entry->addWidget(new QLabel(QString::fromUtf8(r.label), this), gridRow, gridCol);
        entry->addWidget(r.control, gridRow, gridCol + 1);
        ++i;
    }
    entry->addWidget(new QLabel(QStringLiteral("兴趣爱好"), this), 5, 0);
    entry->addWidget(TxtXqah, 5, 1, 1, 5);
    entry->addWidget(new QLabel(QStringLiteral("补充说明"), this), 6, 0);
    entry->addWidget(TxtBcsm, 6, 1, 1, 5);

    CmdSave = commandButton(this, "CmdSave", QStringLiteral("保存(&B)"));
    CmdEdit = commandButton(this, "CmdEdit", QStringLiteral("修改(&X)"));
    CmdDele = commandButton(this, "CmdDele", QStringLiteral("删除(&D)"));
    CmdLink = commandButton(this, "CmdLink", QStringLiteral("导入(&L)"));
    CmdInto = commandButton(this, "CmdInto", QStringLiteral("导出(&I)"));
    CmdQcls = commandButton(this, "CmdQcls", QStringLiteral("清屏(&Q)"));
    Command1 = commandButton(this, "Command1", QStringLiteral("消费方式(&X)"));
    CmdExit = commandButton(this, "CmdExit", QStringLiteral("退出(&T)"));
    LabHysl = new QLabel(this);
    LabHysl->setObjectName(QStringLiteral("LabHysl"));

    auto* buttons =
        buttonColumn({CmdSave, CmdEdit, CmdDele, CmdLink, CmdInto, CmdQcls, Command1, CmdExit}, {LabHysl});

    OptPlxs = optionButton(this, "OptPlxs", QStringLiteral("升序"), true);
    OptPljs = optionButton(this, "OptPljs", QStringLiteral("降序"));
    auto* order = optionFrame(this, QStringLiteral("排序方法"), {OptPlxs, OptPljs});
    OptPlbm = optionButton(this, "OptPlbm", QStringLiteral("编码"), true);
    OptPlmc = optionButton(this, "OptPlmc", QStringLiteral("名称"));
    OptPlxl = optionButton(this, "OptPlxl", QStringLiteral("学历"));
    OptPlzy = optionButton(this, "OptPlzy", QStringLiteral("职业"));
    OptPlsj = optionButton(this, "OptPlsj", QStringLiteral("入会时间"));
    OptPlxq = optionButton(this, "OptPlxq", QStringLiteral("信用等级"));
    auto* keys = optionFrame(this, QStringLiteral("排序内容"), {OptPlbm, OptPlmc, OptPlxl, OptPlzy, OptPlsj, OptPlxq});
    for (QRadioButton* r : {OptPlxs, OptPljs, OptPlbm, OptPlmc, OptPlxl, OptPlzy, OptPlsj, OptPlxq})
        connect(r, &QRadioButton::clicked, this, &FrmHyzl::MsfAddHy);

    MSFGrid = new ui::FlexGrid(this);
    MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
    MSFGrid->setFormatString(QStringLiteral(
        "<编码|<姓名|<性别|<民族|<学历|<生日|<证件号码|<单位|<职业|<地址|<电话|<电子邮件|<入会|<邮编|<爱好|<补充|<信级"));
    MSFGrid->setFixedCols(2);
    MSFGrid->setRowHeight(300);
    connect(MSFGrid, &ui::FlexGrid::rowClicked, this, &FrmHyzl::MSFGrid_Click);

    auto* top = new QHBoxLayout;
    top->addLayout(entry, 1);
    top->addLayout(buttons);
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(order);
    sorts->addWidget(keys, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(sorts);
    layout->addWidget(MSFGrid, 1);
    resize(11805 / 15, 7125 / 15);

    connect(CmdSave, &QPushButton::clicked, this, &FrmHyzl::CmdSave_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &FrmHyzl::CmdEdit_Click);
    connect(CmdDele, &QPushButton::clicked, this, &FrmHyzl::CmdDele_Click);
    connect(CmdLink, &QPushButton::clicked, this, &FrmHyzl::CmdLink_Click);
    connect(CmdInto, &QPushButton::clicked, this, &FrmHyzl::CmdInto_Click);
    connect(CmdQcls, &QPushButton::clicked, this, &FrmHyzl::CmdQcls_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmHyzl::Command1_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmHyzl::CmdExit_Click);

    // Focus colouring; 性别 only changes colour.
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtSfhm, TxtWork, TxtKhdz, TxtYzbm, TxtTele, TxtMail})
        ui::colourOnFocus(e);
    for (QComboBox* c : {CboKhxb, CboKhmz, CboKhxl, CboKhzy})
        ui::colourOnFocus(c);
    ui::colourOnFocus(TxtXqah);
    ui::colourOnFocus(TxtBcsm);

    // The Enter chain and the swallowed blanks.
    auto* entryKeys = new EntryKeys(this, [this](QWidget* w) {
        enterPressed(w);
        return true;
    });
    entryKeys->watch({TxtKhbm, TxtKhmc, CboKhxb, CboKhmz, CboKhxl, TxtHysr, TxtSfhm, TxtWork, CboKhzy, CboKhdj, TxtRhsj,
                   TxtKhdz, TxtYzbm, TxtTele, TxtMail, TxtXqah, TxtBcsm});
    entryKeys->keepBlanks(TxtBcsm);
    watchMailField(this, TxtMail);
    // Every activation, the first display and each return from a window
    // opened here (consumption methods, import), starts afresh.
    onActivation(this, [this] { Qpcls(); });

    using F = FieldBinding<MemberRecord, MemberField>;
    m_fields = RecordFields<MemberRecord, MemberField>({
        F{&MemberRecord::code, TxtKhbm, 0, MemberField::Code},
        F{&MemberRecord::name, TxtKhmc, 1, MemberField::Name},
        F{&MemberRecord::sex, CboKhxb, 2, MemberField::Sex},
        F{&MemberRecord::nation, CboKhmz, 3},
        F{&MemberRecord::education, CboKhxl, 4},
        F{&MemberRecord::birthday, TxtHysr, 5},
        F{&MemberRecord::identity, TxtSfhm, 6, MemberField::Identity},
        F{&MemberRecord::employer, TxtWork, 7},
        F{&MemberRecord::occupation, CboKhzy, 8},
        F{&MemberRecord::address, TxtKhdz, 9, MemberField::Address},
        F{&MemberRecord::telephone, TxtTele, 10, MemberField::Telephone},
        F{&MemberRecord::email, TxtMail, 11, MemberField::Email},
        F{&MemberRecord::joined, TxtRhsj, 12, MemberField::Joined},
        F{&MemberRecord::postcode, TxtYzbm, 13, MemberField::Postcode},
        F{&MemberRecord::interests, TxtXqah, 14},
        F{&MemberRecord::notes, TxtBcsm, 15},
        F{&MemberRecord::level, CboKhdj, 16},
    });
    m_flow = {&memberStore(),
              [this] { return SrNrJy(); },
              [](db::Database& d, const MemberRecord& r) { insertMember(d, r, core::clock::today()); },
              updateMember,
              [this] { Qpcls(); },
              TxtKhbm,
              CmdSave,
              CmdEdit};

    // Load
    ReadColW();
}

void FrmHyzl::ReadColW()
{
    queries::ReadColW(MSFGrid, kWindowNumber, 17, false);
}

void FrmHyzl::WriteColW()
{
    queries::WriteColW(MSFGrid, kWindowNumber, 17);
}

void FrmHyzl::setButtonsEnabled(bool on)
{
    ui::setButtonsEnabled({CmdSave, CmdEdit, CmdDele, CmdLink, CmdInto, CmdQcls, Command1, CmdExit}, on);
}

void FrmHyzl::Qpcls()
{
    setButtonsEnabled(false);
    LabHysl->clear();
    for (QLineEdit* e : {TxtKhbm, TxtKhmc, TxtSfhm, TxtWork, TxtKhdz, TxtYzbm, TxtTele, TxtMail})
        e->clear();
    setMemoText(TxtXqah, QString());
    setMemoText(TxtBcsm, QString());
    CboKhxb->clear();
    CboKhxb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CboKhxb->setCurrentIndex(-1);
    CboKhdj->clear();
    CboKhdj->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    CboKhdj->setCurrentIndex(-1);
    CboKhmz->clear();
    CboKhmz->setEditText(QString());
    CboKhxl->setEditText(QString());
    CboKhzy->setEditText(QString());
    CboAdd();
    const QDate today = core::clock::today();
    TxtHysr->setDate(today.addYears(-22));
    TxtRhsj->setDate(today);
    MSFGrid->clearRows();
    MsfAddHy();
    setButtonsEnabled(true);
}

void FrmHyzl::CboAdd()
{
    guarded([&] {
        db::Database& d = core::session().db();
        const std::pair<QComboBox*, const char*> lists[] = {{CboKhmz, "民族"}, {CboKhzy, "职业"}, {CboKhxl, "学历"}};
        for (const auto& [box, column] : lists)
            refillList(box, memberValues(d, QString::fromUtf8(column)));
    });
}

MemberSort FrmHyzl::sortKey() const
{
    return chosenOption<MemberSort>({{OptPlmc, MemberSort::Name},
                                     {OptPlxl, MemberSort::Education},
                                     {OptPlzy, MemberSort::Occupation},
                                     {OptPlsj, MemberSort::Joined},
                                     {OptPlxq, MemberSort::Level}},
                                    MemberSort::Code);
}

void FrmHyzl::MsfAddHy()
{
    guarded([&] { fillGrid(MSFGrid, memberGridRows(core::session().db(), sortKey(), OptPljs->isChecked()), LabHysl); });
}

std::optional<MemberRecord> FrmHyzl::SrNrJy()
{
    return m_fields.checked([](MemberRecord& r) { return checkMember(r, core::clock::today()); });
}

void FrmHyzl::CmdSave_Click() { m_flow.save(); }

void FrmHyzl::CmdEdit_Click() { m_flow.change(); }

void FrmHyzl::CmdDele_Click() { m_flow.remove(); }

void FrmHyzl::Command1_Click()
{
    ui::CheckZjlx();
    if (core::session().CheckFail == 1)
        return;
    QString code = TxtKhbm->text().trimmed();
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请用鼠标点击窗口下方的内容,选择要修改编辑的会员"));
        return;
    }
    if (ui::FindHyName(code).trimmed().isEmpty())
        return;
    host().open(QStringLiteral("FrmHyKl"), this, [code](QWidget* w) { static_cast<FrmHyKl*>(w)->setMember(code); });
}

void FrmHyzl::CmdLink_Click()
{
    host().open(QStringLiteral("FrmLink"), this, [](QWidget*) { core::session().LinkKind = QStringLiteral("Hyzl"); });
}

void FrmHyzl::CmdInto_Click()
{
    using P = queries::ExportLayout::Property;
    static const queries::ExportLayout layout = queries::simpleLayout(
        QStringLiteral("会员基本情况查询浏览表"),
        {QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
         QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("单位"),
         QStringLiteral("职业"), QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("信箱"),
         QStringLiteral("加盟"), QStringLiteral("邮编"), QStringLiteral("爱好"), QStringLiteral("资料补充"),
         QStringLiteral("信用")},
        {{{0, 4}, P::Text}, {{6, 11}, P::Text}, {{13, 16}, P::Text}, {{0, 4}, P::Width, 7.2}, {{5, 5}, P::Date},
         {{5, 5}, P::Width, 12.5}, {{6, 11}, P::Width, 15.5}, {{12, 12}, P::Date}, {{12, 12}, P::Width, 12.5},
         {{13, 13}, P::Width, 8}, {{14, 15}, P::Width, 19}, {{16, 16}, P::Width, 4.5}});
    queries::ExportGrid(MSFGrid, layout, CmdInto);
}

void FrmHyzl::CmdQcls_Click()
{
    Qpcls();
    TxtKhbm->setFocus();
}

void FrmHyzl::CmdExit_Click()
{
    WriteColW();
    host().close(this);
}

void FrmHyzl::MSFGrid_Click(int row) { m_fields.showClickedRow(MSFGrid, row); }

void FrmHyzl::lookupByCode()
{
    const QString code = TxtKhbm->text().trimmed();
    if (code.size() <= 4) {
        msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok, QStringLiteral("会员至少需要输入5位字符。"), {}});
        TxtKhbm->setFocus();
        return;
    }
    m_flow.lookUp(m_fields, code, findMember, TxtKhmc);
}

void FrmHyzl::enterPressed(QWidget* w)
{
    auto next = [](QWidget* to) { focusSelect(to); };
    if (w == TxtKhbm) {
        lookupByCode();
    } else if (w == TxtKhmc) {
        if (TxtKhmc->text().trimmed().size() > 1)
            next(CboKhxb);
        else
            ui::msgbox::info(QStringLiteral("会员姓名输入错误。"));
    } else if (w == CboKhxb) {
        if (CboKhxb->currentIndex() >= 0)
            next(CboKhmz);
    } else if (w == CboKhmz) {
        if (!CboKhmz->currentText().isEmpty())
            next(CboKhxl);
    } else if (w == CboKhxl) {
        if (!CboKhxl->currentText().isEmpty())
            next(TxtHysr);
    } else if (w == TxtHysr) {
        next(TxtSfhm);
    } else if (w == TxtSfhm) {
        const int n = int(TxtSfhm->text().trimmed().size());
        if (n == 0 || n >= 15) {
            next(TxtWork);
        } else {
            ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok,
                          QStringLiteral("用户身份可以不输入，如果输入必须达到15位以上。"), {}});
            focusSelect(TxtSfhm);
        }
    } else if (w == TxtWork) {
        next(CboKhzy);
    } else if (w == CboKhzy) {
        next(CboKhdj);
    } else if (w == CboKhdj) {
        if (CboKhdj->currentIndex() >= 0)
            next(TxtRhsj);
    } else if (w == TxtRhsj) {
        next(TxtKhdz);
    } else if (w == TxtKhdz) {
        const int n = int(TxtKhdz->text().trimmed().size());
        if (n == 1 || n == 2) {
            ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok, QStringLiteral("输入的会员地址位数太少"), {}});
            focusSelect(TxtKhdz, 3);
        } else {
            next(TxtYzbm);
        }
    } else if (w == TxtYzbm) {
        const int n = int(TxtYzbm->text().trimmed().size());
        if (n == 0 || n >= 6) {
            next(TxtTele);
        } else {
            ui::msgbox::info(QStringLiteral("用户邮编输入错误。"));
            focusSelect(TxtYzbm);
        }
    } else if (w == TxtTele) {
        const int n = int(TxtTele->text().trimmed().size());
        if (n == 0 || n >= 7)
            next(TxtMail);
    } else if (w == TxtMail) {
        const QString mail = TxtMail->text().trimmed();
        if (mail.size() > 5 && !plausibleMail(mail)) {
            ui::msgbox::show({ui::msgbox::Icon::Question, ui::msgbox::Buttons::Ok, QStringLiteral("信箱输入错误"), {}});
            focusSelect(TxtMail, 6);
        } else {
            next(TxtXqah);
        }
    } else if (w == TxtXqah) {
        next(TxtBcsm);
    } else if (w == TxtBcsm) {
        CmdSave->setFocus();
    }
}

}  // namespace masterdata
