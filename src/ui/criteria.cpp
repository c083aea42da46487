/*
 * Builds a query window's filter from chained calls: each call appends a condition with "?"
 * placeholders to one list and its values, in the same order, to another. The caller puts where()
 * or conditions() into the statement text, then calls bind() with the index of the first
 * placeholder those conditions take. orderBy() and mergedColumn() look a caption up in the
 * window's fixed sort list.
 */
#include "ui/criteria.h"

#include "db/database.h"
#include "db/search.h"

namespace ui {

QString Criteria::likePattern(const QString& text)
{
    return db::containsPattern(text);
}

Criteria& Criteria::like(const QString& column, const QString& text)
{
    // An empty text ("%%") passes every value but NULL. That is asked
    // first, so that a server (whose LIKE here is a case-blind ILIKE) does
    // not match each row's text against it; the statement's text stays the
    // same whatever was typed.
    m_conditions << QStringLiteral("((? = '%%' AND %1 IS NOT NULL) OR %1 LIKE ? ESCAPE '\\')").arg(column);
    const QString pattern = likePattern(text);
    // Bound twice, once per "?" in the condition: first for the empty-text test, then for the
    // LIKE, so one like() call adds two values.
    m_values.emplace_back(pattern);
    m_values.emplace_back(pattern);
    return *this;
}

Criteria& Criteria::dateRange(const QString& column, const QDate& from, const QDate& to)
{
    m_conditions << column + QStringLiteral(" BETWEEN ? AND ?");
    m_values.emplace_back(from);
    m_values.emplace_back(to);
    return *this;
}

Criteria& Criteria::amountRange(const QString& column, Currency min, Currency max)
{
    m_conditions << column + QStringLiteral(" BETWEEN ? AND ?");
    m_values.emplace_back(min);
    m_values.emplace_back(max);
    return *this;
}

Criteria& Criteria::equals(const QString& column, const QString& value)
{
    m_conditions << column + QStringLiteral(" = ?");
    m_values.emplace_back(value);
    return *this;
}

Criteria& Criteria::raw(const QString& condition)
{
    m_conditions << condition;
    return *this;
}

QString Criteria::conditions() const
{
    return m_conditions.join(QStringLiteral(" AND "));
}

QString Criteria::where() const
{
    return isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions();
}

// Each value goes to the bind overload for the type it holds (text, Currency or date), numbered
// upward from first; with first = 3 and two like() calls, parameters 3 to 6 are bound.
void Criteria::bind(db::Statement& st, int first) const
{
    int i = first;
    for (const Value& v : m_values)
        std::visit([&](const auto& x) { st.bind(i++, x); }, v);
}

namespace {

const SortColumn* findSort(const SortChoices& choices, const QString& caption)
{
    for (const SortColumn& s : choices)
        if (s.caption == caption)
            return &s;
    return nullptr;
}

}  // namespace

QString orderBy(const SortChoices& choices, const QString& caption, bool descending)
{
    const SortColumn* s = findSort(choices, caption);
    if (!s)
        return QString();
    // Only Pinyin columns get COLLATE zh; a caption for column "a.名称" sorted descending gives "
    // ORDER BY a.名称 COLLATE zh DESC".
    return QStringLiteral(" ORDER BY ") + s->column +
           (s->collation == Collation::Pinyin ? QStringLiteral(" COLLATE zh") : QString()) +
           (descending ? QStringLiteral(" DESC") : QString());
}

int mergedColumn(const SortChoices& choices, const QString& caption)
{
    const SortColumn* s = findSort(choices, caption);
    return s ? s->mergedCol : -1;
}

}  // namespace ui
