#include "data/SearchCondition.h"

#include <algorithm>

#include <QRegularExpression>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/dataset/TDataSet.h"

namespace {

/// Above every character a text can hold, so prefix + Top bounds everything that starts with prefix.
const QString Top = QString::fromUcs4(U"\U0010FFFF", 1);

/// A pattern of wildcards alone ("*" or "**" typed) matches every value but a missing one.
bool matchesAnyValue(const QString& likePattern)
{
    return !likePattern.isEmpty()
           && std::all_of(likePattern.begin(), likePattern.end(), [](QChar c) { return c == QLatin1Char('%'); });
}

bool isPurePrefix(const QString& typed)
{
    return typed.size() > 1 && typed.endsWith(QLatin1Char('*')) && !typed.startsWith(QLatin1Char('*'));
}

} // namespace

const QString SearchCondition::LikeEscape = QStringLiteral(" ESCAPE '\\'");

SearchCondition::SearchCondition(Backend backend, const QString& table) : m_backend(backend), m_table(table) {}

bool SearchCondition::addText(const QString& column, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return false;

    if (isNumber(column)) {
        // A number column is searched by its text form, as the user sees it.
        QString pattern = text;
        const QString textForm = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
        const bool wild = WildToLike(pattern);
        if (wild && matchesAnyValue(pattern))
            m_parts << QStringLiteral("%1 IS NOT NULL").arg(column);
        else if (wild)
            m_parts << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(textForm, bind(pattern));
        else
            m_parts << QStringLiteral("%1 = %2").arg(textForm, bind(text));
        return true;
    }

    const QString key = SqlDialect::searchKey(m_backend, column);
    if (isPurePrefix(text)) {
        const QString prefix = text.chopped(1);
        m_parts << QStringLiteral("%1 >= lower(%2) and %1 < lower(%3)")
                       .arg(key, bind(prefix), bind(prefix + Top));
        return true;
    }
    QString pattern = text;
    const bool wild = WildToLike(pattern);
    if (wild && matchesAnyValue(pattern))
        // No per-row lower() for a condition every value meets.
        m_parts << QStringLiteral("%1 IS NOT NULL").arg(column);
    else if (wild)
        m_parts << QStringLiteral("%1 LIKE lower(%2) ESCAPE '\\'").arg(key, bind(pattern));
    else
        m_parts << QStringLiteral("%1 = lower(%2)").arg(key, bind(text));
    return true;
}

void SearchCondition::add(const QString& fragment, const QVariantMap& values)
{
    m_parts << fragment;
    m_values.insert(values);
}

void SearchCondition::applyTo(TDataSet& dataSet, const QString& prefix, const QString& suffix) const
{
    dataSet.setSql(prefix + where() + suffix);
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        dataSet.setParam(it.key(), it.value());
}

QString SearchCondition::positional(QVariantList* values) const
{
    // Only the names bind() makes; a caller's own fragment keeps its named placeholders.
    static const QRegularExpression placeholder(QStringLiteral(":(w\\d+)\\b"));
    const QString sql = where();
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += sql.mid(from, m.capturedStart() - from) + QLatin1Char('?');
        *values << m_values.value(m.captured(1));
        from = m.capturedEnd();
    }
    return out + sql.mid(from);
}

bool SearchCondition::WildToLike(QString& text)
{
    const bool leading = text.startsWith(QLatin1Char('*'));
    const bool trailing = text.size() > (leading ? 1 : 0) && text.endsWith(QLatin1Char('*'));
    if (!leading && !trailing)
        return false;
    QString core = text.mid(leading ? 1 : 0);
    if (trailing)
        core.chop(1);
    // What the user typed matches itself; only the converted stars are wild.
    core.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    text = (leading ? QStringLiteral("%") : QString()) + core + (trailing ? QStringLiteral("%") : QString());
    return true;
}

QString SearchCondition::bind(const QVariant& value)
{
    const QString name = QStringLiteral("w%1").arg(m_values.size() + 1);
    m_values.insert(name, value);
    return QLatin1Char(':') + name;
}

bool SearchCondition::isNumber(const QString& column) const
{
    const TableDef* table = m_table.isEmpty() ? nullptr : Schema::table(m_table);
    const ColumnDef* def = table ? table->column(column) : nullptr;
    return def && def->type != ColType::Text && def->type != ColType::LongText;
}
