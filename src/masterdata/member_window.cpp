#include "masterdata/member_window.h"

#include "masterdata/record_window_support.h"

#include "app/clock.h"
#include "app/session.h"
#include "queries/export_grid.h"
#include "queries/grid_widths.h"
#include "ui/flex_grid.h"
#include "ui/lookups.h"
#include "ui/msgbox.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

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
    masterdata::setButtonsEnabled({CmdSave, CmdEdit, CmdDele, CmdLink, CmdInto, CmdQcls, Command1, CmdExit}, on);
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
    const QDate today = app::clock::today();
    TxtHysr->setDate(today.addYears(-22));
    TxtRhsj->setDate(today);
    MSFGrid->clearRows();
    MsfAddHy();
    setButtonsEnabled(true);
}

void FrmHyzl::CboAdd()
{
    try {
        db::Database& d = app::session().db();
        const std::pair<QComboBox*, const char*> lists[] = {{CboKhmz, "民族"}, {CboKhzy, "职业"}, {CboKhxl, "学历"}};
        for (const auto& [box, column] : lists) {
            refillList(box, distinctValues(d, QString::fromUtf8(column)));
        }
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

MemberSort FrmHyzl::sortKey() const
{
    if (OptPlmc->isChecked())
        return MemberSort::Name;
    if (OptPlxl->isChecked())
        return MemberSort::Education;
    if (OptPlzy->isChecked())
        return MemberSort::Occupation;
    if (OptPlsj->isChecked())
        return MemberSort::Joined;
    if (OptPlxq->isChecked())
        return MemberSort::Level;
    return MemberSort::Code;
}

void FrmHyzl::MsfAddHy()
{
    try {
        fillGrid(MSFGrid, memberGridRows(app::session().db(), sortKey(), OptPljs->isChecked()), LabHysl);
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

MemberRecord FrmHyzl::record() const
{
    MemberRecord r;
    r.code = TxtKhbm->text();
    r.name = TxtKhmc->text();
    r.sex = CboKhxb->currentText();
    r.nation = CboKhmz->currentText();
    r.education = CboKhxl->currentText();
    r.birthday = TxtHysr->date();
    r.identity = TxtSfhm->text();
    r.employer = TxtWork->text();
    r.occupation = CboKhzy->currentText();
    r.address = TxtKhdz->text();
    r.telephone = TxtTele->text();
    r.email = TxtMail->text();
    r.joined = TxtRhsj->date();
    r.postcode = TxtYzbm->text();
    r.interests = TxtXqah->toPlainText();
    r.notes = TxtBcsm->toPlainText();
    r.level = CboKhdj->currentText();
    return r;
}

void FrmHyzl::showRecord(const MemberRecord& r)
{
    TxtKhbm->setText(r.code.trimmed());
    TxtKhmc->setText(r.name.trimmed());
    setComboText(CboKhxb, r.sex.trimmed());
    setComboText(CboKhmz, r.nation.trimmed());
    setComboText(CboKhxl, r.education.trimmed());
    if (r.birthday.isValid())
        TxtHysr->setDate(r.birthday);
    TxtSfhm->setText(r.identity.trimmed());
    TxtWork->setText(r.employer.trimmed());
    setComboText(CboKhzy, r.occupation.trimmed());
    TxtKhdz->setText(r.address.trimmed());
    TxtTele->setText(r.telephone.trimmed());
    TxtMail->setText(r.email.trimmed());
    if (r.joined.isValid())
        TxtRhsj->setDate(r.joined);
    TxtYzbm->setText(r.postcode.trimmed());
    setMemoText(TxtXqah, r.interests.trimmed());
    setMemoText(TxtBcsm, r.notes.trimmed());
    setComboText(CboKhdj, r.level.trimmed());
}

QWidget* FrmHyzl::fieldWidget(MemberField f) const
{
    switch (f) {
    case MemberField::Code: return TxtKhbm;
    case MemberField::Name: return TxtKhmc;
    case MemberField::Sex: return CboKhxb;
    case MemberField::Joined: return TxtRhsj;
    case MemberField::Telephone: return TxtTele;
    case MemberField::Postcode: return TxtYzbm;
    case MemberField::Identity: return TxtSfhm;
    case MemberField::Address: return TxtKhdz;
    case MemberField::Email: return TxtMail;
    }
    return TxtKhbm;
}

void FrmHyzl::SrNrJy()
{
    JyBl = 1;
    MemberRecord r = record();
    const auto failure = masterdata::SrNrJy(r, app::clock::today());
    // The trimmed (and, on success, blank-filled) values go back on screen.
    TxtKhmc->setText(r.name);
    TxtKhbm->setText(r.code);
    TxtTele->setText(r.telephone);
    TxtMail->setText(r.email);
    TxtKhdz->setText(r.address);
    TxtWork->setText(r.employer);
    TxtSfhm->setText(r.identity);
    TxtYzbm->setText(r.postcode);
    setMemoText(TxtBcsm, r.notes);
    setMemoText(TxtXqah, r.interests);
    CboKhmz->setEditText(r.nation);
    CboKhxl->setEditText(r.education);
    CboKhzy->setEditText(r.occupation);
    if (failure) {
        showFailure(failure->message, failure->question, fieldWidget(failure->field), failure->select);
        return;
    }
    JyBl = 0;
}

void FrmHyzl::CmdSave_Click()
{
    if (!msgbox::question(QStringLiteral("确认保存吗？")))
        return;
    SrNrJy();
    if (JyBl == 1)
        return;
    try {
        db::Database& d = app::session().db();
        const MemberRecord r = record();
        if (memberExists(d, r.code)) {
            msgbox::info(QStringLiteral("系统中已有此会员资料，只能修改"));
            CmdEdit->setFocus();
            return;
        }
        insertMember(d, r, app::clock::today());
        Qpcls();
        TxtKhbm->setFocus();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmHyzl::CmdEdit_Click()
{
    if (!msgbox::question(QStringLiteral("确认保存修改内容吗？")))
        return;
    SrNrJy();
    if (JyBl == 1)
        return;
    try {
        db::Database& d = app::session().db();
        const MemberRecord r = record();
        if (!memberExists(d, r.code)) {
            msgbox::info(QStringLiteral("系统中没有此会员资料，只能保存不能修改"));
            CmdSave->setFocus();
            return;
        }
        updateMember(d, r);
        Qpcls();
        TxtKhbm->setFocus();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmHyzl::CmdDele_Click()
{
    if (!administratorOnly())
        return;
    const QString verb = CmdDele->text().trimmed().left(2);
    if (!msgbox::question(QStringLiteral("确认") + verb + QStringLiteral("吗？")))
        return;
    SrNrJy();
    if (JyBl == 1)
        return;
    try {
        db::Database& d = app::session().db();
        const QString code = TxtKhbm->text().trimmed();
        if (!memberExists(d, code)) {
            msgbox::info(QStringLiteral("此会员内容，系统尚未登录，不能删除"));
            CmdSave->setFocus();
            return;
        }
        if (memberHasSales(d, code)) {
            const QString text = QStringLiteral(
                                     "商品销售表中已经登录了该会员的消费信息，如果删除该会员信息，则该会员的历史消费数据的信息，") +
                                 QStringLiteral("\n\n") +
                                 QStringLiteral("      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？");
            if (!msgbox::question(text)) {
                CmdEdit->setFocus();
                return;
            }
        }
        deleteMemberWithSales(d, code);
        Qpcls();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
}

void FrmHyzl::Command1_Click()
{
    ui::CheckZjlx();
    auto& s = app::session();
    if (s.CheckFail == 1)
        return;
    QString code = TxtKhbm->text().trimmed();
    if (code.size() < 5) {
        msgbox::info(QStringLiteral("请用鼠标点击窗口下方的内容,选择要修改编辑的会员"));
        return;
    }
    if (ui::FindHyName(code).trimmed().isEmpty())
        return;
    s.HyMode = QStringLiteral("HyBj");
    s.OpenerTag = code;
    if (!openOver(this, QStringLiteral("FrmHyKl"))) {
        s.HyMode.clear();
        s.OpenerTag.clear();
    }
}

void FrmHyzl::CmdLink_Click()
{
    auto& s = app::session();
    s.LinkKind = QStringLiteral("Hyzl");
    if (!openOver(this, QStringLiteral("FrmLink")))
        s.LinkKind.clear();
}

void FrmHyzl::CmdInto_Click()
{
    using P = ExportLayout::Property;
    ExportLayout l;
    l.lastColumn = 16;  // Q
    l.title = QStringLiteral("会员基本情况查询浏览表");
    l.titleSize = 12;
    l.headerRow = 2;
    l.headerSize = 9;
    l.headerAlign = {0, 16};
    l.headerFont = {0, 16};
    l.captions = QStringList{QStringLiteral("编码"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"),
                             QStringLiteral("学历"), QStringLiteral("生日"), QStringLiteral("身份证号"), QStringLiteral("单位"),
                             QStringLiteral("职业"), QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("信箱"),
                             QStringLiteral("加盟"), QStringLiteral("邮编"), QStringLiteral("爱好"),
                             QStringLiteral("资料补充"), QStringLiteral("信用")};
    l.formats = {
        {{0, 4}, P::Text, 0},   {{6, 11}, P::Text, 0},   {{13, 16}, P::Text, 0}, {{0, 4}, P::Width, 7.2},
        {{5, 5}, P::Date, 0},   {{5, 5}, P::Width, 12.5}, {{6, 11}, P::Width, 15.5}, {{12, 12}, P::Date, 0},
        {{12, 12}, P::Width, 12.5}, {{13, 13}, P::Width, 8}, {{14, 15}, P::Width, 19}, {{16, 16}, P::Width, 4.5},
    };
    l.gridColumns = 17;
    queries::ExportGrid(MSFGrid, l, CmdInto);
}

void FrmHyzl::CmdQcls_Click()
{
    Qpcls();
    TxtKhbm->setFocus();
}

void FrmHyzl::CmdExit_Click()
{
    WriteColW();
    closeRecordWindow(this);
}

void FrmHyzl::MSFGrid_Click(int row)
{
    if (!isDataRow(MSFGrid, row))
        return;
    MSFGrid->setRow(row);
    auto cell = [&](int c) { return MSFGrid->text(row, c).trimmed(); };
    TxtKhbm->setText(cell(0));
    TxtKhmc->setText(cell(1));
    setComboText(CboKhxb, cell(2));
    setComboText(CboKhmz, cell(3));
    setComboText(CboKhxl, cell(4));
    TxtHysr->setDate(QDate::fromString(cell(5), kDateFormat));
    TxtSfhm->setText(cell(6));
    TxtWork->setText(cell(7));
    setComboText(CboKhzy, cell(8));
    TxtKhdz->setText(cell(9));
    TxtTele->setText(cell(10));
    TxtMail->setText(cell(11));
    TxtRhsj->setDate(QDate::fromString(cell(12), kDateFormat));
    TxtYzbm->setText(cell(13));
    setMemoText(TxtXqah, cell(14));
    setMemoText(TxtBcsm, cell(15));
    setComboText(CboKhdj, cell(16));
}

void FrmHyzl::lookupByCode()
{
    const QString code = TxtKhbm->text().trimmed();
    if (code.size() <= 4) {
        msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok, QStringLiteral("会员至少需要输入5位字符。"), {}});
        TxtKhbm->setFocus();
        return;
    }
    try {
        const auto found = findMember(app::session().db(), code);
        if (!found) {
            focusSelect(TxtKhmc);
            return;
        }
        showRecord(*found);
        CmdEdit->setFocus();
    } catch (const db::Error& e) {
        msgbox::error(e);
    }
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
            msgbox::info(QStringLiteral("会员姓名输入错误。"));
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
            msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok,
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
            msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok, QStringLiteral("输入的会员地址位数太少"), {}});
            focusSelect(TxtKhdz, 3);
        } else {
            next(TxtYzbm);
        }
    } else if (w == TxtYzbm) {
        const int n = int(TxtYzbm->text().trimmed().size());
        if (n == 0 || n >= 6) {
            next(TxtTele);
        } else {
            msgbox::info(QStringLiteral("用户邮编输入错误。"));
            focusSelect(TxtYzbm);
        }
    } else if (w == TxtTele) {
        const int n = int(TxtTele->text().trimmed().size());
        if (n == 0 || n >= 7)
            next(TxtMail);
    } else if (w == TxtMail) {
        const QString mail = TxtMail->text().trimmed();
        if (mail.size() > 5 && !plausibleMail(mail)) {
            msgbox::show({msgbox::Icon::Question, msgbox::Buttons::Ok, QStringLiteral("信箱输入错误"), {}});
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
