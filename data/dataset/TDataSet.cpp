/*
 * Implements TDataSet, an in-memory set of rows read from one SQL statement. setSql rewrites the
 * statement's :Name parameters as positional ones, whose values come from a master dataset or from
 * setParam. Rows are read all at once into m_rows, or, when a page size is set, page by page, with
 * the keys of all rows kept in one compact byte blob. Edits go through a buffer (m_buffer, with
 * m_original) that post() writes back as an INSERT or UPDATE against m_table by its primary key,
 * and remove() deletes, each run between hooks and undone in memory when a hook aborts or leaves a
 * transaction open. Signals keep views in step unless controls are disabled.
 */
#include "data/dataset/TDataSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>

#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"

namespace {

// Parameter and field maps are keyed by lower-cased names, so every lookup ignores letter case.
QString lower(const QString& s) { return s.toLower(); }

// Null and invalid count as one and the same value, so a null never equals an empty string or
// zero; other values compare with QVariant equality.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn;
    return a == b;
}

/// Orders two values of one column: nulls first, numbers by value, text by code point with
/// letter case only breaking ties.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // The switch goes by a's type only and b is converted to it, so both values must come from one
    // column.
    switch (a.typeId()) {
    case QMetaType::QString: {
        const QString sa = a.toString();
        const QString sb = b.toString();
        const int c = sa.compare(sb, Qt::CaseInsensitive);
        return c != 0 ? c : sa.compare(sb);
    }
    case QMetaType::QDateTime: {
        const QDateTime da = a.toDateTime();
        const QDateTime db = b.toDateTime();
        return da < db ? -1 : (db < da ? 1 : 0);
    }
    case QMetaType::Double: {
        const double da = a.toDouble();
        const double db = b.toDouble();
        return da < db ? -1 : (db < da ? 1 : 0);
    }
    // Integers, booleans and any other type are compared as qlonglong.
    default: {
        const qlonglong la = a.toLongLong();
        const qlonglong lb = b.toLongLong();
        return la < lb ? -1 : (lb < la ? 1 : 0);
    }
    }
}

/// Replaces every ":Name" outside literals and comments with "?" and lists the names in order.
QString toPositional(const QString& sql, QStringList* names)
{
    // A quoted run is copied unchanged up to its closing quote, or to the end when it is unclosed,
    // so a colon inside a literal is never taken for a parameter.
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(sql.indexOf(c, i + 1));
            const int stop = end < 0 ? n - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment is copied through to its newline, colons included.
            const int end = int(sql.indexOf(QLatin1Char('\n'), i));
            const int stop = end < 0 ? n - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            // A double colon, as in a PostgreSQL cast "x::int", is kept and not read as a
            // parameter.
            out += QStringLiteral("::");
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            // Example: "where PNo=:PNo and SArea = :area" becomes "where PNo=? and SArea = ?" with
            // names [PNo, area]; a name used twice is listed twice, each use with its own
            // placeholder.
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            *names << sql.mid(i + 1, j - i - 1);
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

/// The statement with its literals, comments and parenthesized parts blanked: what is left is
/// its own top level.
QString topLevel(const QString& sql)
{
    // The output keeps the input's length, blanking characters in place, so positions found in it
    // hold for the original text as well (spelledOut splices the original by them).
    QString out = sql;
    int depth = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(sql.indexOf(c, i + 1));
            const int stop = end < 0 ? n - 1 : end;
            for (int j = i; j <= stop; ++j)
                out[j] = QLatin1Char(' ');
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int end = int(sql.indexOf(QLatin1Char('\n'), i));
            const int stop = end < 0 ? n - 1 : end;
            for (int j = i; j <= stop; ++j)
                out[j] = QLatin1Char(' ');
            i = stop;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            out[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char(')')) {
            // An unmatched closing parenthesis never drives the depth below zero.
            depth = std::max(0, depth - 1);
            out[i] = QLatin1Char(' ');
        } else if (depth > 0) {
            out[i] = QLatin1Char(' ');
        }
    }
    return out;
}

/// A paged read of a statement that has no order of its own and returns every column of the
/// dataset's table (so its key) is ordered by that key: its first page and its list of keys,
/// read by separate statements, then come in the same order.
bool orderableByKey(const QString& sql, const QString& table)
{
    // Matched on the top-level text, so a star or an ORDER BY inside a subquery does not count. A
    // qualifier before the star must name the same table: "select T.* from T left join U on …"
    // qualifies, "select U.* from T …" does not.
    if (table.isEmpty())
        return false;
    static const QRegularExpression allOf(QStringLiteral("^\\s*select\\s+(?:(\\w+)\\.)?\\*\\s+from\\s+(\\w+)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ownOrder(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString top = topLevel(sql);
    const auto m = allOf.match(top);
    if (!m.hasMatch() || m.captured(2).compare(table, Qt::CaseInsensitive) != 0
        || (m.hasCaptured(1) && !m.captured(1).isEmpty() && m.captured(1).compare(table, Qt::CaseInsensitive) != 0))
        return false;
    // Any ORDER BY at the top level means the statement keeps its own order and no key order is
    // added.
    return !ownOrder.match(top).hasMatch();
}

/// A statement whose select list takes every column of one table ("T.*", or "*" of a single
/// table) with the table's columns named instead, as @p columns (the record of a run of it) lists
/// them, so that it can be kept prepared. Empty when the text has another star or cannot be read
/// so, and for every column of `Book`: a new branch widens it while the program runs, and a list
/// spelled out before would leave the branch's columns out.
QString spelledOut(const QString& sql, const QSqlRecord& columns)
{
    // Exactly one star in the whole text, literals included; an empty result makes execKept
    // prepare the statement afresh on every run.
    if (sql.count(QLatin1Char('*')) != 1)
        return {};
    const QString top = topLevel(sql);
    const auto isBook = [](const QString& table) {
        return table.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0;
    };
    // "select * from T" with no join: the record's columns are all T's, in order.
    static const QRegularExpression bare(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\\w+)\\s*(?:$|where\\b|order\\b|group\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_]\\w*$"));
    // Example: "select * from Part where X=?" with record columns A and B becomes "select A,B from
    // Part where X=?". The star is searched in the top-level text, whose positions match the
    // original.
    if (const auto b = bare.match(top); b.hasMatch()) {
        if (isBook(b.captured(1)) || columns.isEmpty())
            return {};
        QStringList names;
        for (int i = 0; i < columns.count(); ++i) {
            // A column name that would need quoting ends the attempt, as do a Book table and an
            // empty record.
            if (!plain.match(columns.fieldName(i)).hasMatch())
                return {};
            names << columns.fieldName(i);
        }
        const int star = int(top.indexOf(QLatin1Char('*')));
        return sql.left(star) + names.join(QLatin1Char(',')) + sql.mid(star + 1);
    }
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression from(QStringLiteral("\\bfrom\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression allOf(QStringLiteral("^\\s*(\\w+)\\s*\\.\\s*\\*\\s*$"));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_]\\w*$"));
    const auto h = head.match(top);
    if (!h.hasMatch())
        return {};
    const auto f = from.match(top, h.capturedEnd());
    if (!f.hasMatch())
        return {};
    // The select items, each one column but the star's.
    int items = 0;
    int before = -1;
    int starStart = 0;
    int starEnd = 0;
    QString table;
    // Walks the top-level select list, ending an item at each comma and at FROM; an item of the
    // form T.* records its position and its table. Commas inside function calls are blanked in the
    // top-level text, so "sum(a,b)" counts as one item.
    for (int start = int(h.capturedEnd()), i = start; i <= f.capturedStart(); ++i) {
        if (i < f.capturedStart() && top.at(i) != QLatin1Char(','))
            continue;
        const auto m = allOf.match(top.mid(start, i - start));
        if (m.hasMatch()) {
            before = items;
            starStart = start;
            starEnd = i;
            table = m.captured(1);
        }
        ++items;
        start = i + 1;
    }
    // Every other item is taken as one column, so the star stands for the rest of the record.
    // Example: items "H.*, P.Name" and a record of 6 columns give 5 spelled columns starting at
    // position 0.
    const int spelled = columns.count() - (items - 1);
    // Gives up when no item is T.*, when the record has too few columns for the other items, or
    // when the table is Book.
    if (before < 0 || spelled < 1 || isBook(table))
        return {};
    QStringList names;
    for (int i = before; i < before + spelled; ++i) {
        const QString name = columns.fieldName(i);
        if (!plainName.match(name).hasMatch())
            return {};
        names << table + QLatin1Char('.') + name;
    }
    // Spaces around the list keep it apart from the neighbouring words, since the star's item ends
    // right at the comma or at FROM.
    return sql.left(starStart) + QLatin1Char(' ') + names.join(QLatin1Char(',')) + QLatin1Char(' ')
           + sql.mid(starEnd);
}

/// Type, size and scale of a column known to the schema (branch book columns included).
const ColumnDef* schemaColumn(const TableDef* table, const QString& name, ColumnDef* scratch)
{
    // Book's branch stock columns are not in the schema's own list: a name made of stock, sstock
    // or loc and a branch code is looked up among the columns Schema gives for that code and
    // copied into scratch under the name as queried, so the result lives only as long as the
    // caller's scratch.
    if (!table)
        return nullptr;
    if (const ColumnDef* c = table->column(name))
        return c;
    if (table->name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0) {
        static const QRegularExpression branchCol(QStringLiteral("^(stock|sstock|loc)([a-z0-9]+)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const auto m = branchCol.match(name);
        if (m.hasMatch()) {
            const QString code = name.mid(m.capturedStart(2));
            for (const ColumnDef& c : Schema::branchBookColumns(code)) {
                if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
                    *scratch = c;
                    scratch->name = name;
                    return scratch;
                }
            }
        }
    }
    return nullptr;
}

// Driver types are mapped onto the few column types the rest of the code tells apart; strings and
// every unknown type become Text.
ColType typeFromMeta(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColType::Decimal;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return ColType::DateTime;
    case QMetaType::Bool:
        return ColType::Boolean;
    default:
        return ColType::Text;
    }
}

/// The one type every non-null value of a column has; whole numbers among decimals are decimals.
ColType typeOfValues(const QList<QVariantList>& rows, int column)
{
    // Example: values 3, 2.5 and null make the column Decimal; 3 and "x" make it Text; a column of
    // only nulls is Text.
    std::optional<ColType> type;
    for (const QVariantList& row : rows) {
        const QVariant v = row.value(column);
        if (v.isNull() || !v.isValid())
            continue;
        const ColType t = typeFromMeta(v.typeId());
        if (!type || *type == t)
            type = t;
        else if ((*type == ColType::Integer || *type == ColType::Decimal) &&
                 (t == ColType::Integer || t == ColType::Decimal))
            type = ColType::Decimal;
        else
            return ColType::Text;
    }
    return type.value_or(ColType::Text);
}

/**
 * A number for a column of the schema as the column keeps it: a decimal rounded to the column's
 * places, as PostgreSQL rounds what it stores, so that both backends hold the same figure. False
 * when it has more whole digits than the column, or is beyond its integer type.
 */
bool fitsColumn(const TField& field, QVariant& v)
{
    // The rounding is applied to v itself, so the caller stores the rounded figure. Example: size
    // 5, scale 2: 123.456 rounds to two places, 123.46, and fits, being below 10^3; 1234.5 does
    // not fit.
    if (v.isNull())
        return true;
    switch (field.type()) {
    case ColType::Decimal: {
        // A decimal column of no known size is kept as it is, unrounded.
        if (field.size() <= 0)
            return true;
        const double rounded = SqlDialect::decimalRound(v.toDouble(), field.scale());
        v = rounded;
        return std::abs(rounded) < std::pow(10.0, field.size() - field.scale());
    }
    // Integer columns are checked against the 32-bit range and SmallInt against 16 bits; every
    // other type always fits.
    case ColType::Integer:
        return v.toLongLong() >= std::numeric_limits<qint32>::min() &&
               v.toLongLong() <= std::numeric_limits<qint32>::max();
    case ColType::SmallInt:
        return v.toLongLong() >= std::numeric_limits<qint16>::min() &&
               v.toLongLong() <= std::numeric_limits<qint16>::max();
    default:
        return true;
    }
}

} // namespace

// Composes hooks in call order: the one already set runs first, then next. An empty next changes
// nothing and an empty hook simply takes next. A TAbort thrown by the first skips the second,
// since nothing here catches it.
void TDataSet::chain(Hook& hook, Hook next)
{
    if (!next)
        return;
    if (!hook) {
        hook = std::move(next);
        return;
    }
    hook = [before = std::move(hook), after = std::move(next)](TDataSet& ds) {
        before(ds);
        after(ds);
    };
}

// The object name mirrors the dataset name, so Qt's lookup by object name finds it among its
// parent's children.
TDataSet::TDataSet(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent), m_connection(connection), m_name(name)
{
    setObjectName(name);
}

// The master connections are ended here, so no master signal reaches this dataset while its
// members are being destroyed.
TDataSet::~TDataSet()
{
    for (auto& link : m_masterLinks)
        disconnect(link);
}

// --- query and parameters ------------------------------------------------------------------------

void TDataSet::setSql(const QString& sql)
{
    // A new statement closes an open dataset first, so rows of the old statement are never shown
    // under the new one; the positional text and the parameter names are derived once here for
    // every later run.
    if (isActive())
        close();
    m_sql = sql;
    m_paramNames.clear();
    m_positionalSql = toPositional(sql, &m_paramNames);
}

// setParam("sarea") and a ":SArea" in the statement name the same parameter.
void TDataSet::setParam(const QString& name, const QVariant& value) { m_params[lower(name)] = value; }

QVariant TDataSet::param(const QString& name) const
{
    const auto it = m_params.find(lower(name));
    return it == m_params.end() ? QVariant() : it->second;
}

// A master field of the same name wins over setParam. While the master is closed or on no row it
// gives null, which masterKeyMissing reads as a header not saved yet.
QVariant TDataSet::paramValue(const QString& name) const
{
    if (m_master) {
        if (const TField* f = m_master->findField(name); f && f->isAttached())
            return m_master->isActive() && m_master->recNo() >= 0 ? f->value() : QVariant();
    }
    return param(name);
}

// The three connections are kept in m_masterLinks and replaced on every call; a null master only
// drops them.
void TDataSet::setMaster(TDataSet* master)
{
    for (auto& link : m_masterLinks)
        disconnect(link);
    m_master = master;
    if (!master)
        return;
    m_masterLinks[0] = connect(master, &TDataSet::currentChanged, this, [this] { masterMoved(); });
    m_masterLinks[1] = connect(master, &TDataSet::rowsReset, this, [this] { masterMoved(); });
    // A saved header may have got its number only now: follow it if a linked value changed.
    m_masterLinks[2] = connect(master, &TDataSet::rowChanged, this, [this](int row) {
        // Changes to another master row, or to the current one while it is still being edited, are
        // ignored. A finished change re-reads this detail only when some parameter value now
        // differs from the one last bound.
        if (row != m_master->recNo() || m_master->isEditing())
            return;
        for (const QString& p : m_paramNames) {
            if (!sameValue(paramValue(p), m_lastBound.value(lower(p)))) {
                masterMoved();
                return;
            }
        }
    });
}

// A detail that is not open does nothing. An open one saves its pending edit, or cancels it when
// the save fails, before it re-reads with the master's new values.
void TDataSet::masterMoved()
{
    if (!isActive() && m_sql.isEmpty())
        return;
    if (!isActive()) {
        // A detail that was never opened stays closed until its window opens it.
        return;
    }
    if (isEditing() && !checkBrowseMode())
        cancel();
    execSelect();
}

// --- writing -------------------------------------------------------------------------------------

bool TDataSet::setTable(const QString& table)
{
    // An empty name keeps every write in memory, since post and remove skip the statements when
    // m_table is empty. An unknown name returns false and keeps the previous table and key.
    if (table.isEmpty()) {
        m_table.clear();
        m_keyFields.clear();
        return true;
    }
    const TableDef* def = Schema::table(table);
    if (!def)
        return false;
    m_table = def->name;
    m_keyFields = def->primaryKey;
    return true;
}

// Turning read-only on drops an edit in progress instead of saving it.
void TDataSet::setReadOnly(bool readOnly)
{
    if (readOnly && isEditing())
        cancel();
    m_readOnly = readOnly;
}

// --- open, close, re-read ------------------------------------------------------------------------

bool TDataSet::open()
{
    // An open dataset is not read again here; requery does that.
    if (isActive())
        return true;
    return execSelect();
}

// Pending edits are cancelled, not saved; views then get rowsReset with no current row (-1).
void TDataSet::close()
{
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    m_rows.clear();
    dropPages();
    m_appended.clear();
    m_paged = false;
    m_countKnown = true;
    m_current = -1;
    m_eof = m_bof = true;
    setState(State::Inactive);
    notifyReset();
}

// A pending edit is saved first; when that save fails the rows are not read again, so the user's
// edit is kept.
bool TDataSet::requery()
{
    if (!isActive())
        return open();
    if (isEditing() && !checkBrowseMode())
        return false;
    return execSelect();
}

bool TDataSet::execSelect()
{
    // The current row's position and key are taken before anything changes, so afterRowsLoaded can
    // put the cursor back on the same record after the read.
    m_lastError = QSqlError();
    const int keepRow = m_current;
    const QVariantList keepKey = keyOf(m_current);
    m_lastStatement = m_sql;
    m_lastBound.clear();
    m_boundValues.clear();
    // The parameter values are fixed here for the whole read: m_boundValues follows the order of
    // the placeholders, and m_lastBound lets the master's rowChanged handler tell whether a new
    // read is needed.
    for (int i = 0; i < m_paramNames.size(); ++i) {
        const QVariant v = paramValue(m_paramNames.at(i));
        m_lastBound[lower(m_paramNames.at(i))] = v;
        m_boundValues << v;
    }
    if (m_pageSize > 0) {
        // Paged reads run statements of their own around this one: it is never prepared as is.
        if (!execPaged()) {
            qWarning("%s: %s", qPrintable(m_name), qPrintable(m_lastError.text()));
            return false;
        }
        afterRowsLoaded(keepRow, keepKey);
        return true;
    }
    // Only an open dataset skips the server; a first open still asks it even with a null master
    // key.
    if (isActive() && masterKeyMissing()) {
        // The lines of a header not saved yet, or of none: nothing to ask the server.
        m_paged = false;
        m_countKnown = true;
        dropPages();
        m_appended.clear();
        m_rows.clear();
        afterRowsLoaded(keepRow, keepKey);
        return true;
    }
    m_paged = false;
    m_countKnown = true;
    dropPages();
    m_appended.clear();
    std::optional<QSqlQuery> scratch;
    // execKept hands back either a kept query from the connection or the one built in scratch,
    // which lives until this function returns.
    QSqlQuery* q = execKept(m_positionalSql, m_boundValues, &scratch);
    if (!q) {
        qWarning("%s: %s", qPrintable(m_name), qPrintable(m_lastError.text()));
        return false;
    }
    if (!readRows(*q))
        return false;
    afterRowsLoaded(keepRow, keepKey);
    return true;
}

QSqlQuery* TDataSet::execKept(const QString& sql, const QVariantList& values,
                              std::optional<QSqlQuery>* scratch)
{
    // m_kept maps a statement to the text that is kept prepared. A statement without a star is
    // stored as it is at once. A starred one is first run on the plain path and then stored with
    // its spelled-out form, or with an empty text, which sends every later run back to the plain
    // path.
    auto known = m_kept.find(sql);
    if (known == m_kept.end() && !sql.contains(QLatin1Char('*')))
        known = m_kept.emplace(sql, sql).first;
    if (known != m_kept.end() && !known->second.isEmpty()) {
        QSqlError error;
        QSqlQuery* q = m_connection.execPrepared(known->second, values, &error);
        // On failure the entry is dropped, so the next run prepares and spells out the statement
        // again.
        if (!q) {
            m_lastError = error;
            // Spelled out again from the next run, should the table have changed.
            m_kept.erase(known);
        }
        return q;
    }
    // The plain path prepares a forward-only query on the connection's database and binds by
    // position, in the order toPositional listed the names.
    QSqlQuery& q = scratch->emplace(m_connection.database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        m_lastError = q.lastError();
        return nullptr;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        m_lastError = q.lastError();
        return nullptr;
    }
    // The record of this first run decides the spelled-out column list for later runs.
    if (known == m_kept.end())
        m_kept.emplace(sql, spelledOut(sql, q.record()));
    return &q;
}

// True only when a key field that the master has as a column is also a parameter of this statement
// and was bound as null, for example the lines of a header whose number is not assigned yet. A
// master without a key, or keys not used as parameters, never count.
bool TDataSet::masterKeyMissing() const
{
    if (!m_master || m_master->keyFields().isEmpty())
        return false;
    for (const QString& key : m_master->keyFields()) {
        if (const TField* f = m_master->findField(key); !f || !f->isAttached())
            continue;
        for (int i = 0; i < m_paramNames.size(); ++i) {
            if (m_paramNames.at(i).compare(key, Qt::CaseInsensitive) == 0 && m_boundValues.at(i).isNull())
                return true;
        }
    }
    return false;
}

// The caller must have run the query already and it must be a SELECT; the rows load with no cursor
// to keep, so the first row becomes current.
bool TDataSet::loadFromQuery(QSqlQuery& query)
{
    if (isEditing())
        cancel();
    m_paged = false;
    m_countKnown = true;
    dropPages();
    m_lastError = QSqlError();
    if (!query.isActive() || !query.isSelect()) {
        m_lastError = query.lastError();
        return false;
    }
    if (!readRows(query))
        return false;
    afterRowsLoaded(-1, {});
    return true;
}

// Values are placed by position: a short input row leaves its last columns null and extra values
// are ignored; each value is normalized by its field.
bool TDataSet::loadRows(const QStringList& columns, const QList<QVariantList>& rows)
{
    if (isEditing())
        cancel();
    m_paged = false;
    m_countKnown = true;
    dropPages();
    // No table origins are passed, so every column is looked up in the schema by its name alone.
    bindFields(columns, QStringList());
    // Columns unknown to the schema (a procedure's amounts and counts) take the type of their
    // values, as a query's take the driver's: grids align and sort them as numbers.
    for (int i = 0; i < int(m_fields.size()); ++i) {
        TField* f = m_fields[size_t(i)];
        if (!f->m_fromSchema)
            f->m_type = typeOfValues(rows, i);
    }
    m_rows.clear();
    m_rows.reserve(size_t(rows.size()));
    for (const QVariantList& r : rows) {
        Row row(columns.size());
        for (int i = 0; i < columns.size() && i < r.size(); ++i)
            row[i] = m_fields[size_t(i)]->normalized(r.at(i));
        m_rows.push_back(row);
    }
    afterRowsLoaded(-1, {});
    return true;
}

// Re-reads the current row by a statement the caller gives. Only result columns that are bound
// fields of this dataset replace values; others are skipped. Refused while editing or without a
// current row.
bool TDataSet::refreshRecord(const QString& sql, const QVariantList& values)
{
    if (!isActive() || isEditing() || m_current < 0)
        return false;
    m_lastStatement = sql;
    // The row's values are taken before any is stored: storing may read a page of a paged list,
    // and a kept statement must be done before another statement runs.
    std::vector<std::pair<int, QVariant>> read;
    std::optional<QSqlQuery> scratch;
    QSqlQuery* q = execKept(sql, values, &scratch);
    if (!q)
        return false;
    // No row found leaves the current row as it was and returns false.
    if (!q->next()) {
        m_lastError = q->lastError();
        q->finish();
        return false;
    }
    const QSqlRecord rec = q->record();
    for (int i = 0; i < rec.count(); ++i) {
        if (const TField* f = findField(rec.fieldName(i)); f && f->isAttached())
            read.emplace_back(f->index(), f->normalized(q->value(i)));
    }
    q->finish();
    Row& row = rowAt(m_current);
    for (const auto& [index, value] : read)
        row[index] = value;
    if (!controlsDisabled())
        emit rowChanged(m_current);
    return true;
}

// The fields are bound from the result's record before any row is read, so rowOf can normalize
// each value by its field.
bool TDataSet::readRows(QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    QStringList names;
    QStringList tables;
    QList<int> metaTypes;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        tables << rec.field(i).tableName();
        metaTypes << rec.field(i).metaType().id();
    }
    bindFields(names, tables);
    // Columns unknown to the schema (aliases, sums) take the driver's type.
    for (int i = 0; i < int(m_fields.size()); ++i) {
        TField* f = m_fields[size_t(i)];
        if (!f->m_fromSchema)
            f->m_type = typeFromMeta(metaTypes.at(i));
    }
    m_rows.clear();
    while (q.next())
        m_rows.push_back(rowOf(q));
    // An error while fetching drops every row read so far, so the dataset never holds part of a
    // result.
    if (q.lastError().isValid()) {
        m_lastError = q.lastError();
        m_rows.clear();
        q.finish();
        return false;
    }
    q.finish();
    return true;
}

// Values are taken by position, the result's column i into field i, in the order bindFields gave
// the fields.
TDataSet::Row TDataSet::rowOf(const QSqlQuery& query) const
{
    Row row(qsizetype(m_fields.size()));
    for (qsizetype i = 0; i < row.size(); ++i)
        row[i] = m_fields[size_t(i)]->normalized(query.value(int(i)));
    return row;
}

// TField objects live in m_fieldsByName and outlive a new binding: a field a caller holds keeps
// working when its name comes back in a later result.
void TDataSet::bindFields(const QStringList& names, const QStringList& tables)
{
    // A look-up loads the same columns call after call; finding them in the schema again would
    // cost more than the row.
    if (names == m_boundNames && tables == m_boundTables && m_boundTable == m_table)
        return;
    m_boundNames = names;
    m_boundTables = tables;
    m_boundTable = m_table;
    // Every field is detached first, so a name absent from this result reads as unattached instead
    // of as a stale column.
    for (TField* f : m_fields)
        f->detach();
    m_fields.clear();
    const TableDef* own = Schema::table(m_table);
    QSet<QString> seen;
    for (int i = 0; i < names.size(); ++i) {
        QString name = names.at(i);
        // A second column of the same name (a joined table's) gets a suffix, as it cannot be
        // told apart by name.
        bool duplicate = false;
        if (seen.contains(lower(name))) {
            duplicate = true;
            // Example: two columns named Name give Name and Name_1, and a third gives Name_2.
            int k = 1;
            while (seen.contains(lower(name + QStringLiteral("_%1").arg(k))))
                ++k;
            name += QStringLiteral("_%1").arg(k);
        }
        seen.insert(lower(name));
        ColumnDef scratch;
        const QString origin = tables.value(i);
        // A column is the dataset's own, and so writable, only when it is not a renamed duplicate
        // and the driver reports it from m_table or from no table. Otherwise its type is looked up
        // in the table it came from, then in every schema table by name; a column found nowhere is
        // bound as Text, and the caller then gives it the driver's type.
        const bool fromOwn = own && !duplicate
                             && (origin.isEmpty() || origin.compare(m_table, Qt::CaseInsensitive) == 0);
        const ColumnDef* col = fromOwn ? schemaColumn(own, name, &scratch) : nullptr;
        bool writable = col != nullptr;
        if (!col && !origin.isEmpty())
            col = schemaColumn(Schema::table(origin), name, &scratch);
        if (!col) {
            for (const TableDef& t : Schema::tables()) {
                if ((col = schemaColumn(&t, name, &scratch)))
                    break;
            }
        }
        auto& slot = m_fieldsByName[lower(name)];
        if (!slot)
            slot = std::make_unique<TField>(this, name);
        TField* f = slot.get();
        // Keep the schema's spelling: PostgreSQL hands back lower-case names.
        f->m_name = col ? col->name : name;
        // A field is a key only when it is writable and named in m_keyFields.
        const bool key = writable
                         && std::any_of(m_keyFields.begin(), m_keyFields.end(), [&](const QString& k) {
                                return k.compare(name, Qt::CaseInsensitive) == 0;
                            });
        f->bind(i, col ? col->type : ColType::Text, col ? col->size : 0, col ? col->scale : 0,
                writable, key);
        f->m_fromSchema = col != nullptr;
        // Marks writable columns that take part in one of the table's foreign keys; toDb sends
        // blank text in them as NULL.
        f->m_reference = writable
                         && std::any_of(own->foreignKeys.begin(), own->foreignKeys.end(),
                                        [&](const ForeignKeyDef& fk) {
                                            return fk.columns.contains(col->name, Qt::CaseInsensitive);
                                        });
        m_fields.push_back(f);
    }
}

// Any edit or insert state is dropped first; unpaged rows are then sorted by the current sort
// before the cursor is placed.
void TDataSet::afterRowsLoaded(int keepRow, const QVariantList& keepKey)
{
    m_insertRow = -1;
    m_buffer.clear();
    m_original.clear();
    setState(State::Browse);
    // A paged read was already made in the sorted order.
    if (!m_paged)
        applySort();
    // The cursor goes to the row with the kept key, else to the kept position clamped to the rows,
    // else to row 0; an empty set leaves it at -1. Example: the old current row 7 is gone and 5
    // rows remain: no key matches and the cursor lands on row 4.
    int row = -1;
    if (!isEmpty()) {
        row = 0;
        if (!keepKey.isEmpty()) {
            row = -1;
            // Paged, only the page around the old position is searched: no full scan for it, and
            // the rest of the rows are listed only when the old row was past the first page.
            int from = 0;
            int to = knownRowCount();
            if (m_paged && m_keyed) {
                // With a key list the search is by encoded key over every listed key, so the row
                // loop below does nothing (from = to = 0).
                from = to = 0;
                row = findKey(encodeKey(keepKey));
                if (row < 0 && !m_countKnown && completeRows(false))
                    row = findKey(encodeKey(keepKey));
            } else if (m_paged) {
                if (keepRow >= knownRowCount())
                    completeRows(false);
                const int near = std::clamp(keepRow, 0, knownRowCount() - 1);
                from = std::max(0, near - m_pageSize);
                to = std::min(knownRowCount(), near + m_pageSize);
            }
            for (int i = from; i < to; ++i) {
                if (keyOf(i) == keepKey) {
                    row = i;
                    break;
                }
            }
            if (row < 0)
                row = std::clamp(keepRow, 0, knownRowCount() - 1);
        }
    }
    m_current = row;
    m_bof = true;
    m_eof = isEmpty();
    notifyReset();
    // afterOpen runs on every load, a requery included; afterScroll only while controls are
    // enabled.
    runHook(afterOpen);
    if (!controlsDisabled())
        runHook(afterScroll);
}

// Without declared key fields, or when one of them is not a column of the result, the whole row
// serves as the key. A row that does not exist gives an empty list, which callers read as no row
// to keep.
QVariantList TDataSet::keyOf(int row) const
{
    if (!hasRow(row))
        return {};
    QVariantList key;
    const Row& r = rowAt(row);
    if (m_keyFields.isEmpty())
        return r;
    for (const QString& k : m_keyFields) {
        const TField* f = findField(k);
        if (!f || !f->isAttached())
            return r;
        key << r.value(f->index());
    }
    return key;
}

// --- navigation ----------------------------------------------------------------------------------

bool TDataSet::checkBrowseMode()
{
    // An edit that changed nothing is cancelled instead of saved. A real change is posted, and a
    // failed post keeps the edit and returns false, which stops the move that asked for it.
    if (!isEditing())
        return true;
    if (!hasPendingChanges()) {
        cancel();
        return true;
    }
    return post();
}

void TDataSet::setCurrent(int row, bool notify)
{
    m_current = row;
    if (notify && !controlsDisabled()) {
        emit currentChanged(row);
        runHook(afterScroll);
    }
}

// A row before the start lands on row 0 with bof set and returns false; a row past the end lands
// on the last row with eof set and returns false; only a real row returns true. Leaving the
// current row first saves its edit, and a failed save keeps the cursor where it was.
bool TDataSet::moveTo(int row)
{
    if (!isActive())
        return false;
    if (isEmpty()) {
        m_bof = m_eof = true;
        return false;
    }
    if (row < 0) {
        if (!checkBrowseMode())
            return false;
        m_bof = true;
        m_eof = false;
        if (m_current != 0)
            setCurrent(0);
        return false;
    }
    // For a paged read, hasRow may list the remaining rows to decide this.
    if (!hasRow(row)) {
        if (!checkBrowseMode())
            return false;
        m_eof = true;
        m_bof = false;
        const int lastRow = rowTotal() - 1;
        if (m_current != lastRow)
            setCurrent(lastRow);
        return false;
    }
    if (row != m_current && !checkBrowseMode())
        return false;
    m_bof = m_eof = false;
    if (row != m_current)
        setCurrent(row);
    return true;
}

// bof stays set after first(), as after an open; eof is set only for an empty set.
bool TDataSet::first()
{
    const bool ok = moveTo(0);
    m_bof = true;
    m_eof = isEmpty();
    return ok;
}

// Asking for the last row lists every row of a paged read, since rowTotal needs the full count.
bool TDataSet::last()
{
    const bool ok = moveTo(rowTotal() - 1);
    m_eof = true;
    m_bof = rowTotal() == 0;
    return ok;
}

// At the last row next() saves a pending edit and sets eof without moving, so a loop of next()
// until eof ends there.
bool TDataSet::next()
{
    if (!isActive() || isEmpty()) {
        m_eof = true;
        return false;
    }
    if (!hasRow(m_current + 1)) {
        if (!checkBrowseMode())
            return false;
        m_eof = true;
        return false;
    }
    return moveTo(m_current + 1);
}

bool TDataSet::prior()
{
    if (!isActive() || isEmpty()) {
        m_bof = true;
        return false;
    }
    if (m_current <= 0) {
        if (!checkBrowseMode())
            return false;
        m_bof = true;
        return false;
    }
    return moveTo(m_current - 1);
}

// Returns false when a field is unknown or the two lists differ in length. Each wanted value is
// normalized by its field before comparing; the case-insensitive match applies only to text values
// with a non-null wanted value. Rows are searched from the first, reading pages of a paged read as
// it goes.
bool TDataSet::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    if (!isActive() || fields.size() != values.size())
        return false;
    QList<int> cols;
    for (const QString& name : fields) {
        const TField* f = findField(name);
        if (!f || !f->isAttached())
            return false;
        cols << f->index();
    }
    // The first page is searched before the rest of a paged read is listed.
    for (int r = 0; hasRow(r); ++r) {
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i) {
            const QVariant& have = rowAt(r).at(cols[i]);
            const QVariant want = m_fields[size_t(cols[i])]->normalized(values.at(i));
            if (caseInsensitive && have.typeId() == QMetaType::QString && !want.isNull())
                match = have.toString().compare(want.toString(), Qt::CaseInsensitive) == 0;
            else
                match = sameValue(have, want);
        }
        if (match)
            return moveTo(r);
    }
    return false;
}

// --- fields --------------------------------------------------------------------------------------

TField* TDataSet::findField(const QString& name) const
{
    const auto it = m_fieldsByName.find(lower(name));
    return it == m_fieldsByName.end() ? nullptr : it->second.get();
}

// Unlike findField it never returns null: an unknown name gets a new unattached field, which binds
// once a result brings that column.
TField& TDataSet::fieldByName(const QString& name)
{
    auto& slot = m_fieldsByName[lower(name)];
    if (!slot)
        slot = std::make_unique<TField>(this, name);
    return *slot;
}

QStringList TDataSet::fieldNames() const
{
    QStringList names;
    for (const TField* f : m_fields)
        names << f->name();
    return names;
}

// While editing, the current row is read from the edit buffer, so views show typed values before
// the post; other rows read their stored values.
QVariant TDataSet::value(int row, int column) const
{
    if (column < 0 || column >= int(m_fields.size()) || !hasRow(row))
        return {};
    if (isEditing() && row == m_current)
        return m_buffer.value(column);
    return rowAt(row).value(column);
}

QVariant TDataSet::value(int row, const QString& field) const
{
    const TField* f = findField(field);
    return f ? value(row, f->index()) : QVariant();
}

// While editing, the buffer is read even when the cursor is on no stored row.
QVariant TDataSet::fieldValue(const TField& field) const
{
    if (!field.isAttached() || !isActive())
        return {};
    if (isEditing())
        return m_buffer.value(field.index());
    if (!hasRow(m_current))
        return {};
    return rowAt(m_current).value(field.index());
}

// Edit gives the value from before the edit began, Insert gives null as there is no old value, and
// browsing gives the current value.
QVariant TDataSet::fieldOldValue(const TField& field) const
{
    if (!field.isAttached() || !isActive())
        return {};
    if (m_state == State::Edit)
        return m_original.value(field.index());
    if (m_state == State::Insert)
        return {};
    return fieldValue(field);
}

// The dataset and the field must be editable. The entry hook may change or refuse the value, then
// text length and numeric range are checked against the schema with a message to the user. Only
// then is the buffer changed and signals sent.
bool TDataSet::fieldAssign(TField& field, const QVariant& value)
{
    if (!field.isAttached() || !isEditing() || m_readOnly || field.isReadOnly())
        return false;
    // Columns joined in from another table are shown, never written.
    if (!m_table.isEmpty() && !field.m_writable)
        return false;
    QVariant v = field.normalized(value);
    // The entry hook first: it may trim what was typed.
    if (field.onValidate) {
        // A TAbort from the hook refuses the value quietly, with no message.
        try {
            if (!field.onValidate(field, v))
                return false;
        } catch (const TAbort&) {
            return false;
        }
        v = field.normalized(v);
    }
    // Example: a Text field of size 10 refuses an 11-character value, and the message names the
    // column by its label.
    if (!v.isNull() && (field.type() == ColType::Text) && field.size() > 0
        && v.toString().size() > field.size()) {
        TDialogs::error(QStringLiteral("%1 最多 %2 個字")
                            .arg(Schema::columnLabel(field.name()))
                            .arg(field.size()));
        return false;
    }
    // Only schema columns have a size and scale to check; fitsColumn may round v in place, and the
    // rounded value is what the buffer keeps.
    if (field.m_fromSchema && !fitsColumn(field, v)) {
        TDialogs::error(
            QStringLiteral("%1 的數值太大，請重新輸入").arg(Schema::columnLabel(field.name())));
        return false;
    }
    // The same value of the same type changes nothing and sends no signal; a value equal under
    // QVariant but of another type is still stored, so the stored type follows the assignment.
    if (sameValue(m_buffer.value(field.index()), v) && m_buffer.value(field.index()).typeId() == v.typeId())
        return true;
    m_buffer[field.index()] = v;
    if (!controlsDisabled()) {
        emit rowChanged(m_current);
        emit fieldChanged(&field);
    }
    // onChange runs once the buffer holds the value; an abort in it does not undo the assignment.
    if (field.onChange) {
        try {
            field.onChange(field);
        } catch (const TAbort&) {
        }
    }
    return true;
}

// --- editing -------------------------------------------------------------------------------------

bool TDataSet::runHook(const Hook& hook)
{
    // A TAbort thrown by a hook becomes false; any other exception passes on to the caller.
    if (!hook)
        return true;
    try {
        hook(*this);
    } catch (const TAbort&) {
        return false;
    }
    return true;
}

// Only a transaction begun during this save is rolled back, since one open before it belongs to
// the caller. Returns true when it rolled one back, recording an error when none was recorded yet.
bool TDataSet::endTransactionLeftOpen(bool hadTransaction)
{
    if (hadTransaction || !m_connection.inTransaction())
        return false;
    m_connection.rollback();
    if (!m_lastError.isValid())
        m_lastError = QSqlError(QString(), QStringLiteral("the save's transaction was left open and has been rolled back"),
                                QSqlError::TransactionError);
    return true;
}

// stateChanged is sent only for a real change of state.
void TDataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// The new row goes into storage at once with an empty original, so views show it, and m_insertRow
// remembers it for cancel. Example: with 10 unpaged rows and the cursor on row 3, the blank row
// takes position 3 and the old row 3 moves to 4.
bool TDataSet::insert()
{
    if (!isActive() || m_readOnly)
        return false;
    if (!checkBrowseMode())
        return false;
    if (!runHook(beforeInsert))
        return false;
    // Paged rows are the server's: a new one joins those added here, at the end.
    const int at = m_paged ? rowTotal() : (m_current < 0 ? 0 : m_current);
    {
        m_buffer = Row(int(m_fields.size()));
        m_original = Row(int(m_fields.size()));
        // A new line belongs to its header.
        if (m_master) {
            for (const QString& p : m_paramNames) {
                TField* f = findField(p);
                if (f && f->isAttached() && m_master->findField(p))
                    m_buffer[f->index()] = f->normalized(paramValue(p));
            }
        }
        if (!controlsDisabled())
            emit rowAboutToBeInserted(at);
        // Storage holds the blank m_original while the typed values stay in m_buffer until post
        // copies them over.
        insertRow(at, m_original);
        m_insertRow = at;
        m_current = at;
        m_bof = m_eof = false;
        setState(State::Insert);
        if (!controlsDisabled()) {
            emit rowInserted(at);
            emit currentChanged(at);
        }
    }
    // onNewRecord and afterInsert run after the row is shown; an abort in them does not undo the
    // insert.
    runHook(onNewRecord);
    runHook(afterInsert);
    return true;
}

// Setting m_current to the row total before insert makes insert's target position the end; when
// insert refuses, the cursor is put back.
bool TDataSet::append()
{
    if (!isActive())
        return false;
    if (!checkBrowseMode())
        return false;
    // Place the current row past the end so the new one lands last.
    const int saved = m_current;
    m_current = rowTotal();
    if (!insert()) {
        m_current = saved;
        return false;
    }
    return true;
}

// Calling edit while already editing or inserting succeeds and keeps the current buffer; an abort
// from beforeEdit refuses the edit.
bool TDataSet::edit()
{
    if (!isActive() || m_readOnly)
        return false;
    if (isEditing())
        return true;
    if (!hasRow(m_current))
        return false;
    if (!runHook(beforeEdit))
        return false;
    m_buffer = rowAt(m_current);
    m_original = m_buffer;
    setState(State::Edit);
    runHook(afterEdit);
    return true;
}

// Any connected slot can clear the flag to stop the post; with no listener the post goes on.
bool TDataSet::takeTypedText()
{
    bool accepted = true;
    emit aboutToPost(&accepted);
    return accepted;
}

// An inserted row always counts as changed, even with nothing typed, so post writes it.
bool TDataSet::hasPendingChanges() const
{
    if (m_state == State::Insert)
        return true;
    if (m_state != State::Edit)
        return false;
    for (int i = 0; i < m_buffer.size(); ++i) {
        if (!sameValue(m_buffer.at(i), m_original.value(i)))
            return true;
    }
    return false;
}

bool TDataSet::isFieldChanged(const QString& name) const
{
    const TField* f = findField(name);
    if (!f || !f->isAttached())
        return false;
    if (m_state == State::Insert)
        return true;
    if (m_state != State::Edit)
        return false;
    return !sameValue(m_buffer.value(f->index()), m_original.value(f->index()));
}

// Cancelling an insert removes its row and puts the cursor on the row that took its place, or on
// the last row; cancelling an edit restores the stored values simply by dropping the buffer.
void TDataSet::cancel()
{
    if (!isEditing())
        return;
    const State was = m_state;
    m_buffer.clear();
    m_original.clear();
    if (was == State::Insert) {
        const int at = m_insertRow;
        if (!controlsDisabled())
            emit rowAboutToBeRemoved(at);
        eraseRow(at);
        m_insertRow = -1;
        setState(State::Browse);
        if (!controlsDisabled())
            emit rowRemoved(at);
        m_current = rowTotal() == 0 ? -1 : std::min(at, rowTotal() - 1);
        m_eof = m_bof = rowTotal() == 0;
        if (!controlsDisabled())
            emit currentChanged(m_current);
    } else {
        setState(State::Browse);
        if (!controlsDisabled())
            emit rowChanged(m_current);
    }
    runHook(afterCancel);
}

// The order is: take typed text, skip an unchanged row, list a paged read whole, beforePost, the
// INSERT or UPDATE, store the buffer in the row, afterPost. Any failure returns false with the
// buffer kept, so the user can correct it and try again.
bool TDataSet::post()
{
    if (!isActive())
        return false;
    if (!isEditing())
        return true;
    if (m_readOnly)
        return false;
    if (!takeTypedText())
        return false;
    // Saving a row nobody changed is the same as leaving it.
    if (!hasPendingChanges()) {
        cancel();
        return true;
    }
    m_lastError = QSqlError();
    m_conflict = false;
    // A saved row may move or renumber a paged list: it must be whole first.
    if (!completeRows())
        return false;
    // Whether a transaction was open before beforePost decides which transaction this save may
    // roll back.
    const bool hadTransaction = m_connection.inTransaction();
    if (!runHook(beforePost)) {
        endTransactionLeftOpen(hadTransaction);
        return false;
    }
    const State was = m_state;
    // These copies let a rolled-back save return the row to its unsaved state, dropping values the
    // server handed back through RETURNING.
    const Row beforeWrite = m_buffer;
    const Row originalBefore = m_original;
    bool ok = true;
    if (!m_table.isEmpty())
        ok = was == State::Insert ? writeInsert() : writeUpdate();
    if (!ok) {
        runHook(onPostError);
        endTransactionLeftOpen(hadTransaction);
        return false;
    }
    const Row previous = rowAt(m_current);
    rowAt(m_current) = m_buffer;
    // A renumbered row keeps its place in a paged list.
    if (m_paged && m_keyed && m_current < m_serverRows && encodeKey(keyOf(m_current)) != keyAt(m_current)) {
        // Only for a server row of a keyed paged read whose key changed in the save: its entry in
        // the key list is replaced at the same position, so findKey finds the new key.
        eraseKey(m_current);
        insertKey(m_current, encodeKey(keyOf(m_current)));
    }
    m_buffer.clear();
    m_original.clear();
    m_insertRow = -1;
    setState(State::Browse);
    // afterPost runs in Browse state with the row stored; a TAbort there, or a transaction it left
    // open, puts the row back into editing below.
    const bool handled = runHook(afterPost);
    const bool leftOpen = endTransactionLeftOpen(hadTransaction);
    // A transaction still open here was never committed: the write went back with it.
    if (!handled || leftOpen) {
        // The save was rolled back: the row is unsaved again, as the user left it.
        rowAt(m_current) = previous;
        m_buffer = beforeWrite;
        m_original = originalBefore;
        if (was == State::Insert)
            m_insertRow = m_current;
        setState(was);
        if (!controlsDisabled())
            emit rowChanged(m_current);
        return false;
    }
    if (!controlsDisabled())
        emit rowChanged(m_current);
    return true;
}

// Removing an inserted row only cancels it; an edit in progress is dropped, not saved, before the
// stored row is deleted.
bool TDataSet::remove()
{
    if (!isActive() || m_readOnly)
        return false;
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_state == State::Edit)
        cancel();
    // A paged read is listed whole first, so row positions are final before the row is deleted.
    if (m_current < 0 || !completeRows() || m_current >= rowTotal())
        return false;
    m_lastError = QSqlError();
    m_conflict = false;
    const bool hadTransaction = m_connection.inTransaction();
    if (!runHook(beforeDelete)) {
        endTransactionLeftOpen(hadTransaction);
        return false;
    }
    if (!m_table.isEmpty() && !writeDelete()) {
        runHook(onDeleteError);
        endTransactionLeftOpen(hadTransaction);
        return false;
    }
    const int at = m_current;
    // The removed row is kept so that a rolled-back delete can put it back at the same position.
    const Row removed = rowAt(at);
    if (!controlsDisabled())
        emit rowAboutToBeRemoved(at);
    eraseRow(at);
    m_current = rowTotal() == 0 ? -1 : std::min(at, rowTotal() - 1);
    m_eof = m_bof = rowTotal() == 0;
    if (!controlsDisabled()) {
        emit rowRemoved(at);
        emit currentChanged(m_current);
    }
    const bool handled = runHook(afterDelete);
    const bool leftOpen = endTransactionLeftOpen(hadTransaction);
    if (!handled || leftOpen) {
        if (!controlsDisabled())
            emit rowAboutToBeInserted(at);
        // For a server row of a paged read, insertRow puts back the key that eraseRow kept.
        insertRow(at, removed);
        m_current = at;
        m_eof = m_bof = false;
        if (!controlsDisabled()) {
            emit rowInserted(at);
            emit currentChanged(at);
        }
        return false;
    }
    if (!controlsDisabled())
        runHook(afterScroll);
    return true;
}

// --- statements ----------------------------------------------------------------------------------

QVariant TDataSet::toDb(const TField& field, const QVariant& value) const
{
    // Null stays null, date-times go through SqlDialect, booleans become 1 or 0, and every other
    // value is bound as it is.
    if (value.isNull() || !value.isValid())
        return {};
    // An optional partner left empty points at nothing: NULL, which the reference allows.
    if (field.m_reference && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return {};
    switch (field.type()) {
    case ColType::DateTime:
        return SqlDialect::dateTimeValue(SqlDialect::toDateTime(value));
    case ColType::Boolean:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

// Every writable field is listed in RETURNING so that server defaults and identity values come
// back into the row, while only non-null values are sent. Example: PNo null and Name "A" give
// "INSERT INTO T (Name) VALUES (?) RETURNING PNo,Name".
bool TDataSet::writeInsert()
{
    QStringList cols;
    QVariantList values;
    QStringList back;
    QList<TField*> backFields;
    for (TField* f : m_fields) {
        if (!f->m_writable)
            continue;
        back << f->name();
        backFields << f;
        const QVariant v = m_buffer.value(f->index());
        // Columns left empty take the server's default or identity.
        if (v.isNull())
            continue;
        cols << f->name();
        values << toDb(*f, v);
    }
    QString sql = cols.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_table, cols.join(QLatin1Char(',')),
                                 QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    if (!back.isEmpty())
        sql += QStringLiteral(" RETURNING ") + back.join(QLatin1Char(','));
    QSqlQuery* q = execStatement(sql, values);
    if (!q)
        return false;
    Row written = m_buffer;
    // When RETURNING gives a row, its values replace the buffer's; without one the buffer is kept
    // as typed.
    if (!back.isEmpty() && q->next()) {
        for (int i = 0; i < backFields.size(); ++i)
            written[backFields[i]->index()] = backFields[i]->normalized(q->value(i));
    }
    // The statement is run to its end before its row counts as saved: outside a transaction
    // SQLite commits it there, and a commit refused there (a full disk) is told only there.
    // The kept statement must also be done before a handler saves another row through it.
    while (q->next()) {
    }
    const QSqlError finished = q->lastError();
    q->finish();
    if (finished.isValid()) {
        m_lastError = finished;
        return false;
    }
    // The buffer takes the written values only once the statement has finished without error.
    m_buffer = written;
    return true;
}

// The row is named by its key columns plus m_ruleColumns, each matched against the given row: a
// null becomes IS NULL and other values are bound. Example: key PNo = 5 and a null rule column Ver
// give "PNo=?" and "Ver IS NULL" with values [5].
bool TDataSet::rowCondition(const Row& row, QStringList* where, QVariantList* values)
{
    // Without a key no single row can be named, so update and delete fail with a recorded error
    // instead.
    if (m_keyFields.isEmpty()) {
        m_lastError = QSqlError(QStringLiteral("no key"), QStringLiteral("%1 has no key").arg(m_name),
                                QSqlError::StatementError);
        return false;
    }
    QStringList columns = m_keyFields;
    for (const QString& r : m_ruleColumns) {
        if (!columns.contains(r, Qt::CaseInsensitive))
            columns << r;
    }
    for (const QString& k : columns) {
        const TField* f = findField(k);
        if (!f || !f->isAttached()) {
            m_lastError = QSqlError(QStringLiteral("no key"),
                                    QStringLiteral("%1: column %2 missing").arg(m_name, k),
                                    QSqlError::StatementError);
            return false;
        }
        const QVariant v = row.value(f->index());
        if (v.isNull()) {
            *where << f->name() + QStringLiteral(" IS NULL");
        } else {
            *where << f->name() + QStringLiteral("=?");
            *values << toDb(*f, v);
        }
    }
    return true;
}

// The statement's text is recorded in m_lastStatement even when it fails to run.
QSqlQuery* TDataSet::execStatement(const QString& sql, const QVariantList& values)
{
    m_lastStatement = sql;
    QSqlError error;
    QSqlQuery* q = m_connection.execPrepared(sql, values, &error);
    if (!q)
        m_lastError = error;
    return q;
}

// Zero affected rows means no stored row matched the key and rule values any longer; that is
// flagged in m_conflict and fails. More than one affected row is accepted.
bool TDataSet::execRowWrite(const QString& sql, const QVariantList& values)
{
    QSqlQuery* q = execStatement(sql, values);
    if (!q)
        return false;
    const int affected = q->numRowsAffected();
    q->finish();
    if (affected == 0) {
        m_conflict = true;
        m_lastError = QSqlError(QStringLiteral("changed meanwhile"),
                                QStringLiteral("%1: the row was changed or deleted by another user").arg(m_name),
                                QSqlError::TransactionError, QStringLiteral("conflict"));
        return false;
    }
    return true;
}

// Only changed writable columns are set, and the row is found by its values as read (m_original),
// so an edit that changes the key still finds the stored row. An edit that changed only
// non-writable columns writes nothing and succeeds.
bool TDataSet::writeUpdate()
{
    QStringList sets;
    QVariantList values;
    for (TField* f : m_fields) {
        if (!f->m_writable)
            continue;
        if (sameValue(m_buffer.value(f->index()), m_original.value(f->index())))
            continue;
        sets << f->name() + QStringLiteral("=?");
        values << toDb(*f, m_buffer.value(f->index()));
    }
    if (sets.isEmpty())
        return true;
    QStringList where;
    // The key values are appended after the SET values, the same order as the placeholders in the
    // statement.
    if (!rowCondition(m_original, &where, &values))
        return false;
    return execRowWrite(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(m_table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND "))),
                        values);
}

// The stored row, not a buffer, names what is deleted, since remove cancels any edit first.
bool TDataSet::writeDelete()
{
    QStringList where;
    QVariantList values;
    if (!rowCondition(rowAt(m_current), &where, &values))
        return false;
    return execRowWrite(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where.join(QStringLiteral(" AND "))), values);
}

// --- sorting and display -------------------------------------------------------------------------

bool TDataSet::setSort(const QString& sort)
{
    // The sort is a comma-separated list of field names, each with an optional ASC or DESC; an
    // unknown field or any other word makes applySort fail and restores the previous sort. A
    // closed dataset only stores the text for its next read.
    if (isEditing() && !checkBrowseMode())
        return false;
    const QString previous = m_sort;
    m_sort = sort.trimmed();
    if (!isActive())
        return true;
    // Back to the query's own order: read it again.
    if (m_sort.isEmpty() && !previous.isEmpty() && !m_sql.isEmpty())
        return execSelect();
    if (!applySort()) {
        m_sort = previous;
        return false;
    }
    notifyReset();
    return true;
}

bool TDataSet::applySort()
{
    // A paged read is sorted by the server. A keyed one lists its keys again in the new order and
    // follows the current row by key; an unkeyed one only drops its cached pages, which are then
    // read again in the new order, and goes back to the first row.
    if (m_paged) {
        QString error;
        pagedOrderBy(&error);
        if (!error.isEmpty())
            return false;
        if (m_keyed) {
            // Sorted by the server over every row; the current row stays current.
            const bool onServerRow = m_current >= 0 && m_current < m_serverRows;
            const QString current = onServerRow ? keyAt(m_current) : QString();
            if (!readKeys())
                return false;
            // A row no longer found gives -1, which is raised to row 0.
            if (onServerRow)
                m_current = std::max(0, findKey(current));
            return true;
        }
        dropPages();
        m_current = isEmpty() ? -1 : 0;
        return true;
    }
    // With no sort, or fewer than two rows, the rows stay in the statement's order.
    if (m_sort.isEmpty() || m_rows.size() < 2)
        return true;
    QList<int> cols;
    QList<bool> descending;
    for (const QString& part : m_sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const TField* f = findField(words.value(0));
        if (!f || !f->isAttached() || words.size() > 2)
            return false;
        const QString dir = words.value(1).toUpper();
        if (!dir.isEmpty() && dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
            return false;
        cols << f->index();
        descending << (dir == QLatin1String("DESC"));
    }
    // Ties go by the key, as the server breaks them for a paged read.
    for (const QString& k : m_keyFields) {
        const TField* f = findField(k);
        if (f && f->isAttached() && !cols.contains(f->index())) {
            cols << f->index();
            descending << false;
        }
    }
    const QVariantList currentKey = keyOf(m_current);
    // stable_sort keeps equal rows in their current order, and ties on every sort column go by the
    // key columns added above. Example: "Name DESC" with key PNo orders by Name descending, then
    // by PNo ascending.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        for (int i = 0; i < cols.size(); ++i) {
            const int c = compareValues(a.at(cols[i]), b.at(cols[i]));
            if (c != 0)
                return descending[i] ? c > 0 : c < 0;
        }
        return false;
    });
    // The cursor follows its row by key after the sort.
    if (!currentKey.isEmpty()) {
        for (int i = 0; i < rowTotal(); ++i) {
            if (keyOf(i) == currentKey) {
                m_current = i;
                break;
            }
        }
    }
    return true;
}

// Calls nest: every disableControls needs its own enableControls, and extra enables are ignored.
void TDataSet::disableControls() { ++m_disableCount; }

void TDataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // One refresh for everything that happened meanwhile.
    emit rowsReset();
    emit currentChanged(m_current);
    runHook(afterScroll);
}

void TDataSet::notifyReset()
{
    if (controlsDisabled())
        return;
    emit rowsReset();
    emit currentChanged(m_current);
}

// --- row storage ---------------------------------------------------------------------------------

void TDataSet::setPageSize(int rows, int pagesKept)
{
    // A size of 0 or less means no paging, and at least two pages are kept, so the current row's
    // page and one other fit at once; the setting applies from the next read.
    m_pageSize = std::max(0, rows);
    m_pagesKept = std::max(2, pagesKept);
}

// For a paged read whose count is unknown this lists the remaining rows first, so it may run a
// statement; rows added locally after the server's rows count too.
int TDataSet::rowTotal() const
{
    if (!m_paged)
        return int(m_rows.size());
    if (!m_countKnown)
        completeRows();
    return m_serverRows + int(m_appended.size());
}

// The count that needs no server call: while a paged read's total is unknown, only the rows read
// so far.
int TDataSet::knownRowCount() const
{
    if (m_paged && !m_countKnown)
        return m_serverRows;
    return rowTotal();
}

bool TDataSet::hasRow(int row) const
{
    // The known count is checked first, so rows already read never cause a listing; only a row
    // beyond them makes rowTotal finish the count.
    return row >= 0 && (row < knownRowCount() || row < rowTotal());
}

// The rows held in memory now: for a paged read the kept pages plus local additions, not the
// total.
int TDataSet::cachedRowCount() const
{
    if (!m_paged)
        return int(m_rows.size());
    int n = int(m_appended.size());
    for (const auto& [page, rows] : m_pages)
        n += int(rows.size());
    return n;
}

// A paged row lives in page row / m_pageSize at offset row % m_pageSize: with a page size of 100,
// row 250 is page 2, offset 50. A missing page is loaded, which may evict another; a found one
// moves to the back of m_pageUse as the latest used. Rows past the server's are the locally added
// ones.
TDataSet::Row& TDataSet::rowAt(int row) const
{
    if (!m_paged)
        return const_cast<Row&>(m_rows[size_t(row)]);
    if (!m_countKnown && row >= m_serverRows)
        completeRows();
    if (row >= m_serverRows)
        return const_cast<Row&>(m_appended[size_t(row - m_serverRows)]);
    const int page = row / m_pageSize;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        loadPage(page);
        it = m_pages.find(page);
    } else {
        m_pageUse.erase(std::find(m_pageUse.begin(), m_pageUse.end(), page));
        m_pageUse.push_back(page);
    }
    std::vector<Row>& rows = it->second;
    const size_t offset = size_t(row % m_pageSize);
    // A row the server no longer returns (deleted meanwhile) reads as empty.
    if (offset >= rows.size())
        rows.resize(offset + 1, Row(int(m_fields.size())));
    return rows[offset];
}

// Rows added here go to m_appended after the server's rows; a server row coming back shifts every
// later position, so the cached pages are dropped and read again.
void TDataSet::insertRow(int at, const Row& row)
{
    if (!m_paged) {
        m_rows.insert(m_rows.begin() + at, row);
    } else if (at >= m_serverRows) {
        m_appended.insert(m_appended.begin() + (at - m_serverRows), row);
    } else {
        // A server row that comes back (a delete undone): the pages after it are shifted.
        if (m_keyed)
            insertKey(at, m_erasedKey);
        ++m_serverRows;
        dropPages();
    }
}

// Erasing a server row of a keyed read keeps its key in m_erasedKey, which insertRow uses when the
// delete is undone; only the last erased key is kept.
void TDataSet::eraseRow(int at)
{
    if (!m_paged) {
        m_rows.erase(m_rows.begin() + at);
    } else if (at >= m_serverRows) {
        m_appended.erase(m_appended.begin() + (at - m_serverRows));
    } else {
        if (m_keyed) {
            m_erasedKey = keyAt(at);
            eraseKey(at);
        }
        --m_serverRows;
        dropPages();
    }
}

void TDataSet::dropPages() const
{
    m_pages.clear();
    m_pageUse.clear();
}

// Builds the ORDER BY for statements wrapped as a subquery q; a bad sort part goes to error and
// gives an empty text. Example: "Name DESC" on a text field with key PNo gives " ORDER BY
// lower(q.Name) DESC NULLS LAST,q.Name DESC NULLS LAST,q.PNo", with COLLATE "C" after each Name on
// PostgreSQL.
QString TDataSet::pagedOrderBy(QString* error) const
{
    QStringList terms;
    QStringList used;
    for (const QString& part : m_sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const TField* f = findField(words.value(0));
        const QString dir = words.value(1).toUpper();
        if (!f || !f->isAttached() || words.size() > 2
            || (!dir.isEmpty() && dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))) {
            *error = part;
            return {};
        }
        // The same order as the client's sort: nulls lowest, letter case only breaking ties.
        const bool desc = dir == QLatin1String("DESC");
        const QString tail = desc ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST");
        if (f->type() == ColType::Text || f->type() == ColType::LongText) {
            // Code-point order whatever the database's collation, as the client compares.
            const QString collate = m_connection.isPostgres() ? QStringLiteral(" COLLATE \"C\"") : QString();
            terms << QStringLiteral("lower(q.%1)").arg(f->name()) + collate + tail;
            terms << QStringLiteral("q.%1").arg(f->name()) + collate + tail;
        } else {
            terms << QStringLiteral("q.%1").arg(f->name()) + tail;
        }
        used << f->name();
    }
    // With no sort the key order is used only when orderableByKey allowed it; otherwise the
    // statement's own order, or none, stands.
    if (terms.isEmpty() && m_orderByKey) {
        for (const QString& k : m_keyFields)
            terms << QStringLiteral("q.%1").arg(k);
        return QStringLiteral(" ORDER BY ") + terms.join(QLatin1Char(','));
    }
    if (terms.isEmpty())
        return {};
    // Ties broken by the key, so that pages never overlap or miss a row.
    for (const QString& k : m_keyFields) {
        if (findField(k) && !used.contains(k, Qt::CaseInsensitive))
            terms << QStringLiteral("q.%1").arg(k);
    }
    return QStringLiteral(" ORDER BY ") + terms.join(QLatin1Char(','));
}

// Key values are joined by the character 0x1f, and doubles use 17 significant digits so that their
// text reads back as the same double.
QString TDataSet::encodeKey(const QVariantList& key) const
{
    QStringList parts;
    for (const QVariant& v : key)
        parts << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
    return parts.join(QChar(0x1f));
}

// Keys sit back to back in m_keyBlob as UTF-8; m_keyOffsets[i] is where key i starts, and the next
// offset, or the end of the blob, is where it stops.
QString TDataSet::keyAt(int row) const
{
    const quint32 from = m_keyOffsets[size_t(row)];
    const quint32 to = size_t(row + 1) < m_keyOffsets.size() ? m_keyOffsets[size_t(row + 1)] : quint32(m_keyBlob.size());
    return QString::fromUtf8(m_keyBlob.constData() + from, int(to - from));
}

// A linear byte comparison over every listed key, so its cost grows with the number of rows.
int TDataSet::findKey(const QString& key) const
{
    const QByteArray wanted = key.toUtf8();
    for (int i = 0; i < int(m_keyOffsets.size()); ++i) {
        const quint32 from = m_keyOffsets[size_t(i)];
        const quint32 to = size_t(i + 1) < m_keyOffsets.size() ? m_keyOffsets[size_t(i + 1)] : quint32(m_keyBlob.size());
        if (int(to - from) == wanted.size() && memcmp(m_keyBlob.constData() + from, wanted.constData(), size_t(wanted.size())) == 0)
            return i;
    }
    return -1;
}

// After the key's bytes are removed, every later offset moves back by their length. Example:
// offsets 0, 3, 7 and a blob of 10 bytes; erasing row 1 removes 4 bytes and leaves offsets 0, 3
// and 6 bytes.
void TDataSet::eraseKey(int row)
{
    const quint32 from = m_keyOffsets[size_t(row)];
    const quint32 to = size_t(row + 1) < m_keyOffsets.size() ? m_keyOffsets[size_t(row + 1)] : quint32(m_keyBlob.size());
    m_keyBlob.remove(qsizetype(from), qsizetype(to - from));
    m_keyOffsets.erase(m_keyOffsets.begin() + row);
    for (size_t i = size_t(row); i < m_keyOffsets.size(); ++i)
        m_keyOffsets[i] -= to - from;
}

// The new key starts where the row at that position started, or at the end, and every later offset
// moves forward by its length.
void TDataSet::insertKey(int row, const QString& key)
{
    const QByteArray bytes = key.toUtf8();
    const quint32 at = size_t(row) < m_keyOffsets.size() ? m_keyOffsets[size_t(row)] : quint32(m_keyBlob.size());
    m_keyBlob.insert(qsizetype(at), bytes);
    m_keyOffsets.insert(m_keyOffsets.begin() + row, at);
    for (size_t i = size_t(row) + 1; i < m_keyOffsets.size(); ++i)
        m_keyOffsets[i] += quint32(bytes.size());
}

// Lists every key of the statement's result in the paged order, by a statement of its own, into a
// new blob and offsets that the caller decides whether to take. Its callers run it only when
// m_keyed holds, so each key field is a bound column.
bool TDataSet::fetchKeys(QByteArray* blob, std::vector<quint32>* offsets) const
{
    QString error;
    const QString order = pagedOrderBy(&error);
    if (!error.isEmpty())
        return false;
    QStringList cols;
    QList<const TField*> keyFields;
    for (const QString& k : m_keyFields) {
        keyFields << findField(k);
        cols << QStringLiteral("q.") + keyFields.last()->name();
    }
    QSqlQuery q(m_connection.database());
    q.setForwardOnly(true);
    bool ok = q.prepare(QStringLiteral("SELECT %1 FROM (%2) q%3").arg(cols.join(QLatin1Char(',')), m_positionalSql, order));
    for (int i = 0; ok && i < m_boundValues.size(); ++i)
        q.bindValue(i, m_boundValues.at(i));
    ok = ok && q.exec();
    if (!ok) {
        const_cast<TDataSet*>(this)->m_lastError = q.lastError();
        return false;
    }
    blob->clear();
    offsets->clear();
    // A single text key is its own text: no list of values per row (a million rows at times).
    const bool oneText = keyFields.size() == 1
                         && (keyFields.first()->type() == ColType::Text || keyFields.first()->type() == ColType::LongText);
    QVariantList key;
    while (q.next()) {
        offsets->push_back(quint32(blob->size()));
        // The text goes in as encodeKey would give it for a single text value, so keys listed here
        // and keys of a page's rows compare equal.
        if (oneText) {
            *blob += q.value(0).toString().toUtf8();
            continue;
        }
        key.clear();
        for (int i = 0; i < cols.size(); ++i)
            key << keyFields.at(i)->normalized(q.value(i));
        *blob += encodeKey(key).toUtf8();
    }
    if (q.lastError().isValid()) {
        const_cast<TDataSet*>(this)->m_lastError = q.lastError();
        return false;
    }
    q.finish();
    blob->squeeze();
    offsets->shrink_to_fit();
    return true;
}

// Replaces the key list with a new one in the current sort, which also fixes the count and drops
// cached pages so they are read in the new order.
bool TDataSet::readKeys()
{
    QByteArray blob;
    std::vector<quint32> offsets;
    if (!fetchKeys(&blob, &offsets))
        return false;
    m_keyBlob = std::move(blob);
    m_keyOffsets = std::move(offsets);
    m_serverRows = int(m_keyOffsets.size());
    m_countKnown = true;
    dropPages();
    return true;
}

// Finishes a paged read whose first page showed that more rows follow: a keyed read lists every
// key, an unkeyed one only counts rows with COUNT(*). It is const so that row access can trigger
// it; on failure the count stays unknown and false is returned.
bool TDataSet::completeRows(bool notify) const
{
    if (!m_paged || m_countKnown)
        return true;
    auto* self = const_cast<TDataSet*>(this);
    if (m_keyed) {
        QByteArray blob;
        std::vector<quint32> offsets;
        if (!fetchKeys(&blob, &offsets)) {
            qWarning("%s: %s", qPrintable(m_name), qPrintable(m_lastError.text()));
            return false;
        }
        const auto keyBytes = [](const QByteArray& b, const std::vector<quint32>& o, size_t i) {
            const quint32 to = i + 1 < o.size() ? o[i + 1] : quint32(b.size());
            return QByteArrayView(b.constData() + o[i], qsizetype(to - o[i]));
        };
        // The new list's first keys are compared with those already shown; when they agree, the
        // new list is taken as it is.
        const size_t shown = m_keyOffsets.size();
        bool samePrefix = offsets.size() >= shown;
        for (size_t i = 0; samePrefix && i < shown; ++i)
            samePrefix = keyBytes(blob, offsets, i) == keyBytes(m_keyBlob, m_keyOffsets, i);
        if (!samePrefix) {
            // The server listed the rows in another order than it read the first page (a query
            // without an order of its own), or rows changed meanwhile: the first page stays as
            // it was shown and the others follow it, each row once.
            QSet<QByteArray> first;
            for (size_t i = 0; i < shown; ++i)
                first.insert(keyBytes(m_keyBlob, m_keyOffsets, i).toByteArray());
            // Example: shown keys A, B and a server list C, A, D, B give A, B, C, D.
            QByteArray merged = m_keyBlob;
            std::vector<quint32> mergedOffsets = m_keyOffsets;
            for (size_t i = 0; i < offsets.size(); ++i) {
                const QByteArrayView k = keyBytes(blob, offsets, i);
                if (first.contains(k.toByteArray()))
                    continue;
                mergedOffsets.push_back(quint32(merged.size()));
                merged += k;
            }
            blob = std::move(merged);
            offsets = std::move(mergedOffsets);
        }
        m_keyBlob = std::move(blob);
        m_keyBlob.squeeze();
        m_keyOffsets = std::move(offsets);
        m_keyOffsets.shrink_to_fit();
        m_serverRows = int(m_keyOffsets.size());
    } else {
        QSqlQuery q(m_connection.database());
        q.setForwardOnly(true);
        bool ok = q.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) q").arg(m_positionalSql));
        for (int i = 0; ok && i < m_boundValues.size(); ++i)
            q.bindValue(i, m_boundValues.at(i));
        if (!ok || !q.exec() || !q.next()) {
            self->m_lastError = q.lastError();
            qWarning("%s: %s", qPrintable(m_name), qPrintable(m_lastError.text()));
            return false;
        }
        m_serverRows = q.value(0).toInt();
        q.finish();
    }
    m_countKnown = true;
    // rowsCounted tells views the final total, unless notify is off or controls are disabled.
    if (notify && !controlsDisabled())
        emit self->rowsCounted(rowTotal());
    return true;
}

// Starts a paged read: every row store is reset, key ordering is decided, the first page plus one
// row is read, and the first page's keys are recorded. The dataset counts as paged only once the
// first page was read, so a failure before that leaves it unpaged and empty.
bool TDataSet::execPaged()
{
    m_rows.clear();
    m_appended.clear();
    dropPages();
    m_keyBlob.clear();
    m_keyOffsets.clear();
    m_countKnown = true;
    m_paged = false;
    QSqlQuery q(m_connection.database());
    q.setForwardOnly(true);
    // Each statement binds all of m_boundValues again; every wrapper keeps the original statement
    // as subquery q, so its placeholders stay first and in order.
    const auto run = [&](const QString& sql) {
        bool ok = q.prepare(sql);
        for (int i = 0; ok && i < m_boundValues.size(); ++i)
            q.bindValue(i, m_boundValues.at(i));
        ok = ok && q.exec();
        if (!ok)
            m_lastError = q.lastError();
        return ok;
    };
    // The fields are bound from the column record as readRows does, with columns unknown to the
    // schema typed by the driver.
    const auto takeColumns = [&] {
        const QSqlRecord rec = q.record();
        QStringList names;
        QStringList tables;
        for (int i = 0; i < rec.count(); ++i) {
            names << rec.field(i).name();
            tables << rec.field(i).tableName();
        }
        bindFields(names, tables);
        for (int i = 0; i < int(m_fields.size()); ++i) {
            if (!m_fields[size_t(i)]->m_fromSchema)
                m_fields[size_t(i)]->m_type = typeFromMeta(rec.field(i).metaType().id());
        }
    };
    m_orderByKey = orderableByKey(m_sql, m_table);
    // A sort names fields, whose types decide its terms: they come first from a read of no row.
    QString order;
    if (m_sort.isEmpty()) {
        QString none;
        order = pagedOrderBy(&none);
    } else {
        // LIMIT 0 reads the columns only, so the sort's fields can be checked and typed before the
        // page's statement is built.
        if (!run(QStringLiteral("SELECT * FROM (%1) q LIMIT 0").arg(m_positionalSql)))
            return false;
        takeColumns();
        q.finish();
        QString error;
        order = pagedOrderBy(&error);
        if (!error.isEmpty())
            return false;
    }
    // The first page, and one row more to tell whether others follow.
    if (!run(QStringLiteral("SELECT * FROM (%1) q%2 LIMIT %3").arg(m_positionalSql, order).arg(m_pageSize + 1)))
        return false;
    takeColumns();
    std::vector<Row> rows;
    while (int(rows.size()) <= m_pageSize && q.next())
        rows.push_back(rowOf(q));
    if (q.lastError().isValid()) {
        m_lastError = q.lastError();
        return false;
    }
    q.finish();
    // With a key, the rows are listed by their keys in order (the true count, the server's sort
    // over every row) and a page is read by its keys; without one, by position.
    m_keyed = !m_keyFields.isEmpty()
              && std::all_of(m_keyFields.begin(), m_keyFields.end(), [&](const QString& k) {
                     const TField* f = findField(k);
                     return f && f->isAttached();
                 });
    m_paged = true;
    // Example: a page size of 100 asks for 101 rows; 101 returned means more follow and the count
    // is unknown, while 100 or fewer are the whole result.
    m_countKnown = int(rows.size()) <= m_pageSize;
    if (!m_countKnown)
        rows.pop_back();
    m_serverRows = int(rows.size());
    // A key field missing from the result makes the read positional, by LIMIT and OFFSET. Only the
    // first page's keys are listed now; the rest come from completeRows once a later row is asked
    // for.
    if (m_keyed) {
        QVariantList key;
        for (const Row& row : rows) {
            key.clear();
            for (const QString& k : m_keyFields)
                key << row.at(findField(k)->index());
            m_keyOffsets.push_back(quint32(m_keyBlob.size()));
            m_keyBlob += encodeKey(key).toUtf8();
        }
    }
    if (!rows.empty()) {
        m_pages[0] = std::move(rows);
        m_pageUse.push_back(0);
    }
    return true;
}

// A keyed read asks for exactly the keys at that page's positions with IN (…) and places each
// returned row at its key's slot; an unkeyed read uses LIMIT and OFFSET in the paged order. A
// failed page is still stored, with empty rows where nothing came back.
bool TDataSet::loadPage(int page) const
{
    auto* self = const_cast<TDataSet*>(this);
    // Past the first page the rows must be listed; if the server refuses, the page stays empty.
    const bool listed = page == 0 || completeRows();
    const int first = page * m_pageSize;
    // Example: a page size of 100 and 250 server rows make page 2 rows 200 to 249, a count of 50;
    // a page past the end has a count of 0 and runs no statement.
    const int count = listed ? std::min(m_pageSize, m_serverRows - first) : 0;
    QString sql;
    // Key values are appended after the statement's own values, matching the IN list's
    // placeholders at the end of the text.
    QVariantList values = m_boundValues;
    if (m_keyed) {
        QStringList cols;
        for (const QString& k : m_keyFields)
            cols << QStringLiteral("q.") + findField(k)->name();
        // A compound key is compared as a row value: (q.A,q.B) IN ((?,?),(?,?)).
        const QString one = m_keyFields.size() == 1
                                ? QStringLiteral("?")
                                : QStringLiteral("(") + QStringList(m_keyFields.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(")");
        QStringList all;
        for (int r = first; r < first + count; ++r) {
            // Each key part is read back from its encoded text and normalized to its field's type
            // before binding.
            const QStringList parts = keyAt(r).split(QChar(0x1f));
            for (int i = 0; i < m_keyFields.size(); ++i)
                values << toDb(*findField(m_keyFields.at(i)), findField(m_keyFields.at(i))->normalized(parts.value(i)));
            all << one;
        }
        const QString lhs = m_keyFields.size() == 1 ? cols.first() : QStringLiteral("(") + cols.join(QLatin1Char(',')) + QStringLiteral(")");
        sql = QStringLiteral("SELECT * FROM (%1) q WHERE %2 IN (%3)").arg(m_positionalSql, lhs, all.join(QLatin1Char(',')));
    } else {
        QString error;
        sql = QStringLiteral("SELECT * FROM (%1) q%2 LIMIT %3 OFFSET %4")
                  .arg(m_positionalSql, pagedOrderBy(&error))
                  .arg(m_pageSize)
                  .arg(qlonglong(first));
    }
    QSqlQuery q(m_connection.database());
    q.setForwardOnly(true);
    bool ok = count <= 0 || q.prepare(sql);
    for (int i = 0; ok && count > 0 && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    ok = ok && (count <= 0 || q.exec());
    std::vector<Row> rows;
    if (ok && count > 0) {
        const int n = int(m_fields.size());
        std::map<QString, size_t> slot;
        if (m_keyed) {
            rows.assign(size_t(count), Row(n));
            for (int r = 0; r < count; ++r)
                slot[keyAt(first + r)] = size_t(r);
        } else {
            rows.reserve(size_t(m_pageSize));
        }
        while (q.next()) {
            Row row = rowOf(q);
            if (!m_keyed) {
                rows.push_back(std::move(row));
                continue;
            }
            QVariantList key;
            for (const QString& k : m_keyFields)
                key << row.at(findField(k)->index());
            // A row the server no longer returns stays empty.
            const auto it = slot.find(encodeKey(key));
            if (it != slot.end())
                rows[it->second] = std::move(row);
        }
        ok = !q.lastError().isValid();
    }
    if (!ok) {
        self->m_lastError = q.lastError();
        qWarning("%s: %s", qPrintable(m_name), qPrintable(q.lastError().text()));
    }
    q.finish();
    // The least recently used pages, at the front of m_pageUse, are evicted until a slot is free
    // for the new page.
    while (int(m_pageUse.size()) >= m_pagesKept) {
        // Keep the current row's page: it is being looked at or edited.
        const int currentPage = m_current >= 0 && m_current < m_serverRows ? m_current / m_pageSize : -1;
        auto victim = std::find_if(m_pageUse.begin(), m_pageUse.end(), [&](int p) { return p != currentPage; });
        if (victim == m_pageUse.end())
            break;
        m_pages.erase(*victim);
        m_pageUse.erase(victim);
    }
    m_pages[page] = std::move(rows);
    m_pageUse.push_back(page);
    return ok;
}
