/*
 * Keeps operator accounts in 密码表, with passwords stored as libsodium Argon2id hash strings;
 * logging in, checking for a reused password and adding an account all go through hashPassword or
 * verifyPassword. Names and passwords are trimmed first, so surrounding spaces never count.
 */
#include "core/operators.h"

#include "db/database.h"

#include <sodium.h>

namespace core::operators {

namespace {

bool g_fast = false;

void initSodium()
{
    // sodium_init runs once; a failure is remembered and thrown again on every later call.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw db::PasswordError(QStringLiteral("密码模块无法初始化"));
}

}  // namespace

// Tests call this before hashing to get the library's minimum work and memory limits; nothing
// switches it back.
void useFastHashingForTests()
{
    g_fast = true;
}

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, utf8.constData(), size_t(utf8.size()), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw db::PasswordError(QStringLiteral("内存不足，无法保存密码"));
    // The string carries algorithm, limits and salt, so verifyPassword needs nothing else, and
    // hashes made fast or slow both verify.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password)
{
    initSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}

QStringList names(db::Database& db)
{
    QStringList out;
    auto st = db.prepare(QStringLiteral("SELECT 姓名 FROM 密码表 ORDER BY 姓名 COLLATE zh"));
    while (st.step())
        out << st.text(0).trimmed();
    return out;
}

std::optional<int> login(db::Database& db, const QString& name, const QString& password)
{
    auto st = db.prepare(QStringLiteral("SELECT 密码, 级别 FROM 密码表 WHERE 姓名 = ?"));
    st.bind(1, name.trimmed());
    // Several rows may share a name: the first whose hash matches gives the level, and no match
    // gives nullopt.
    while (st.step())
        if (verifyPassword(st.text(0), password.trimmed()))
            return st.integer(1);
    return std::nullopt;
}

bool nameExists(db::Database& db, const QString& name)
{
    return db.scalar<int>(QStringLiteral("SELECT count(*) FROM 密码表 WHERE 姓名 = ?"), name.trimmed()) > 0;
}

bool passwordTaken(db::Database& db, const QString& password)
{
    // Salted hashes cannot be matched in SQL, so every stored hash is verified in turn, each at
    // full hashing cost.
    auto st = db.prepare(QStringLiteral("SELECT 密码 FROM 密码表"));
    while (st.step())
        if (verifyPassword(st.text(0), password.trimmed()))
            return true;
    return false;
}

void add(db::Database& db, const QString& name, const QString& password, int level)
{
    db.execute(QStringLiteral("INSERT INTO 密码表 (姓名, 密码, 级别) VALUES (?, ?, ?)"), name.trimmed(),
               hashPassword(password.trimmed()), level);
}

void remove(db::Database& db, const QString& name)
{
    db.execute(QStringLiteral("DELETE FROM 密码表 WHERE 姓名 = ?"), name.trimmed());
}

bool hasAdministrator(db::Database& db)
{
    return db.scalar<int>(QStringLiteral("SELECT count(*) FROM 密码表 WHERE 级别 = 1")) > 0;
}

}  // namespace core::operators
