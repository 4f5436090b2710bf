#pragma once

#include <QList>
#include <QString>

/**
 * @brief The trading documents that make a partner's account, defined once.
 *
 * The reconciliation views (Schema) and the write-off conversions (ImpToWOff, ExpToWOff) read the
 * same documents with the same label, sign and amount, so that a write-off line's SPay is the
 * NTPrice the views show for its document. Expressions use `h` for the header and `d` for the
 * lines.
 */
struct SourceKind
{
    QString label;   ///< UKind of the views, SKind of write-off lines
    QString head;    ///< header table
    QString lines;   ///< line table
    QString partner; ///< the partner number: a header column (h.) or, for counter sales, the line's
    bool supplier = false;
    bool completedOnly = false; ///< counts once completed (its stock is posted)
    int sign = 1;               ///< returns count negative

    /// The partner is named per line (counter sales): a document is one source per partner.
    bool partnerOnLine() const;
    /// The document's NT total with its sign, as the document totals add it.
    QString ntAmount() const;
    /// Which of the headers count: the completed ones, or all.
    QString countedCondition() const;
};

namespace SourceKinds {

const SourceKind& receipts();
const SourceKind& purchaseReturns();
const SourceKind& purchases();
const SourceKind& shipments();
const SourceKind& salesReturns();
const SourceKind& counterSales();

/// What is owed to suppliers: receipts and purchase returns.
QList<SourceKind> payables();
/// What customers owe: shipments, sales returns and counter sales.
QList<SourceKind> receivables();

/// The walk-in customer of counter sales, in lower case (compared caseless): no account.
QString guest();

} // namespace SourceKinds
