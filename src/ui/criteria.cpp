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
    // "%%" passes every value but NULL: said so, a server need not match
    // each row's text (without regard to case) against it.
    if (text.isEmpty()) {
        m_conditions << column + QStringLiteral(" IS NOT NULL");
        return *this;
    }
    m_conditions << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    m_values.emplace_back(likePattern(text));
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
