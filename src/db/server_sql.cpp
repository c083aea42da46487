/*
 * Rewrites a statement in the SQLite dialect as PostgreSQL text in two passes. First a scanner
 * splits it into words, quoted runs, -- comments, ? placeholders and single characters. Then a
 * rewrite pass replaces or drops some tokens and copies the rest unchanged. Quoted runs and
 * comments are non-word tokens, so keyword tests never match inside them. The parameter count is
 * the highest placeholder number seen.
 */
#include "db/server_sql.h"

#include <QStringList>

#include <algorithm>

namespace db {

namespace {

bool isWordChar(QChar c)
{
    // Any non-ASCII character counts as part of a word, so a name such as 会员资料 is a single token.
    return c.isLetterOrNumber() || c == u'_' || c.unicode() >= 0x80;
}

// A word of the statement (a keyword or a name) or one other character.
struct Token {
    QString text;
    bool word = false;
};

bool is(const Token& t, const char* keyword)
{
    return t.word && t.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

}  // namespace

ServerSql serverSql(const QString& sql)
{
    // Split into words, quoted runs, placeholders and single characters,
    // keeping everything else (spaces included) as it stands.
    std::vector<Token> tokens;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote escapes the quote inside the run: 'it''s' stays one token.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote runs to the end of the text.
            tokens.push_back({sql.mid(i, std::min(j + 1, n) - i), false});
            i = std::min(j + 1, n);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The comment stops before the newline, which becomes its own token.
            const int end = sql.indexOf(u'\n', i);
            const int stop = end < 0 ? n : end;
            tokens.push_back({sql.mid(i, stop - i), false});
            i = stop;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            tokens.push_back({sql.mid(i, j - i), true});
            i = j;
        } else if (c == u'?') {
            int j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            tokens.push_back({sql.mid(i, j - i), false});
            i = j;
        } else {
            tokens.push_back({QString(c), false});
            ++i;
        }
    }

    // The next non-space token after `i`, or tokens.size().
    auto next = [&](std::size_t i) {
        ++i;
        while (i < tokens.size() && !tokens[i].word && tokens[i].text.trimmed().isEmpty())
            ++i;
        return i;
    };
    // size_t(-1) wraps to 0 inside next, so this finds the first token that is not a space.
    auto first = next(std::size_t(-1));
    if (first < tokens.size() && is(tokens[first], "PRAGMA"))
        return {};

    ServerSql out;
    QString text;
    bool onConflict = false;
    int highest = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (!t.word && t.text.startsWith(u'?')) {
            // SQLite numbers a bare ? one past the highest number so far.
            const int number = t.text.size() > 1 ? t.text.mid(1).toInt() : highest + 1;
            highest = std::max(highest, number);
            text += u'$' + QString::number(number);
            continue;
        }
        if (is(t, "INDEXED")) {
            const std::size_t by = next(i);
            if (by < tokens.size() && is(tokens[by], "BY")) {
                // The loop's increment then steps past the index name, which is dropped together
                // with INDEXED BY.
                i = next(by);  // the index's name goes too
                continue;
            }
        }
        if (is(t, "NOT")) {
            const std::size_t indexed = next(i);
            if (indexed < tokens.size() && is(tokens[indexed], "INDEXED")) {
                const std::size_t by = next(indexed);
                if (by >= tokens.size() || !is(tokens[by], "BY")) {
                    // NOT INDEXED is dropped as a pair, but the space before NOT is kept.
                    i = indexed;
                    continue;
                }
            }
        }
        // LIKE the operator; CREATE TABLE t (LIKE other) copies a table.
        if (is(t, "LIKE") && !text.trimmed().endsWith(u'(') && !text.trimmed().endsWith(u',')) {
            // A LIKE right after "(" or "," is left as it stands.
            text += QStringLiteral("ILIKE");
            continue;
        }
        if (is(t, "INSERT")) {
            const std::size_t orWord = next(i);
            const std::size_t ignore = orWord < tokens.size() ? next(orWord) : tokens.size();
            // INSERT is kept, OR IGNORE is dropped, and the conflict clause is added at the end.
            if (ignore < tokens.size() && is(tokens[orWord], "OR") && is(tokens[ignore], "IGNORE")) {
                text += t.text;
                i = ignore;
                onConflict = true;
                continue;
            }
        }
        // The test ignores case, so both TEMP. and temp. become pg_temp.
        if (is(t, "temp") && i + 1 < tokens.size() && tokens[i + 1].text == u".") {
            text += QStringLiteral("pg_temp");
            continue;
        }
        text += t.text;
    }
    if (onConflict) {
        // Trailing semicolons and spaces are cut so the clause lands inside the statement.
        while (text.endsWith(u';') || (!text.isEmpty() && text.back().isSpace()))
            text.chop(1);
        text += QStringLiteral(" ON CONFLICT DO NOTHING");
    }
    out.text = text.toUtf8();
    out.parameters = highest;
    return out;
}

}  // namespace db
