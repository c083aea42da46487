// Several tills at once on one server. Till processes, each with its own
// connection, post sales (random lines, returns, part payments near the
// credit limit), deposits, refunds and pre-orders for a few shared members,
// all on one day and two departments, so that they collide on members and
// on bill numbers all the time; one till is killed with SIGKILL mid-run.
// Each till writes what it is about to post and what came of it to its
// report, a line at a time. Afterwards the driver holds the server's rows
// against the reports: bill numbers unique per day and department, every
// sale a till reported posted stored whole under the number it reported and
// nothing else (but the one the killed till had in flight, whole or not at
// all), every account equal to a sum of what the tills report, no arrears
// beyond the member's limit, points as the lines give them.
//
//   concurrency_test [--seed S] [--runs N] [--tills 8] [--sales 200] [--members 20]
//
// needs CHENGJI_TEST_SERVER (the test cluster's state file); every run gets
// a fresh database. The seed is printed; a failure replays with it.
#include "db/database.h"
#include "db/lookups.h"
#include "db/tills.h"
#include "masterdata/parameters_data.h"
#include "sales/bill_data.h"
#include "sales/deposit_data.h"
#include "sales/preorder_data.h"
#include "sales/sale_data.h"
#include "support/server_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>

namespace {

const QDate kDay(2026, 12, 14);
const QStringList kDepartments{QStringLiteral("0001"), QStringLiteral("0002")};
struct Goods {
    const char* code;
    const char* price;
    const char* points;
};
const Goods kGoods[] = {{"S01", "12.50", "1"}, {"S02", "3.20", "0"}, {"S03", "88.00", "5"},
                        {"S04", "0.99", "0"},  {"S05", "45.35", "2"}, {"S06", "199.90", "10"}};
// The credit limits by level, in yuan.
const std::map<QString, int> kLimits{{QStringLiteral("A"), 500}, {QStringLiteral("B"), 200}, {QStringLiteral("C"), 80}};

Currency yuan(std::int64_t whole) { return Currency::fromInt(whole); }
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
QString memberCode(int n) { return QStringLiteral("H%1").arg(n, 3, 10, QLatin1Char('0')); }
QString levelOf(int n) { return n % 3 == 0 ? QStringLiteral("A") : n % 3 == 1 ? QStringLiteral("B") : QStringLiteral("C"); }

// ---- A till --------------------------------------------------------------

class Till {
public:
    Till(const QString& url, const QString& report, unsigned seed, int members)
        : m_db(db::Database::Server{url}), m_rng(seed), m_members(members)
    {
        m_fd = ::open(QFile::encodeName(report).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (m_fd < 0)
            throw std::runtime_error("cannot write the report");
    }
    ~Till() { ::close(m_fd); }

    void run(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int what = pick(0, 99);
            const QString member = memberCode(pick(1, m_members));
            if (what < 10)
                deposit(member, false);
            else if (what < 18)
                deposit(member, true);
            else if (what < 22)
                preorder(member);
            else
                sale(member);
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    // One line of the report in one write: a till killed between two
    // writes leaves whole lines.
    void say(const QString& line)
    {
        const QByteArray bytes = (line + u'\n').toUtf8();
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            throw std::runtime_error("cannot write the report");
    }

    // What the operator does when the till says the attempt failed: press
    // the key again, the same posting. A failure that outlasts that is
    // reported as unresolved, which fails the run.
    template <typename F>
    bool again(const QString& id, F&& attempt)
    {
        for (int tries = 0; tries < 10; ++tries) {
            try {
                attempt();
                return true;
            } catch (const db::Error& e) {
                say(QStringLiteral("error %1 %2 %3").arg(id, e.number(), e.message().simplified()));
            }
        }
        say(QStringLiteral("unresolved ") + id);
        return false;
    }

    void sale(const QString& member)
    {
        // An account another till changed meanwhile is read again, as the
        // till window does, and the sale tried anew.
        for (int round = 0; round < 50; ++round) {
            const sales::MemberStanding standing = sales::memberStanding(m_db, member);
            sales::Sale s;
            s.member = member;
            s.department = kDepartments[pick(0, 1)];
            s.employee = QStringLiteral("Y0001");
            s.date = kDay;
            s.remark = QStringLiteral(" ");
            s.method = QStringLiteral("0000");
            s.ratio = QStringLiteral("0%");
            const bool returned = pick(0, 99) < 12;
            Currency total;
            for (int n = pick(1, 4); n > 0; --n) {
                const Goods& g = kGoods[pick(0, int(std::size(kGoods)) - 1)];
                const Currency quantity = yuan(returned ? -pick(1, 2) : pick(1, 3));
                const Currency price = money(g.price);
                const Currency amount = sales::lineAmount(quantity, price);
                s.lines.push_back({QString::fromLatin1(g.code), quantity, price, amount});
                total += amount;
            }
            sales::TillAmounts amounts{standing.balance, standing.arrears, total, Currency()};
            const Currency receivable = amounts.totals().receivable;
            if (receivable > Currency()) {
                const int how = pick(0, 99);
                const Currency limit = yuan(kLimits.at(sales::creditLevel(standing.level)));
                if (how < 40)
                    amounts.received = receivable;
                else if (how < 50)
                    amounts.received = receivable + yuan(pick(1, 50));
                else if (how < 90)  // near the limit, on either side of it
                    amounts.received = std::max(Currency(), receivable - limit + Currency::fromUnits(pick(-300, 300) * 1000));
                // else nothing paid
            }
            sales::setSaleAmounts(s, amounts);
            s.bill = sales::nextBillNumber(m_db, kDay, s.department);
            s.billProposed = true;
            s.postingId = db::newPostingId();
            say(QStringLiteral("intent %1 sale %2 %3 %4 %5 %6 %7")
                    .arg(s.postingId, member)
                    .arg(s.received.units())
                    .arg(s.receivable.units())
                    .arg(s.total.units())
                    .arg(s.lines.size())
                    .arg(s.department));
            sales::PostOutcome outcome = sales::PostOutcome::Posted;
            QString bill;
            if (!again(s.postingId, [&] { outcome = sales::postSale(m_db, s, &bill); }))
                return;
            switch (outcome) {
            case sales::PostOutcome::Posted:
            case sales::PostOutcome::AlreadyPosted:
                say(QStringLiteral("posted %1 %2 %3").arg(s.postingId, s.department, bill));
                return;
            case sales::PostOutcome::MemberChanged:
                say(QStringLiteral("changed ") + s.postingId);
                continue;
            case sales::PostOutcome::OverCredit:
                say(QStringLiteral("refused ") + s.postingId);
                return;
            default:
                say(QStringLiteral("wrong %1 outcome %2").arg(s.postingId).arg(int(outcome)));
                return;
            }
        }
        say(QStringLiteral("starved ") + member);
    }

    void deposit(const QString& member, bool refund)
    {
        const Currency amount = yuan(pick(5, 300));
        const QString id = db::newPostingId();
        say(QStringLiteral("intent %1 %2 %3 %4").arg(id, refund ? u"refund" : u"deposit", member).arg(amount.units()));
        sales::DepositOutcome outcome = sales::DepositOutcome::Saved;
        if (!again(id, [&] {
                outcome = sales::saveDeposit(m_db, member, kDay, refund ? sales::kRefund : sales::kDeposit, amount, id);
            }))
            return;
        if (outcome == sales::DepositOutcome::Saved || outcome == sales::DepositOutcome::AlreadySaved)
            say(QStringLiteral("posted ") + id);
        else
            say(QStringLiteral("refused ") + id);
    }

    void preorder(const QString& member)
    {
        sales::PreorderEntry e;
        e.departmentCode = kDepartments[pick(0, 1)];
        e.number = sales::nextOrderNumber(m_db, kDay, e.departmentCode);
        e.numberProposed = true;
        e.numberDay = kDay;
        e.ordered = kDay;
        e.delivery = kDay.addDays(7);
        e.member = m_db.scalar<QString>(QStringLiteral("SELECT 姓名 FROM 会员资料 WHERE 编码 = ?"), member).trimmed();
        e.memberCode = member;
        e.goods = QStringLiteral("货品S01");
        e.goodsCode = QStringLiteral("S01");
        e.quantity = QStringLiteral("1");
        e.employee = QStringLiteral("李四");
        // No posting id for pre-orders: a lost connection is told, not
        // retried, and this run loses none.
        const QString id = db::newPostingId();
        say(QStringLiteral("intent %1 order %2").arg(id, e.departmentCode));
        sales::PreorderOutcome outcome = sales::PreorderOutcome::Written;
        QString number;
        if (!again(id, [&] { outcome = sales::writePreorder(m_db, e, sales::PreorderWrite::Insert, &number); }))
            return;
        if (outcome == sales::PreorderOutcome::Written)
            say(QStringLiteral("posted %1 %2 %3").arg(id, e.departmentCode, number));
        else
            say(QStringLiteral("wrong %1 outcome %2").arg(id).arg(int(outcome)));
    }

    db::Database m_db;
    std::mt19937 m_rng;
    int m_members;
    int m_fd = -1;
};

// ---- The driver ----------------------------------------------------------

struct Options {
    unsigned seed = 0;
    int runs = 1;
    int tills = 8;
    int sales = 200;
    int members = 20;
};

void seedShop(const QString& url, int members)
{
    db::Database d(db::Database::Server{url});
    db::Transaction tx(d);
    d.execute(QStringLiteral("INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y0001', '李四')"));
    d.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '门市部'), ('0002', '批发部')"));
    for (const Goods& g : kGoods)
        d.execute(QStringLiteral("INSERT INTO 商品资料 (编码, 名称, 规格, 单位, 售价, 点数) VALUES (?, ?, ' ', ' ', ?, ?)"),
                  QString::fromLatin1(g.code), QStringLiteral("货品") + QString::fromLatin1(g.code), money(g.price),
                  money(g.points));
    for (int n = 1; n <= members; ++n)
        d.execute(QStringLiteral("INSERT INTO 会员资料 (编码, 姓名, 等级, 消费) VALUES (?, ?, ?, 0)"), memberCode(n),
                  QStringLiteral("会员%1").arg(n), levelOf(n));
    masterdata::Parameters p;
    p.limitA = yuan(kLimits.at(QStringLiteral("A")));
    p.limitB = yuan(kLimits.at(QStringLiteral("B")));
    p.limitC = yuan(kLimits.at(QStringLiteral("C")));
    p.amountPerPoint = yuan(10);
    p.pointsPerPercent = yuan(100);
    p.maxDiscount = masterdata::kMaxDiscount;
    masterdata::saveParameters(d, p);
    tx.commit();
}

struct Intent {
    QStringList fields;  // id kind …
    bool posted = false;
    QString department, number;
};

struct Report {
    std::vector<Intent> intents;
    std::map<QString, size_t> byId;
    int posted = 0;
    int changed = 0;  // postings refused because another till changed the account first
    QStringList faults;
};

Report readReport(const QString& path)
{
    Report r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QStringList w = QString::fromUtf8(raw).split(u' ');
        if (w.size() < 2)
            continue;
        if (w[0] == u"intent") {
            r.byId[w[1]] = r.intents.size();
            Intent i;
            i.fields = w.mid(1);
            r.intents.push_back(std::move(i));
        } else if (w[0] == u"posted" && r.byId.count(w[1])) {
            Intent& i = r.intents[r.byId[w[1]]];
            i.posted = true;
            i.department = w.value(2);
            i.number = w.value(3);
            ++r.posted;
        } else if (w[0] == u"changed") {
            ++r.changed;
        } else if (w[0] == u"error" || w[0] == u"unresolved" || w[0] == u"wrong" || w[0] == u"starved") {
            // A failure the cashier would have seen: what the retries are
            // there to spare him.
            r.faults << QString::fromUtf8(raw);
        }
    }
    return r;
}

int postedCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count("\nposted "));
}

// What a posting does to the member's account by what the till reported:
// a sale takes the goods and gives what was paid up to the receivable
// (paid beyond it comes back as change); deposits and refunds as said.
std::int64_t accountChange(const Intent& i)
{
    const QString& kind = i.fields.value(1);
    if (kind == u"sale")
        return std::min(i.fields.value(3).toLongLong(), i.fields.value(4).toLongLong()) - i.fields.value(5).toLongLong();
    if (kind == u"deposit")
        return i.fields.value(3).toLongLong();
    if (kind == u"refund")
        return -i.fields.value(3).toLongLong();
    return 0;
}

QString memberOf(const Intent& i) { return i.fields.value(1) == u"order" ? QString() : i.fields.value(2); }

// One run: a fresh database, the tills, the kill, the checks. The faults
// found, empty when none.
QStringList runOnce(const Options& o, unsigned seed, QString& summary)
{
    std::mt19937 rng(seed);
    const QString name = testing_support::createServerDatabase();
    struct Drop {
        QString name;
        ~Drop() { testing_support::dropServerDatabase(name); }
    } drop{name};
    const QString url = testing_support::serverUrl(name);
    seedShop(url, o.members);

    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> tills;
    for (int k = 0; k < o.tills; ++k) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--till"), QString::number(k), QStringLiteral("--url"), url, QStringLiteral("--seed"),
                  QString::number(seed * 100 + unsigned(k)), QStringLiteral("--sales"), QString::number(o.sales),
                  QStringLiteral("--members"), QString::number(o.members), QStringLiteral("--report"),
                  dir.filePath(QStringLiteral("till%1").arg(k))});
        if (!p->waitForStarted())
            return {QStringLiteral("till %1 did not start").arg(k)};
        tills.push_back(std::move(p));
    }
    // The victim dies after a random number of its postings, a random few
    // hundred microseconds on: inside a posting as often as not.
    const int victim = int(rng() % unsigned(o.tills));
    const int after = 5 + int(rng() % unsigned(std::max(1, o.sales * 3 / 4)));
    const QString victimReport = dir.filePath(QStringLiteral("till%1").arg(victim));
    // (waitForFinished(0) is what tells a QProcess without an event loop
    // that its process has ended.)
    QProcess& target = *tills[size_t(victim)];
    while (postedCount(victimReport) < after && !target.waitForFinished(0) && target.state() == QProcess::Running)
        QThread::usleep(500);
    QThread::usleep(rng() % 3000);
    const bool killed = !target.waitForFinished(0) && target.state() == QProcess::Running;
    if (killed)
        ::kill(pid_t(tills[size_t(victim)]->processId()), SIGKILL);

    QStringList faults;
    for (int k = 0; k < o.tills; ++k) {
        QProcess& p = *tills[size_t(k)];
        p.waitForFinished(-1);
        if (k == victim && killed)
            continue;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            faults << QStringLiteral("till %1 ended with %2").arg(k).arg(p.exitCode());
    }

    // What the tills reported.
    std::map<QString, const Intent*> byId;  // every intent of every till
    std::vector<Report> reports;
    for (int k = 0; k < o.tills; ++k)
        reports.push_back(readReport(dir.filePath(QStringLiteral("till%1").arg(k))));
    const Intent* inFlight = nullptr;  // the killed till's last posting, if it had no answer
    for (int k = 0; k < o.tills; ++k) {
        for (const QString& f : reports[size_t(k)].faults)
            faults << QStringLiteral("till %1: %2").arg(k).arg(f);
        for (const Intent& i : reports[size_t(k)].intents)
            byId[i.fields.value(0)] = &i;
        if (k == victim && killed && !reports[size_t(k)].intents.empty() && !reports[size_t(k)].intents.back().posted)
            inFlight = &reports[size_t(k)].intents.back();
    }

    db::Database d(db::Database::Server{url});
    // Bill numbers unique per day and department, whatever their case.
    const auto duplicates = d.scalar<std::int64_t>(QStringLiteral(
        "SELECT count(*) FROM (SELECT upper(销单), 部门 FROM 销售单表 GROUP BY upper(销单), 部门 HAVING count(*) > 1) d"));
    if (duplicates != 0)
        faults << QStringLiteral("%1 bill numbers stored twice").arg(duplicates);

    // Every stored posting is one a till reported, or the killed till's one
    // in flight; every reported one is stored under what was reported.
    std::set<QString> stored;
    int sales = 0, others = 0;
    {
        auto st = d.prepare(QStringLiteral("SELECT 标识, 销单, 部门 FROM 过帐标识"));
        while (st.step()) {
            const QString id = st.text(0);
            stored.insert(id);
            const auto i = byId.find(id);
            if (i == byId.end()) {
                faults << QStringLiteral("posting %1 stored that no till made").arg(id);
                continue;
            }
            if (!i->second->posted && i->second != inFlight)
                faults << QStringLiteral("posting %1 stored, but its till was told otherwise").arg(id);
            if (i->second->posted && i->second->fields.value(1) == u"sale" &&
                (st.text(1) != i->second->number || st.text(2) != i->second->department))
                faults << QStringLiteral("posting %1 stored as %2/%3, reported as %4/%5")
                              .arg(id, st.text(1), st.text(2), i->second->number, i->second->department);
            (i->second->fields.value(1) == u"sale" ? sales : others)++;
        }
    }
    for (const auto& [id, i] : byId)
        if (i->posted && i->fields.value(1) != u"order" && !stored.count(id))
            faults << QStringLiteral("posting %1 reported posted, not stored").arg(id);

    // Each stored sale whole: its header as reported, its lines all there.
    {
        auto header = d.prepare(QStringLiteral(
            "SELECT h.销单, h.部门, h.实收, h.应收, h.合计, g.标识, "
            "(SELECT count(*) FROM 商品销售 x WHERE x.销单 = h.销单 AND x.地址 = h.部门), "
            "(SELECT sum(金额) FROM 商品销售 x WHERE x.销单 = h.销单 AND x.地址 = h.部门) "
            "FROM 销售单表 h LEFT JOIN 过帐标识 g ON g.销单 = h.销单 AND g.部门 = h.部门"));
        int headers = 0;
        while (header.step()) {
            ++headers;
            const QString bill = header.text(0) + u'/' + header.text(1);
            const auto i = byId.find(header.text(5));
            if (header.isNull(5) || i == byId.end()) {
                faults << QStringLiteral("bill %1 stored without a posting").arg(bill);
                continue;
            }
            const QStringList& f = i->second->fields;
            if (header.currency(2).units() != f.value(3).toLongLong() ||
                header.currency(3).units() != f.value(4).toLongLong() || header.currency(4).units() != f.value(5).toLongLong())
                faults << QStringLiteral("bill %1: amounts differ from the till's").arg(bill);
            if (header.integer(6) != f.value(6).toInt() || header.currency(7).units() != f.value(5).toLongLong())
                faults << QStringLiteral("bill %1: %2 lines worth %3, the till sent %4 worth %5")
                              .arg(bill)
                              .arg(header.integer(6))
                              .arg(header.currency(7).units())
                              .arg(f.value(6), f.value(5));
        }
        if (headers != sales)
            faults << QStringLiteral("%1 bills stored for %2 sale postings").arg(headers).arg(sales);
        const auto orphans = d.scalar<std::int64_t>(QStringLiteral(
            "SELECT count(*) FROM 商品销售 x WHERE NOT EXISTS (SELECT 1 FROM 销售单表 h WHERE h.销单 = x.销单 AND h.部门 = x.地址)"));
        if (orphans != 0)
            faults << QStringLiteral("%1 sale lines without their bill").arg(orphans);
    }

    // Pre-orders: each reported one stored under its number.
    int orders = 0;
    for (const auto& [id, i] : byId) {
        if (i->fields.value(1) != u"order" || !i->posted)
            continue;
        ++orders;
        if (d.scalar<int>(QStringLiteral("SELECT count(*) FROM 销售订单 WHERE 号码 = ? AND 部门 = ?"), i->number,
                          i->department) != 1)
            faults << QStringLiteral("pre-order %1/%2 reported, not stored").arg(i->number, i->department);
    }
    const int storedOrders = d.scalar<int>(QStringLiteral("SELECT count(*) FROM 销售订单"));
    if (storedOrders != orders && !(inFlight && inFlight->fields.value(1) == u"order" && storedOrders == orders + 1))
        faults << QStringLiteral("%1 pre-orders stored, %2 reported").arg(storedOrders).arg(orders);

    // Accounts: the sum of what the tills report for each member.
    std::map<QString, std::int64_t> expected;
    for (const auto& [id, i] : byId)
        if (stored.count(id))
            expected[memberOf(*i)] += accountChange(*i);
    for (int n = 1; n <= o.members; ++n) {
        const QString m = memberCode(n);
        const Currency account = db::lookup::balance(d, m);
        if (account.units() != expected[m])
            faults << QStringLiteral("member %1: account %2, the tills' sum %3")
                          .arg(m, account.format(u"0.00"), Currency::fromUnits(expected[m]).format(u"0.00"));
        if (account < -yuan(kLimits.at(levelOf(n))))
            faults << QStringLiteral("member %1 (level %2) owes %3, beyond the limit")
                          .arg(m, levelOf(n), (-account).format(u"0.00"));
        const Currency points = d.scalar<Currency>(QStringLiteral("SELECT 消费 FROM 会员资料 WHERE 编码 = ?"), m);
        if (points != sales::memberPoints(d, m))
            faults << QStringLiteral("member %1: points %2, the lines give %3")
                          .arg(m, points.format(u"0.00"), sales::memberPoints(d, m).format(u"0.00"));
    }

    int posted = 0, attempts = 0, changed = 0;
    for (const Report& r : reports) {
        posted += r.posted;
        attempts += int(r.intents.size());
        changed += r.changed;
    }
    summary = QStringLiteral("seed %1: %2 tills, till %3 %4; %5 attempts, %6 posted (%7 sales, %8 deposits and refunds, "
                             "%9 pre-orders stored), %10 sales read the account again")
                  .arg(seed)
                  .arg(o.tills)
                  .arg(victim)
                  .arg(killed ? QStringLiteral("killed after %1 postings").arg(after) : QStringLiteral("ended before the kill"))
                  .arg(attempts)
                  .arg(posted)
                  .arg(sales)
                  .arg(others)
                  .arg(storedOrders)
                  .arg(changed);
    return faults;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto value = [&](const char* name, const QString& fallback = {}) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };

    if (args.contains(QStringLiteral("--till"))) {
        try {
            Till till(value("--url"), value("--report"), value("--seed").toUInt(), value("--members").toInt());
            till.run(value("--sales").toInt());
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "till %s: %s\n", qPrintable(value("--till")), e.what());
            return 1;
        }
    }

    Options o;
    o.seed = value("--seed").isEmpty() ? unsigned(std::random_device{}()) : value("--seed").toUInt();
    o.runs = value("--runs", QStringLiteral("1")).toInt();
    o.tills = value("--tills", QStringLiteral("8")).toInt();
    o.sales = value("--sales", QStringLiteral("200")).toInt();
    o.members = value("--members", QStringLiteral("20")).toInt();
    if (!testing_support::serverRun()) {
        std::fprintf(stderr, "concurrency_test: CHENGJI_TEST_SERVER names no test cluster (start one with pg_test_cluster)\n");
        return 2;
    }
    for (int run = 0; run < o.runs; ++run) {
        const unsigned seed = o.seed + unsigned(run);
        QString summary;
        QStringList faults;
        try {
            faults = runOnce(o, seed, summary);
        } catch (const std::exception& e) {
            faults << QString::fromUtf8(e.what());
        }
        std::printf("concurrency: %s\n", qPrintable(summary));
        if (!faults.isEmpty()) {
            for (const QString& f : faults.mid(0, 30))
                std::fprintf(stderr, "  %s\n", qPrintable(f));
            std::fprintf(stderr, "seed %u: %lld fault(s); rerun with --seed %u --tills %d --sales %d --members %d\n", seed,
                         static_cast<long long>(faults.size()), seed, o.tills, o.sales, o.members);
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
