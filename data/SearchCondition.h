#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "data/DbConfig.h"

class TDataSet;
struct ColumnDef;

/**
 * @brief The conditions of a search form, joined with " and ", every typed text bound.
 *
 * A typed text follows the wildcard rule of the search forms: a leading or trailing "*" makes a
 * pattern, any other "*" and every "%" or "_" the user typed match themselves; without a star the
 * text must match whole. Both ignore letter case on either backend. A pure prefix ("AB*") is
 * looked up as a range of the column's search key, so the caseless index of the column serves it.
 * A number column is compared by its text form for a pattern and as a number for a whole text; a
 * text that no number can match ("12 or 1=1", "ab") finds nothing and never reaches the statement.
 * A column may be qualified by its table or by an alias of the statement ("m.SOrdNo").
 *
 * @code
 * SearchCondition c(con.backend(), "Customer");
 * c.addText("CustNo", ui.custNo->text());
 * c.addText("CustName", ui.custName->text());
 * if (c.isEmpty()) { TDialogs::warning("請輸入查詢條件"); return; }
 * c.applyTo(dm.CustomerDS, "Select * from Customer where ");
 * @endcode
 */
class SearchCondition
{
public:
    /// `table` is where unqualified columns are looked up, to tell number columns apart; it may
    /// be empty.
    explicit SearchCondition(Backend backend, const QString& table = {});
    /// The same for a statement with aliases: `aliases` maps each alias to its table
    /// ({"m", "OrderM"}); a column qualified by a table's own name needs no entry.
    SearchCondition(Backend backend, const QString& table, const QMap<QString, QString>& aliases);

    /// Adds the condition of one typed text; false (and nothing added) when it is blank.
    bool addText(const QString& column, const QString& typed);
    /// The condition of one typed text without adding it, its values bound here: for a fragment of
    /// the caller's own (a subquery) passed to add(). Empty when the text is blank.
    QString textCondition(const QString& column, const QString& typed);
    /// Whole days of a date or time column: one date alone is that day, both are the days from
    /// the first to the last. False (and nothing added) when neither is valid.
    bool addDays(const QString& column, const QDate& from, const QDate& to);
    /// A fragment of the caller's own, with :name placeholders not of the form :wN, and their values.
    void add(const QString& fragment, const QVariantMap& values = {});

    bool isEmpty() const { return m_parts.isEmpty(); }
    QString where() const { return m_parts.join(QStringLiteral(" and ")); }
    QVariantMap values() const { return m_values; }

    /// Sets the dataset's SQL to prefix + where() + suffix and binds the values; the dataset is
    /// left closed for the caller to open.
    void applyTo(TDataSet& dataSet, const QString& prefix, const QString& suffix = {}) const;
    /// where() with its placeholders as "?", their values appended to @p values in the order they
    /// appear, for a statement that binds by position (one with values of its own before these).
    QString positional(QVariantList* values) const;

    /// A leading and a trailing "*" become "%"; true when either did. The rest of the text is then
    /// escaped for LIKE (`%`, `_`, `\` typed by the user match themselves): compare with
    /// "like ?" + LikeEscape, binding the text.
    static bool WildToLike(QString& text);
    /// The typed text as a LIKE pattern (compare with LikeEscape): the stars WildToLike converts
    /// are wild, everything else matches itself.
    static QString LikePattern(const QString& typed);
    static const QString LikeEscape;

private:
    QString bind(const QVariant& value);
    const ColumnDef* columnDef(const QString& column) const;
    QString numberCondition(const QString& column, const ColumnDef& def, const QString& text);

    Backend m_backend;
    QString m_table;
    QMap<QString, QString> m_aliases; ///< keys in lower case
    QStringList m_parts;
    QVariantMap m_values;
};
