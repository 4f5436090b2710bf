#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TDataSet;
struct DocKindDef;

/**
 * @brief The search bar of the document windows: the documents of one kind and branch that meet
 * every filled field, each header once.
 *
 * Every typed text is bound. The number, the book and the extra columns follow the wildcard rule
 * of SearchCondition (12* starts with 12, *12* holds 12, 12 is number 12; a number field holding
 * no number finds nothing); the party name is compared ignoring letter case. One date alone is
 * that day, both are the days from the first to the last.
 *
 * @code
 * DocumentSearch::Fields f;
 * f.number = ui.edit1->text();
 * f.extras = {{"SOrdNo", ui.edit4->text()}};
 * if (!DocumentSearch::Apply(dm.OrderDS, Schema::docKind(DocKindCode::Order), dm.LoginArea(), f)) {
 *     TDialogs::information("請輸入查詢條件");
 *     return;
 * }
 * dm.OrderDS.open();
 * @endcode
 */
namespace DocumentSearch {

/// A further header column of one window's search bar (the order's source purchase number).
struct Extra
{
    QString column;
    QString text;
};

struct Fields
{
    QString number;    ///< document number
    QString partyName; ///< the customer's or supplier's name
    QString bookNo;    ///< a book on any line
    QDate from, to;    ///< invalid when not filled
    bool uncompleted = false;
    QList<Extra> extras;
};

/**
 * Sets `header`'s SQL to the documents of `kind` in branch `area` that meet `f`, ordered by number,
 * with every value bound, and leaves it closed for the caller to open. False, and `header`
 * untouched, when no field holds a condition.
 */
bool Apply(TDataSet& header, const DocKindDef& kind, const QString& area, const Fields& f);

} // namespace DocumentSearch
