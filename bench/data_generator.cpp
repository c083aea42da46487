/*
 * Fills databases with made-up shops for the benchmarks and the data generator. generateShop draws
 * everything from one seeded generator: departments, employees, goods and members in one
 * transaction, then sale lines with their bill headers and fund movements, then pre-orders and
 * contacts. The codes that sales, orders and contacts point at (members, goods, employees,
 * departments) are built in the same padded patterns as the rows written first, so they name rows
 * that exist. generatedShop creates the file with the benchmarks' key and fills it, then reopens
 * it or copies it to a server. setUpShop, payInFull and tillSale prepare a shop to log into and
 * sales as the till posts them.
 */
#include "data_generator.h"

#include "db/currency.h"
#include "core/operators.h"
#include "db/database.h"
#include "db/schema.h"
#include "masterdata/methods_data.h"
#include "masterdata/parameters_data.h"
#include "maintenance/migration.h"
#include "masterdata/shop_data.h"

#include <QDate>
#include <QtGlobal>
#include <QDir>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <unistd.h>

namespace bench {

namespace {

// The pools are built once, on first call, and shared. pick indexes them with rng() modulo their
// size, so each must stay non-empty.
const QStringList& surnames()
{
    static const QStringList s = QStringLiteral(
        "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 蔡")
                                     .split(u' ');
    return s;
}

const QStringList& givenChars()
{
    static const QStringList s = QStringLiteral(
        "伟 芳 娜 秀 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 霞 平 刚 桂 英 华 玉 兰 红 建 文 辉 力 晨 宇 欣 怡 博 浩 然 婷 雪")
                                     .split(u' ');
    return s;
}

const QStringList& streets()
{
    static const QStringList s =
        QStringLiteral("人民路 解放路 中山路 建设路 和平街 新华街 长江路 黄河路 文化路 胜利街").split(u' ');
    return s;
}

// The sale lines, three to a bill, which has one day, member, employee and
// department, as the till posts them; then the bills' headers and the
// account's fund movements. The till stores the day alone (a QDate), so
// these do too. Bills are drawn on days spread evenly at random over two
// years and written in the order of their days, as a shop's till writes
// them; nothing kept grows with the number of lines but the bill counts of
// the days. Lines go in batches, each its own transaction, so neither the
// journal nor the page cache has to hold millions of rows at once.
void generateSales(db::Database& db, const ShopSize& size, std::mt19937& rng)
{
    const QDate first(2025, 1, 1);
    constexpr int kDays = 730;
    constexpr int kBatch = 100002;  // lines, whole bills
    // Rounds up so that leftover lines still get a bill: 10 lines give 3 + 1 = 4 bills, and the
    // last bill holds one line.
    const int bills = size.saleLines / 3 + (size.saleLines % 3 ? 1 : 0);
    std::vector<int> billsOnDay(kDays, 0);
    // Only counts per day are kept. The sum of billsOnDay equals bills, so the day scan below
    // always finds a day before running off the end.
    for (int b = 0; b < bills; ++b)
        ++billsOnDay[rng() % kDays];

    // Indexes led by the member would take their entries in random order,
    // each a page the cache may no longer hold: the table's indexes are
    // built afterwards instead, each in one sorted pass, from the schema's
    // own description, so the file ends with exactly the schema's indexes.
    const db::schema::Table& table = db::schema::table(QStringLiteral("商品销售"));
    auto tx = std::make_unique<db::Transaction>(db);
    for (const db::schema::Index& ix : table.indexes)
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + db::schema::quoted(db::schema::sqlIndexName(table.name, ix.name)));
    auto st = db.prepare(QStringLiteral(
        "INSERT INTO 商品销售 (销单, 销时, 会员, 员工, 商品, 销量, 销价, 金额, 地址) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int day = 0;
    QDate when;
    QString bill, member, employee, department;
    for (int i = 0; i < size.saleLines; ++i) {
        if (i % 3 == 0) {
            // 100002 is a multiple of 3, so a commit always falls between bills and a bill never
            // spans two transactions: each batch holds 33,334 bills.
            if (i > 0 && i % kBatch == 0) {
                tx->commit();
                tx = std::make_unique<db::Transaction>(db);
            }
            // Days are consumed in order, so the bills, and with them the lines, are written in
            // ascending date order.
            while (billsOnDay[day] == 0)
                ++day;
            --billsOnDay[day];
            when = first.addDays(day);
            bill = QStringLiteral("D%1").arg(i / 3, 8, 10, QLatin1Char('0'));
            // Member codes match those generateShop writes, "1" plus a six-digit index: index 42
            // gives "1000042". The std::max guards keep the modulo off zero, because sales are
            // generated even when there are no employees or departments.
            member = QStringLiteral("1%1").arg(int(rng() % size.members), 6, 10, QLatin1Char('0'));
            employee = QStringLiteral("Y%1").arg(int(rng() % std::max(1, size.employees)), 4, 10, QLatin1Char('0'));
            department = QStringLiteral("%1").arg(int(rng() % std::max(1, size.departments)), 4, 10, QLatin1Char('0'));
        }
        // Quantity is 1 to 5; the price is always a whole multiple of 100 units; the amount is
        // their product passed through round2.
        const Currency qty = Currency::fromInt(1 + int(rng() % 5));
        const Currency price = Currency::fromUnits(std::int64_t(100 + rng() % 100000) * 100);
        st.bindAll(bill, when, member, employee, QStringLiteral("S%1").arg(int(rng() % size.goods), 6, 10, QLatin1Char('0')),
                   qty, price, (price * qty).round2(), department);
        st.exec();
        st.reset();
    }
    tx->commit();

    // The bills' headers: every fourth paid from the member's account
    // (method 0001), the others in cash (0000); each member put money in
    // when he joined, and the account pays its bills. The movements carry
    // the bill's day as stored on its lines.
    db::Transaction headers(db);
    // The indexes dropped above are recreated here, once all lines are in, and in the same
    // transaction as the headers and movements.
    for (const QString& sql : db::schema::createIndexSql(table))
        db.exec(sql);
    // Bills whose number is divisible by 4 (0, 4, 8 and so on) are paid from the account, method
    // 0001 with nothing received; the rest are cash, received in full. Grouping by bill and 地址
    // gives one header per bill, because every line of a bill shares one department. Each member
    // gets one deposit dated on joining, and each account-paid bill one 购物 movement for its total;
    // min() simply picks the bill's single member and day.
    db.exec(QStringLiteral(
        "INSERT INTO 销售单表 (销单, 摘要, 方式, 比例, 部门, 应收, 实收, 合计, 初余, 末余, 欠款) "
        "SELECT 销单, ' ', CASE WHEN CAST(substr(销单, 2) AS INTEGER) % 4 = 0 THEN '0001' ELSE '0000' END, '0%', 地址, "
        "sum(金额), CASE WHEN CAST(substr(销单, 2) AS INTEGER) % 4 = 0 THEN 0 ELSE sum(金额) END, sum(金额), 0, 0, 0 "
        "FROM 商品销售 GROUP BY 销单, 地址;"
        "INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) SELECT 编码, 入会, '存款', 20000000, 0 FROM 会员资料;"
        "INSERT INTO 会员资金 (会员, 时间, 流向, 增加, 减少) "
        "SELECT min(会员), min(销时), '购物', 0, sum(金额) FROM 商品销售 "
        "WHERE CAST(substr(销单, 2) AS INTEGER) % 4 = 0 GROUP BY 销单, 地址"));
    headers.commit();
}

}  // namespace

void generateShop(db::Database& db, const ShopSize& size)
{
    // A fixed seed makes the same ShopSize always give the same rows. Drawing more or fewer
    // numbers anywhere before a step changes every row after it.
    std::mt19937 rng(20261213);
    auto pick = [&](const QStringList& list) { return list[int(rng() % list.size())]; };
    // A surname plus one or two given characters; rng() % 3 is nonzero two times in three, so most
    // names have three characters.
    auto name = [&] {
        QString n = pick(surnames()) + pick(givenChars());
        if (rng() % 3)
            n += pick(givenChars());
        return n;
    };

    // Everything up to the sales goes in one transaction. If it throws, nothing from this part is
    // committed.
    db::Transaction tx(db);
    {
        auto st = db.prepare(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"));
        for (int i = 0; i < size.departments; ++i) {
            // Codes are four-digit indexes from "0000", the same pattern the sale lines and orders
            // draw; the names count from 1.
            st.bindAll(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("第%1门市部").arg(i + 1));
            st.exec();
            st.reset();
        }
    }
    {
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充) "
            "VALUES (?, ?, ?, '汉', '大专', ?, ' ', ' ', ?, '    ', ?, ' ', ' ', ' ')"));
        for (int i = 0; i < size.employees; ++i) {
            // Birth and joining days are drawn from 1 to 28, so the date is valid in every month.
            st.bindAll(QStringLiteral("Y%1").arg(i, 4, 10, QLatin1Char('0')), name(),
                       rng() % 2 ? QStringLiteral("男") : QStringLiteral("女"), QDate(1970 + int(rng() % 30), 1 + int(rng() % 12), 1 + int(rng() % 28)),
                       QStringLiteral("139%1").arg(int(rng() % 100000000), 8, 10, QLatin1Char('0')),
                       QDate(2015 + int(rng() % 10), 1 + int(rng() % 12), 1 + int(rng() % 28)));
            st.exec();
            st.reset();
        }
    }
    {
        static const QStringList kinds = QStringLiteral("食品 饮料 日用 服装 文具 家电").split(u' ');
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO 商品资料 (编码, 名称, 类别, 规格, 产地, 单位, 售价, 用途, 点数) VALUES (?, ?, ?, ?, ?, ?, ?, ' ', ?)"));
        for (int i = 0; i < size.goods; ++i) {
            const QString kind = pick(kinds);
            // Goods codes are "S" plus six digits. The price uses the same scale as sale prices,
            // and 点数 runs from 0 to 4.
            st.bindAll(QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')), kind + QStringLiteral("%1号").arg(i + 1), kind,
                       QStringLiteral("%1克").arg(100 * (1 + int(rng() % 10))), pick(streets()).left(2) + QStringLiteral("厂"),
                       QStringLiteral("件"), Currency::fromUnits(std::int64_t(100 + rng() % 100000) * 100),
                       Currency::fromInt(int(rng() % 5)));
            st.exec();
            st.reset();
        }
    }
    {
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO 会员资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 单位, 职业, 地址, 电话, 信箱, 入会, 邮编, 爱好, "
            "补充, 消费, 时间, 等级) VALUES (?, ?, ?, '汉', ?, ?, ' ', ?, ?, ?, ?, ?, ?, ?, ' ', ' ', ?, ?, ?)"));
        static const QStringList education = QStringLiteral("初中 高中 中专 大专 本科 硕士").split(u' ');
        static const QStringList jobs = QStringLiteral("教师 医生 工人 职员 个体 学生 退休").split(u' ');
        static const QStringList levels = QStringLiteral("A B C").split(u' ');
        for (int i = 0; i < size.members; ++i) {
            // The joining day fills both 入会 and 时间, and 入会 later dates each member's opening
            // deposit in generateSales.
            const QDate joined(2010 + int(rng() % 16), 1 + int(rng() % 12), 1 + int(rng() % 28));
            st.bindAll(QStringLiteral("1%1").arg(i, 6, 10, QLatin1Char('0')), name(),
                       rng() % 2 ? QStringLiteral("男") : QStringLiteral("女"), pick(education),
                       QDate(1950 + int(rng() % 55), 1 + int(rng() % 12), 1 + int(rng() % 28)),
                       QStringLiteral("某某有限公司"), pick(jobs),
                       QStringLiteral("%1%2号").arg(pick(streets())).arg(1 + int(rng() % 300)),
                       QStringLiteral("13%1").arg(int(rng() % 1000000000), 9, 10, QLatin1Char('0')),
                       QStringLiteral("m%1@example.com").arg(i), joined, QStringLiteral("%1").arg(100000 + int(rng() % 900000)),
                       Currency::fromInt(int(rng() % 500)), joined, pick(levels));
            st.exec();
            st.reset();
        }
    }
    tx.commit();
    // Sales need members and goods because their codes are drawn modulo those counts; employees
    // and departments are guarded inside instead.
    if (size.saleLines > 0 && size.members > 0 && size.goods > 0)
        generateSales(db, size, rng);
    // Pre-orders and contacts around today, for the queries and reminders.
    if (size.members > 0 && size.goods > 0 && size.employees > 0 && size.departments > 0) {
        db::Transaction later(db);
        const QDate base(2026, 10, 1);
        auto order = db.prepare(QStringLiteral(
            "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Caps keep these small: 100,000 members give 2,000 orders, and 1,000 members give 50.
        // About a third of the orders are marked complete.
        const int orders = std::min(size.members / 20, 2000);
        for (int i = 0; i < orders; ++i) {
            const QDate ordered = base.addDays(int(rng() % 90));
            order.bindAll(QStringLiteral("XSDD%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(int(rng() % size.departments), 4, 10, QLatin1Char('0')), ordered,
                          ordered.addDays(5 + int(rng() % 60)),
                          QStringLiteral("1%1").arg(int(rng() % size.members), 6, 10, QLatin1Char('0')),
                          QStringLiteral("S%1").arg(int(rng() % size.goods), 6, 10, QLatin1Char('0')),
                          Currency::fromInt(1 + int(rng() % 10)),
                          QStringLiteral("Y%1").arg(int(rng() % size.employees), 4, 10, QLatin1Char('0')), int(rng() % 3 == 0));
            order.exec();
            order.reset();
        }
        static const QStringList topics = {QStringLiteral("回访购物体验"), QStringLiteral("通知新品到货"),
                                           QStringLiteral("确认送货时间"), QStringLiteral("邀请参加店庆")};
        // OR IGNORE skips any row that breaks a constraint of 联系情况 instead of aborting the
        // transaction, so fewer than `contacts` rows may be written.
        auto contact = db.prepare(QStringLiteral(
            "INSERT OR IGNORE INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES (?, ?, ?, ?, ?, ?)"));
        const int contacts = std::min(size.members / 10, 5000);
        for (int i = 0; i < contacts; ++i) {
            const bool done = rng() % 2;
            contact.bindAll(QStringLiteral("1%1").arg(int(rng() % size.members), 6, 10, QLatin1Char('0')),
                            base.addDays(int(rng() % 120)), pick(topics), done ? QStringLiteral("1") : QStringLiteral("0"),
                            done ? QStringLiteral("已联系，会员满意") : QStringLiteral(" "), base);
            contact.exec();
            contact.reset();
        }
        later.commit();
    }
}

ShopSize benchShopSize()
{
    ShopSize size = kLargeShop;
    // qEnvironmentVariableIntValue yields 0 when the variable is unset or not a number, which
    // keeps kLargeShop. For example, 3000000 gives 3,000,000 lines and 300,000 members.
    if (const int sales = qEnvironmentVariableIntValue("CHENGJI_BENCH_SALES"); sales > 0) {
        size.saleLines = sales;
        size.members = sales / 10;
    }
    return size;
}

namespace {

// The shop moved into a fresh database of the server whose socket folder
// CHENGJI_BENCH_SERVER names (a cluster of tests/support/pg_test_cluster):
// the benchmarks then measure the server.
std::unique_ptr<db::Database> onServer(db::Database& file, const QString& socketFolder)
{
    // The process id plus a per-process counter gives each call its own database name, such as
    // bench1234_1. A leftover database with the same name is dropped first.
    static int counter = 0;
    const auto url = [&](const QString& name) {
        return QStringLiteral("postgresql:///%1?host=%2&port=5432&user=postgres")
            .arg(name, QString::fromLatin1(QUrl::toPercentEncoding(socketFolder)));
    };
    const QString name = QStringLiteral("bench%1_%2").arg(::getpid()).arg(++counter);
    {
        db::Database admin(db::Database::Server{url(QStringLiteral("postgres"))});
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                       .arg(name));
    }
    auto server = std::make_unique<db::Database>(db::Database::Server{url(name)});
    db::prepareServerDatabase(*server);
    maintenance::copyShop(file, *server);
    // Statistics are gathered after the copy, so the planner's estimates come from the full shop.
    server->exec(QStringLiteral("VACUUM ANALYZE"));
    return server;
}

}  // namespace

std::unique_ptr<db::Database> generatedShop(const QString& dir, const ShopSize& size)
{
    const QString path = QDir(dir).filePath(QStringLiteral("cjhygl.db"));
    const QByteArray key(kShopKey);
    db::BuildDatabase(path, key);
    auto db = std::make_unique<db::Database>(path, key);
    generateShop(*db, size);
    // With a server named, the filled file is only the source of the copy, and the server database
    // is returned instead.
    if (const QString server = qEnvironmentVariable("CHENGJI_BENCH_SERVER"); !server.isEmpty())
        return onServer(*db, server);
    // Opened again, as the program opens a shop's file: the page cache is
    // sized to the file when it is opened.
    db.reset();
    return std::make_unique<db::Database>(path, key);
}

void setUpShop(db::Database& db, const QString& administrator, const QString& password)
{
    // All four parts are written under one transaction and committed together.
    db::Transaction tx(db);
    core::operators::add(db, administrator, password, core::operators::kAdministrator);

    masterdata::Parameters p;
    p.contactDays = 3;
    p.preorderDays = 3;
    p.birthdayDays = 7;
    p.limitA = Currency::fromInt(1000);
    p.limitB = Currency::fromInt(500);
    p.limitC = Currency::fromInt(0);
    p.amountPerPoint = Currency::fromInt(10);
    p.pointsPerPercent = Currency::fromInt(100);
    p.maxDiscount = masterdata::kMaxDiscount;
    masterdata::saveParameters(db, p);

    masterdata::ShopData shop = {QStringLiteral("澄霁示范商店"), QStringLiteral("110108000000000"),
                                 QStringLiteral("北京市海淀区中关村大街1号"), QStringLiteral("010-12345678"),
                                 QStringLiteral("中国工商银行"), QStringLiteral("0200000000000000000"),
                                 QStringLiteral(" "), QStringLiteral(" ")};
    masterdata::saveShopData(db, shop);

    masterdata::addMethod(db, {QString(), QStringLiteral("现金"), masterdata::ratioFromPercent(0), QStringLiteral(" "), 1});
    masterdata::addMethod(db, {QString(), QStringLiteral("充值卡"), masterdata::ratioFromPercent(0), QStringLiteral(" "), 0});
    tx.commit();
}

void payInFull(db::Database& db, sales::Sale& s)
{
    // The till's totals depend on the member's current balance and arrears, so they are read from
    // the database at the time of the call.
    const sales::MemberStanding standing = sales::memberStanding(db, s.member);
    sales::TillAmounts amounts{standing.balance, standing.arrears, {}, {}};
    for (const sales::SaleLine& l : s.lines)
        amounts.total += l.amount;
    // Setting the amount received to the computed receivable is what leaves the sale paid in full.
    amounts.received = amounts.totals().receivable;
    sales::setSaleAmounts(s, amounts);
}

sales::Sale tillSale(db::Database& db, const QString& member, const QDate& date, std::vector<sales::SaleLine> lines)
{
    sales::Sale s;
    s.member = member;
    s.department = QStringLiteral("0001");
    s.employee = QStringLiteral("Y0001");
    s.method = QStringLiteral("0000");
    s.ratio = QStringLiteral("0%");
    s.remark = QStringLiteral(" ");
    s.date = date;
    // The bill number is taken for this date and department before anything is written, so calling
    // this twice before posting either sale gives both sales the same number.
    s.bill = sales::nextBillNumber(db, date, s.department);
    // The lines must be in place before payInFull, which sums their amounts.
    s.lines = std::move(lines);
    payInFull(db, s);
    return s;
}

}  // namespace bench
