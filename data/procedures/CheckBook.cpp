#include "data/procedures/CheckBook.h"

#include "data/BookIdentifier.h"
#include "data/Schema.h"

namespace Procedures {

RowsResult CheckBook(Connection& con, const QString& sArea, const QString& op, const QString& cs)
{
    RowsResult result;
    QString column;
    if (op.compare(QLatin1String("BookNo"), Qt::CaseInsensitive) == 0)
        column = QStringLiteral("BookNo");
    else if (op.compare(QLatin1String("BarCode"), Qt::CaseInsensitive) == 0)
        column = QStringLiteral("BarCode");
    if (column.isEmpty()) {
        result.error = DbError::refused(
            QStringLiteral("CheckBook: unknown @Op \"%1\" (BookNo or BarCode)").arg(op));
        return result;
    }
    if (!Schema::isValidBranchCode(sArea)) {
        result.error =
            DbError::refused(QStringLiteral("CheckBook: invalid branch \"%1\"").arg(sArea));
        return result;
    }
    static const QStringList columns = {
        QStringLiteral("BookNo"),     QStringLiteral("BookName"), QStringLiteral("Author"),
        QStringLiteral("BPublisher"), QStringLiteral("BarCode"),  QStringLiteral("NTPrice"),
        QStringLiteral("FPrice"),     QStringLiteral("ORI_CR"),   QStringLiteral("KDiscount"),
        QStringLiteral("Stocks"),     QStringLiteral("SafeStock")};
    const QString select =
        QStringLiteral("SELECT BookNo, BookName, Author, BPublisher, BarCode, NTPrice, FPrice, "
                       "ORI_CR, KDiscount, Stock%1 AS Stocks, SStock%1 AS SafeStock FROM Book ")
            .arg(sArea);
    // Looked up for every line typed: the statements stay prepared on the connection.
    QSqlQuery* q = detail::execPrepared(
        con, select + QStringLiteral("WHERE %1 = ? ORDER BY BookNo").arg(column), {cs}, result);
    if (!q)
        return result;
    result.rows = detail::readAll(*q, columns);
    if (!result.rows.isEmpty() || column != QLatin1String("BarCode"))
        return result;

    // Not the stored text: a scan of the same number in another form (an ISBN-10, hyphens, an
    // add-on) finds the book by the keys of its bar code and ISBN.
    const QString key = BookIdentifier::key(cs);
    if (key.isEmpty())
        return result;
    q = detail::execPrepared(
        con,
        select + QStringLiteral("WHERE %1 = ? OR %2 = ? ORDER BY BookNo")
                     .arg(BookIdentifier::BarCodeKeyColumn, BookIdentifier::IsbnKeyColumn),
        {key, key}, result);
    if (!q)
        return result;
    result.rows = detail::readAll(*q, columns);
    return result;
}

} // namespace Procedures
