/*
 * Builds the three reminder scratch tables (open contacts, pending pre-orders, birthdays) from the
 * source records, then reads them back as grid rows, writes the operator's done marks back to
 * those records, and lists who can be mailed. Each builder rebuilds its table before it reads the
 * system parameters, so a missing parameter row leaves an empty table rather than a stale one. The
 * row readers join the scratch table back to its source, so each done mark is the record's current
 * one and records deleted since the build drop out. The save functions touch only rows whose mark
 * changed, each inside one transaction.
 */
#include "relations/reminder_data.h"

#include "db/database.h"
#include "db/schema.h"
#include "masterdata/parameters_data.h"

namespace relations {

namespace {

// Column text with surrounding whitespace removed; every shown field and key passes through here
// except the order's department code.
QString trimmed(const db::Statement& st, int col)
{
    return st.text(col).trimmed();
}

}  // namespace

// The window is inclusive at both ends: with contactDays 3 and today 10 May, contacts dated 10 to
// 13 May are taken. Only contacts whose trimmed result is '0' (not yet done) qualify.
std::optional<int> BuildLxTx(db::Database& db, const QDate& today)
{
    db::rebuildScratch(db, db::Scratch::LxTx);
    const auto p = masterdata::readParameters(db);
    if (!p)
        return std::nullopt;
    db::Transaction tx(db);
    // The inner join leaves out a contact whose member code has no member row.
    db.execute(QStringLiteral(
                   "INSERT INTO 事务提醒 (会员名称, 联系, 内容, 结果, 电话, 会员) "
                   "SELECT trim(h.姓名), l.联系, trim(l.内容), trim(l.结果), trim(h.电话), trim(l.会员) "
                   "FROM 联系情况 l JOIN 会员资料 h ON l.会员 = h.编码 "
                   "WHERE l.联系 BETWEEN ? AND ? AND trim(l.结果) = '0' ORDER BY l.结果, l.联系, l.会员"),
               today, today.addDays(p->contactDays));
    tx.commit();
    return p->contactDays;
}

// Takes orders not yet completed (完成 = 0) whose delivery date is in the window. Each of the four
// joins drops an order whose member, goods, employee or department row is missing.
std::optional<int> BuildYdTx(db::Database& db, const QDate& today)
{
    db::rebuildScratch(db, db::Scratch::YdTx);
    const auto p = masterdata::readParameters(db);
    if (!p)
        return std::nullopt;
    db::Transaction tx(db);
    db.execute(QStringLiteral(
                   "INSERT INTO 预订提醒 (号码, 销售地点, 交货, 会员姓名, 商品名称, 数量, 员工姓名, 完成状态, 电话) "
                   "SELECT trim(d.号码), trim(b.部门), d.交货, trim(h.姓名), trim(s.名称), d.数量, trim(y.姓名), d.完成, "
                   "trim(h.电话) FROM 销售订单 d JOIN 会员资料 h ON d.会员 = h.编码 JOIN 商品资料 s ON d.商品 = s.编码 "
                   "JOIN 员工资料 y ON y.编码 = d.员工 JOIN 销售部门 b ON b.编码 = d.部门 "
                   "WHERE d.完成 = 0 AND d.交货 BETWEEN ? AND ? ORDER BY d.交货, d.会员, d.商品"),
               today, today.addDays(p->preorderDays));
    tx.commit();
    return p->preorderDays;
}

std::optional<int> BuildSrTx(db::Database& db, const QDate& today)
{
    db::rebuildScratch(db, db::Scratch::SrTx);
    const auto p = masterdata::readParameters(db);
    if (!p)
        return std::nullopt;
    // Birthdays are compared as "MM-dd" text, taken as five characters from the sixth character of
    // 生日, so a window crossing New Year is split in two. For example, today 30 Dec 2024 with 5
    // days gives end 4 Jan 2025 and the parts 12-30..12-31 (2024) and 01-01..01-04 (2025).
    const QDate end = today.addDays(p->birthdayDays);
    const QString from = today.toString(QStringLiteral("MM-dd"));
    const QString to = end.toString(QStringLiteral("MM-dd"));
    struct Part {
        QString from, to;
        int year;
    };
    std::vector<Part> parts;
    // When end falls in an earlier year than today, neither branch applies, parts stays empty and
    // nothing is inserted.
    if (end.year() == today.year())
        parts = {{from, to, today.year()}};
    else if (end.year() > today.year())
        parts = {{from, QStringLiteral("12-31"), today.year()}, {QStringLiteral("01-01"), to, end.year()}};
    db::Transaction tx(db);
    // Members before employees, each for every part of the window in turn.
    for (const auto& [table, kind] : {std::pair{QStringLiteral("会员资料"), QStringLiteral("会员")},
                                      std::pair{QStringLiteral("员工资料"), QStringLiteral("员工")}}) {
        for (const Part& part : parts) {
            // 29 February counts as 28 February in a year that has none.
            const QString monthDay = QDate::isLeapYear(part.year)
                                         ? QStringLiteral("substr(生日, 6, 5)")
                                         : QStringLiteral("replace(substr(生日, 6, 5), '02-29', '02-28')");
            // 情况说明 receives the kind (会员 or 员工). birthdayReminderRows sorts on it and then on
            // rowid, which keeps this insertion order: the first part before the second.
            db.execute(QStringLiteral("INSERT INTO 生日提醒 (生日时间, 姓名, 性别, 民族, 学历, 住址, 电话, 信箱, 情况说明) "
                                      "SELECT substr(生日, 6, 5), trim(姓名), trim(性别), trim(民族), trim(学历), "
                                      "trim(地址), trim(电话), trim(信箱), ? FROM %1 WHERE %2 BETWEEN ? AND ? ORDER BY %2, rowid")
                           .arg(table, monthDay),
                       kind, part.from, part.to);
        }
    }
    tx.commit();
    return p->birthdayDays;
}

int reminderCount(db::Database& db, Reminder which)
{
    // Any value other than Contacts or Deliveries counts the birthday table.
    const char* table = which == Reminder::Contacts ? "事务提醒" : which == Reminder::Deliveries ? "预订提醒" : "生日提醒";
    return db.scalar<int>(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table)));
}

QString reminderMessage(Reminder which, int days, int n)
{
    const QString d = QString::number(days);
    const QString c = QString::number(n);
    switch (which) {
    case Reminder::Contacts:
        return QStringLiteral("近") + d + QStringLiteral("天内，您有 ") + c + QStringLiteral(" 件与会员联系的事情要做") +
               QStringLiteral("\n\n") + QStringLiteral("    详情请浏览资料查询-会员联系提醒");
    case Reminder::Deliveries:
        return QStringLiteral("近 ") + d + QStringLiteral(" 天内，您有 ") + c + QStringLiteral(" 件会员预订商品的应该交货") +
               QStringLiteral("\n\n") + QStringLiteral("    详情请浏览资料查询-会员预订商品提醒");
    case Reminder::Birthdays:
        return QStringLiteral("近") + d + QStringLiteral("天内，有 ") + c + QStringLiteral(" 会员及员工要过生日，详情请浏览") +
               QStringLiteral("\n\n") + QStringLiteral("   资料查询-生日提醒，系统提醒你不要忘记");
    }
    return {};
}

QString nothingToRemind(Reminder which, int days)
{
    const QString d = QString::number(days);
    switch (which) {
    case Reminder::Contacts: return QStringLiteral("近 ") + d + QStringLiteral(" 天内没有需要提醒的与会员内容");
    case Reminder::Deliveries: return QStringLiteral("近 ") + d + QStringLiteral(" 天内没有会员预订商品需要交货内容");
    case Reminder::Birthdays: return QStringLiteral("近 ") + d + QStringLiteral(" 天内没有过生日人员内容");
    }
    return {};
}

// Every value other than Contacts, Birthdays included, gets the pre-order days text.
QString parametersMissing(Reminder which)
{
    return which == Reminder::Contacts ? QStringLiteral("请先登录系统维护－用户参数设置，设置用户联系提醒天数")
                                       : QStringLiteral("请先登录系统维护－用户参数设置，设置用户预订商品提醒天数");
}

std::vector<ContactReminderRow> contactReminderRows(db::Database& db)
{
    // The done mark comes from the contact itself: the scratch table only
    // knows it as it was at the build.
    std::vector<ContactReminderRow> rows;
    // The join is on member code and contact date, so a contact deleted since the build is
    // dropped. Column 5 is the contact's current 结果 and column 6 its 情况.
    auto st = db.prepare(QStringLiteral(
        "SELECT t.会员, l.联系, t.会员名称, t.内容, t.电话, trim(l.结果), trim(l.情况) "
        "FROM 事务提醒 t JOIN 联系情况 l ON l.会员 = t.会员 AND l.联系 = t.联系 ORDER BY t.结果, t.联系, t.rowid"));
    while (st.step()) {
        // 情况 (column 6) goes into result and the phone (column 4) into telephone, following the
        // field order of ContactReminderRow.
        ContactReminderRow row{trimmed(st, 0), st.date(1), trimmed(st, 2), trimmed(st, 3), trimmed(st, 6),
                               trimmed(st, 4), {}};
        // loaded and now start equal, so a freshly read row reports no change until the operator
        // flips it.
        row.done.loaded = row.done.now = st.text(5) != u"0";
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList contactReminderCells(const ContactReminderRow& row)
{
    // The result shows only when the record was already done at the read; a row just ticked shows
    // none until it is saved and read again.
    return {row.done.now ? QStringLiteral("已联系") : QStringLiteral("未联系"), row.memberName,
            row.date.toString(Qt::ISODate), row.content, row.done.loaded && row.done.now ? row.result : QString(),
            row.telephone};
}

std::vector<DeliveryReminderRow> deliveryReminderRows(db::Database& db)
{
    // The scratch table names the department; the order's own row gives
    // its code and whether it is delivered now.
    std::vector<DeliveryReminderRow> rows;
    // An order is kept only if its department's trimmed name still equals the scratch's 销售地点.
    auto st = db.prepare(QStringLiteral(
        "SELECT y.号码, d.部门, y.销售地点, y.交货, y.会员姓名, y.商品名称, y.数量, y.员工姓名, y.电话, d.完成 "
        "FROM 预订提醒 y JOIN 销售订单 d ON d.号码 = y.号码 "
        "JOIN 销售部门 b ON b.编码 = d.部门 AND trim(b.部门) = y.销售地点 "
        "ORDER BY y.完成状态, y.交货, y.销售地点, y.rowid"));
    while (st.step()) {
        // The department code is read untrimmed because saveDeliveryMarks matches it against 部门
        // exactly.
        DeliveryReminderRow row{trimmed(st, 0), st.text(1), trimmed(st, 2), trimmed(st, 3), trimmed(st, 4),
                                trimmed(st, 5), st.currency(6), trimmed(st, 7), trimmed(st, 8), {}};
        row.done.loaded = row.done.now = st.integer(9) != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList deliveryReminderCells(const DeliveryReminderRow& row)
{
    return {row.done.now ? QStringLiteral("已付货") : QStringLiteral("未付货"),
            row.number,
            row.department,
            row.delivery,
            row.memberName,
            row.goods,
            row.quantity.format(u"###,###,##0.00"),
            row.employee,
            row.telephone};
}

std::vector<QStringList> birthdayReminderRows(db::Database& db)
{
    std::vector<QStringList> rows;
    // Members before employees, each in the order of the days ahead (a
    // window across New Year lists December before January).
    auto st = db.prepare(QStringLiteral("SELECT 生日时间, 姓名, 性别, 民族, 学历, 住址, 电话, 信箱, 情况说明 FROM 生日提醒 "
                                        "ORDER BY 情况说明, rowid"));
    while (st.step()) {
        QStringList row;
        // All nine columns of the scratch table, in its column order.
        for (int c = 0; c < 9; ++c)
            row << trimmed(st, c);
        rows.push_back(row);
    }
    return rows;
}

void saveContactMarks(db::Database& db, const std::vector<ContactReminderRow>& rows)
{
    db::Transaction tx(db);
    // The result text is the contact's own, read as it is written: the
    // contact window may have filled it in since the reminder was read.
    auto update = db.prepare(QStringLiteral(
        "UPDATE 联系情况 SET 结果 = ?, 情况 = CASE WHEN ? = 0 THEN ' ' "
        "WHEN trim(coalesce(情况, '')) = '' THEN '已联系' ELSE 情况 END WHERE 会员 = ? AND 联系 = ?"));
    for (const ContactReminderRow& row : rows) {
        if (!row.done.changed())
            continue;
        update.bindAll(row.done.now ? QStringLiteral("1") : QStringLiteral("0"), row.done.now ? 1 : 0, row.memberCode,
                       row.date);
        update.exec();
        // reset lets the one prepared statement be bound again for the next changed row.
        update.reset();
    }
    tx.commit();
}

void saveDeliveryMarks(db::Database& db, const std::vector<DeliveryReminderRow>& rows)
{
    db::Transaction tx(db);
    // Number and department code together pick out the order, matching DeliveryReminderRow::key.
    auto update = db.prepare(QStringLiteral("UPDATE 销售订单 SET 完成 = ? WHERE 号码 = ? AND 部门 = ?"));
    for (const DeliveryReminderRow& row : rows) {
        if (!row.done.changed())
            continue;
        update.bindAll(row.done.now ? 1 : 0, row.number, row.departmentCode);
        update.exec();
        update.reset();
    }
    tx.commit();
}

std::vector<Recipient> reminderAddressees(db::Database& db, Reminder which)
{
    QString sql;
    switch (which) {
    case Reminder::Contacts:
        sql = QStringLiteral("SELECT DISTINCT trim(h.姓名), trim(h.信箱) FROM 会员资料 h JOIN 事务提醒 t ON h.编码 = t.会员 "
                             "WHERE length(trim(h.信箱)) > 0 ORDER BY 1");
        break;
    case Reminder::Deliveries:
        // The pre-order scratch table holds only member names, so members are matched by trimmed
        // name. Two members sharing a name are both listed when each has an address.
        sql = QStringLiteral("SELECT DISTINCT trim(h.姓名), trim(h.信箱) FROM 会员资料 h JOIN 预订提醒 y "
                             "ON trim(h.姓名) = y.会员姓名 WHERE length(trim(h.信箱)) > 0 ORDER BY 1");
        break;
    case Reminder::Birthdays:
        // Drawn from the scratch table itself, so employees appear alongside members. DISTINCT
        // removes repeated name and address pairs, and ORDER BY 1 sorts by name.
        sql = QStringLiteral("SELECT DISTINCT trim(姓名), trim(信箱) FROM 生日提醒 WHERE length(trim(信箱)) > 0 ORDER BY 1");
        break;
    }
    std::vector<Recipient> out;
    auto st = db.prepare(sql);
    while (st.step())
        out.push_back({st.text(0), st.text(1)});
    return out;
}

}  // namespace relations
