#include "data/SearchCondition.h"

#include <algorithm>
#include <cmath>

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

/// A condition no row meets: what a typed text that no value can match becomes.
const QString NothingFound = QStringLiteral("1 = 0");

/// The typed text without the stars WildToLike turns into wildcards.
QString withoutWildStars(const QString& typed)
{
    const bool leading = typed.startsWith(QLatin1Char('*'));
    const bool trailing = typed.size() > (leading ? 1 : 0) && typed.endsWith(QLatin1Char('*'));
    return typed.mid(leading ? 1 : 0, typed.size() - (leading ? 1 : 0) - (trailing ? 1 : 0));
}

/// Text that matches itself in a LIKE compared with SearchCondition::LikeEscape.
QString escapeLike(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
}

/// What the text form of a number may hold: a sign, digits and a point.
bool fitsNumberText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
               || c == QLatin1Char('.');
    });
}

} // namespace

const QString SearchCondition::LikeEscape = QStringLiteral(" ESCAPE '\\'");

SearchCondition::SearchCondition(Backend backend, const QString& table) : m_backend(backend), m_table(table) {}

SearchCondition::SearchCondition(Backend backend, const QString& table,
                                 const QMap<QString, QString>& aliases)
    : m_backend(backend), m_table(table)
{
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it)
        m_aliases.insert(it.key().toLower(), it.value());
}

bool SearchCondition::addText(const QString& column, const QString& typed)
{
    const QString condition = textCondition(column, typed);
    if (condition.isEmpty())
        return false;
    m_parts << condition;
    return true;
}

QString SearchCondition::textCondition(const QString& column, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};

    const ColumnDef* def = columnDef(column);
    if (def && def->type != ColType::Text && def->type != ColType::LongText)
        return numberCondition(column, *def, text);

    const QString key = SqlDialect::searchKey(m_backend, column);
    if (isPurePrefix(text)) {
        const QString prefix = text.chopped(1);
        return QStringLiteral("%1 >= lower(%2) and %1 < lower(%3)")
            .arg(key, bind(prefix), bind(prefix + Top));
    }
    QString pattern = text;
    const bool wild = WildToLike(pattern);
    if (wild && matchesAnyValue(pattern))
        // No per-row lower() for a condition every value meets.
        return QStringLiteral("%1 IS NOT NULL").arg(column);
    if (wild)
        return QStringLiteral("%1 LIKE lower(%2) ESCAPE '\\'").arg(key, bind(pattern));
    return QStringLiteral("%1 = lower(%2)").arg(key, bind(text));
}

QString SearchCondition::numberCondition(const QString& column, const ColumnDef& def,
                                         const QString& text)
{
    // A pattern compares the text form, as the user sees the number.
    QString pattern = text;
    const QString textForm = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    if (WildToLike(pattern)) {
        if (matchesAnyValue(pattern))
            return QStringLiteral("%1 IS NOT NULL").arg(column);
        if (def.type != ColType::DateTime && !fitsNumberText(withoutWildStars(text)))
            return NothingFound;
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(textForm, bind(pattern));
    }
    if (def.type == ColType::DateTime)
        return QStringLiteral("%1 = %2").arg(textForm, bind(text));
    // A whole text is a number compared as one, so the column's index serves it.
    bool ok = false;
    QVariant number;
    if (def.type == ColType::Decimal) {
        const double d = text.toDouble(&ok);
        ok = ok && std::isfinite(d);
        number = d;
    } else {
        number = text.toLongLong(&ok);
    }
    return ok ? QStringLiteral("%1 = %2").arg(column, bind(number)) : NothingFound;
}

bool SearchCondition::addDays(const QString& column, const QDate& from, const QDate& to)
{
    const QDate first = from.isValid() ? from : to;
    const QDate last = to.isValid() ? to : from;
    if (!first.isValid())
        return false;
    // From the start of the first day up to the start of the day after the last, so that a
    // time of day counts and the column's index serves the search.
    m_parts << QStringLiteral("%1 >= %2 and %1 < %3")
                   .arg(column, bind(SqlDialect::dateValue(first)),
                        bind(SqlDialect::dateValue(last.addDays(1))));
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
    text = (leading ? QStringLiteral("%") : QString()) + escapeLike(core)
           + (trailing ? QStringLiteral("%") : QString());
    return true;
}

QString SearchCondition::LikePattern(const QString& typed)
{
    QString pattern = typed;
    return WildToLike(pattern) ? pattern : escapeLike(typed);
}

QString SearchCondition::bind(const QVariant& value)
{
    const QString name = QStringLiteral("w%1").arg(m_values.size() + 1);
    m_values.insert(name, value);
    return QLatin1Char(':') + name;
}

const ColumnDef* SearchCondition::columnDef(const QString& column) const
{
    QString table = m_table;
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString qualifier = column.left(dot).trimmed();
        table = m_aliases.value(qualifier.toLower(), qualifier);
    }
    const TableDef* def = table.isEmpty() ? nullptr : Schema::table(table);
    return def ? def->column(column.mid(dot + 1).trimmed()) : nullptr;
}
