/*
 * Copies a branch inquiry (SubInquireM with its SubInqDetail lines) into a head-office inquiry
 * (InquireM with InqDetail lines), and writes the head office's answer back onto the branch lines.
 * NetInquire first locks the branch row. It then refreshes the lowest-numbered uncompleted copy
 * through refreshCopy, or numbers a new copy and fills it with addMissingLines. NetBackInq matches
 * the copy's lines to the branch lines through SDNo = PDNo, copies the answer columns across and
 * can add each line's book to Book. Every statement runs through run or detail::execPrepared on
 * the caller's transaction, and the first failing step leaves its error in the result and stops
 * the call.
 */
#include "data/procedures/NetInquiry.h"

#include "data/BookIdentifier.h"
#include "data/BookRules.h"
#include "data/Privileges.h"
#include "data/procedures/AutoPNo.h"

namespace Procedures {

namespace {

/// The branch's columns of an inquiry line, which the head office shows but does not change.
const QStringList BranchLineColumns = {
    QStringLiteral("BookName"), QStringLiteral("Author"),  QStringLiteral("ISBN"),
    QStringLiteral("BPublisher"), QStringLiteral("BarCode"), QStringLiteral("Qty")};
/// The head office's answer on a line, which goes back to the branch.
const QStringList AnswerColumns = {QStringLiteral("BookNo"), QStringLiteral("NTPrice"),
                                   QStringLiteral("FPrice"), QStringLiteral("FCharge"),
                                   QStringLiteral("ORI_CR")};

// Always returns false, so a refusal can end a boolean chain as well as stand alone.
bool refuse(Status& status, const QString& text)
{
    status.error = DbError::refused(text);
    return false;
}

/// Runs a statement kept prepared and finishes it; false with status filled on failure.
bool run(Connection& con, const QString& sql, const QVariantList& values, Status& status,
         int* affected = nullptr)
{
    // A null query means the failure is already recorded in status.
    QSqlQuery* q = detail::execPrepared(con, sql, values, status);
    if (!q)
        return false;
    // The affected count is read before finish(), which Procedure.h requires before the procedure
    // returns.
    if (affected)
        *affected = q->numRowsAffected();
    q->finish();
    return true;
}

/// "a = (select a from <from> where <match>), b = ..." for the columns, one subquery each.
QString copiedColumns(const QStringList& columns, const QString& from, const QString& match)
{
    // For columns {CustNo, EDate}, from SubInquireM and match "s.SArea = ? AND s.PNo = ?", this
    // builds "CustNo = (SELECT s.CustNo FROM SubInquireM s WHERE s.SArea = ? AND s.PNo = ?), EDate
    // = (...)". Every subquery repeats the match's placeholders, so the caller binds the match
    // values once per column.
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("%1 = (SELECT s.%1 FROM %2 s WHERE %3)").arg(c, from, match);
    return parts.join(QStringLiteral(", "));
}

/// Adds the branch lines the head-office copy does not hold yet, in the branch's order.
bool addMissingLines(Connection& con, const QString& sArea, int pno, int headPNo, Status& status)
{
    // The same list names the columns on both sides of the INSERT ... SELECT, so each name must
    // exist in both InqDetail and SubInqDetail.
    const QString columns = (QStringList{QStringLiteral("BookNo"), QStringLiteral("ORI_CR"),
                                         QStringLiteral("NTPrice"), QStringLiteral("FPrice"),
                                         QStringLiteral("FCharge")}
                             + BranchLineColumns)
                                .join(QStringLiteral(", "));
    // Each new line takes SDNo = the branch line's PDNo, which later refreshes and NetBackInq
    // match on. The inner select drops NULL SDNo values because a NULL in a NOT IN list makes
    // every comparison unknown, and then no line would be inserted. Bind order: headPNo, sArea,
    // pno, headPNo.
    return run(con,
               QStringLiteral("INSERT INTO InqDetail (PNo, SDNo, %1) "
                              "SELECT ?, PDNo, %1 FROM SubInqDetail WHERE SArea = ? AND PNo = ? "
                              "AND PDNo NOT IN (SELECT SDNo FROM InqDetail WHERE PNo = ? "
                              "AND SDNo IS NOT NULL) ORDER BY PDNo")
                   .arg(columns),
               {headPNo, sArea, pno, headPNo}, status);
}

/// Brings the uncompleted copy headPNo up to date with the branch inquiry (sArea, pno).
bool refreshCopy(Connection& con, const QString& sArea, int pno, int headPNo, Status& status)
{
    // The branch key is bound three times, once for each copied header column's subquery, and
    // headPNo is bound last for the outer WHERE.
    const QVariantList branch = {sArea, pno};
    // The four steps are chained with &&, so the first failure skips the rest and leaves its error
    // in status.
    return run(con,
               QStringLiteral("UPDATE InquireM SET %1 WHERE PNo = ?")
                   .arg(copiedColumns({QStringLiteral("CustNo"), QStringLiteral("EDate"),
                                       QStringLiteral("RemarkS")},
                                      QStringLiteral("SubInquireM"),
                                      QStringLiteral("s.SArea = ? AND s.PNo = ?"))),
               branch + branch + branch + QVariantList{headPNo}, status) &&
           // Lines the branch deleted go; the head office's own lines (no SDNo) stay.
           run(con,
               QStringLiteral("DELETE FROM InqDetail WHERE PNo = ? AND SDNo IS NOT NULL AND SDNo "
                              "NOT IN (SELECT PDNo FROM SubInqDetail WHERE SArea = ? AND PNo = ?)"),
               {headPNo, sArea, pno}, status) &&
           run(con,
               QStringLiteral("UPDATE InqDetail SET %1 WHERE PNo = ? AND SDNo IS NOT NULL")
                   .arg(copiedColumns(BranchLineColumns, QStringLiteral("SubInqDetail"),
                                      QStringLiteral("s.PDNo = InqDetail.SDNo"))),
               {headPNo}, status) &&
           addMissingLines(con, sArea, pno, headPNo, status);
}

} // namespace

NetInquireResult NetInquire(Connection& con, const QString& sArea, int pno)
{
    NetInquireResult result;
    // The check ignores surrounding blanks and letter case, so " ho " is refused as well as "HO"
    // when those spell the head-office code.
    if (sArea.trimmed().compare(Privileges::HeadOffice, Qt::CaseInsensitive) == 0) {
        refuse(result, QStringLiteral("NetInquire: the head office sends no inquiry to itself"));
        return result;
    }
    if (!detail::requireTransaction(con, "NetInquire", result))
        return result;
    // Touching the branch row first makes a second send of the same inquiry wait for this one,
    // so it finds the copy made here instead of making another.
    int found = 0;
    // The no-op update also counts the branch row. Any count other than exactly 1 is treated as an
    // unknown inquiry.
    if (!run(con, QStringLiteral("UPDATE SubInquireM SET OpStat = OpStat WHERE SArea = ? AND PNo = ?"),
             {sArea, pno}, result, &found))
        return result;
    if (found != 1) {
        refuse(result, QStringLiteral("NetInquire: no inquiry %1/%2").arg(sArea).arg(pno));
        return result;
    }

    // Only an uncompleted copy of this branch inquiry qualifies. If several exist, ORDER BY PNo
    // makes the lowest number the one that is refreshed.
    QSqlQuery* q = detail::execPrepared(
        con,
        QStringLiteral("SELECT PNo FROM InquireM WHERE SArea = ? AND SNo = ? AND EComplete = 0 "
                       "ORDER BY PNo"),
        {sArea, pno}, result);
    if (!q)
        return result;
    // A copy number of 0 takes the path that makes a new copy.
    const int copy = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    if (copy != 0) {
        // result.pno stays 0 when the refresh fails, so callers see a number only on success.
        if (refreshCopy(con, sArea, pno, copy, result))
            result.pno = copy;
        return result;
    }

    // The new number comes from the head office's own sequence, not the branch's.
    const AutoPNoResult number = AutoPNo(con, Privileges::HeadOffice, 11);
    if (!number) {
        result.error = number.error;
        return result;
    }
    // The header keeps the branch's SArea, takes the new number as PNo and the branch's PNo as
    // SNo, and starts uncompleted. The number is reported only if the lines were added too.
    if (run(con,
            QStringLiteral("INSERT INTO InquireM (SArea, PNo, SNo, CustNo, EDate, RemarkS, "
                           "EComplete) SELECT SArea, ?, PNo, CustNo, EDate, RemarkS, 0 "
                           "FROM SubInquireM WHERE SArea = ? AND PNo = ?"),
            {number.pno, sArea, pno}, result) &&
        addMissingLines(con, sArea, pno, number.pno, result))
        result.pno = number.pno;
    return result;
}

Status NetBackInq(Connection& con, int pno, const QString& custNo, int sNo,
                  const QString& remarkM, bool addBooks)
{
    Q_UNUSED(custNo); // the branch inquiry is found by the copy's branch and number
    Status result;
    if (!detail::requireTransaction(con, "NetBackInq", result))
        return result;
    // The copy's SArea and SNo locate the branch inquiry it was made from.
    QSqlQuery* q = detail::execPrepared(
        con, QStringLiteral("SELECT SArea, SNo FROM InquireM WHERE PNo = ?"), {pno}, result);
    if (!q)
        return result;
    const bool known = q->next();
    const QString sArea = known ? q->value(0).toString() : QString();
    const QVariant heldSNo = known ? q->value(1) : QVariant();
    q->finish();
    if (!known) {
        refuse(result, QStringLiteral("NetBackInq: no inquiry %1").arg(pno));
        return result;
    }
    // A copy whose SNo is NULL, or holds a different branch number, is refused before anything is
    // written.
    if (heldSNo.isNull() || heldSNo.toInt() != sNo) {
        refuse(result, QStringLiteral("NetBackInq: inquiry %1 holds no branch inquiry %2")
                           .arg(pno)
                           .arg(sNo));
        return result;
    }

    int answered = 0;
    // An empty remarkM is stored as NULL. The affected count must be exactly 1, as in NetInquire.
    if (!run(con,
             QStringLiteral("UPDATE SubInquireM SET RemarkM = ?, OpStat = ? WHERE SArea = ? AND "
                            "PNo = ?"),
             {remarkM.isEmpty() ? QVariant() : QVariant(remarkM), QStringLiteral("確認"), sArea,
              sNo},
             result, &answered))
        return result;
    if (answered != 1) {
        refuse(result, QStringLiteral("NetBackInq: no inquiry %1/%2").arg(sArea).arg(sNo));
        return result;
    }
    // Each answer column's subquery binds its own s.PNo placeholder, so pno is repeated once per
    // column; sArea, sNo and pno then fill the outer WHERE. With five answer columns that makes 5
    // + 3 = 8 values.
    QVariantList lineValues;
    for (qsizetype i = 0; i < AnswerColumns.size(); ++i)
        lineValues << pno;
    lineValues << sArea << sNo << pno;
    // Only branch lines whose PDNo appears as an SDNo of the copy are updated; the other branch
    // lines keep their values.
    if (!run(con,
             QStringLiteral("UPDATE SubInqDetail SET %1 WHERE SArea = ? AND PNo = ? AND PDNo IN "
                            "(SELECT SDNo FROM InqDetail WHERE PNo = ?)")
                 .arg(copiedColumns(AnswerColumns, QStringLiteral("InqDetail"),
                                    QStringLiteral("s.PNo = ? AND s.SDNo = SubInqDetail.PDNo"))),
             lineValues, result))
        return result;
    // Without addBooks the call ends here, after the answer has been written.
    if (!addBooks)
        return result;

    // The lines are read in PDNo order, and readAll names the nine columns in select order,
    // because the loop looks values up by name.
    q = detail::execPrepared(
        con,
        QStringLiteral("SELECT BookNo, BookName, Author, ISBN, BarCode, BPublisher, NTPrice, "
                       "FPrice, ORI_CR FROM InqDetail WHERE PNo = ? ORDER BY PDNo"),
        {pno}, result);
    if (!q)
        return result;
    const ResultSet books = detail::readAll(
        *q, {QStringLiteral("BookNo"), QStringLiteral("BookName"), QStringLiteral("Author"),
             QStringLiteral("ISBN"), QStringLiteral("BarCode"), QStringLiteral("BPublisher"),
             QStringLiteral("NTPrice"), QStringLiteral("FPrice"), QStringLiteral("ORI_CR")});
    // The first failing line returns at once. Books inserted for earlier lines stay in the
    // caller's transaction until the caller rolls back.
    for (int row = 0; row < books.size(); ++row) {
        const QString bookNo = books.value(row, QStringLiteral("BookNo")).toString().trimmed();
        if (bookNo.isEmpty()) {
            refuse(result, QStringLiteral("NetBackInq: a line of inquiry %1 has no book number")
                               .arg(pno));
            return result;
        }
        // A book number already in Book refuses the whole call rather than overwriting the
        // catalogue row.
        q = detail::execPrepared(con, QStringLiteral("SELECT 1 FROM Book WHERE BookNo = ?"),
                                 {bookNo}, result);
        if (!q)
            return result;
        const bool exists = q->next();
        q->finish();
        if (exists) {
            refuse(result, QStringLiteral("NetBackInq: book %1 exists already").arg(bookNo));
            return result;
        }

        // columns and values are parallel lists. set replaces the value of a column already listed
        // and otherwise appends a new pair, so the line's data overrides the starting values. For
        // example, a starting NTPrice of 0 followed by a line price of 120 leaves one NTPrice
        // entry holding 120.
        QStringList columns{QStringLiteral("BookNo")};
        QVariantList values{bookNo};
        const auto set = [&](const QString& column, const QVariant& value) {
            const qsizetype at = columns.indexOf(column);
            if (at >= 0) {
                values[at] = value;
            } else {
                columns << column;
                values << value;
            }
        };
        // Boolean starting values are bound as 1 or 0 rather than as bools.
        for (const auto& [column, value] : BookRules::StartingValues())
            set(column, value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0)
                                                           : value);
        // A NULL line value leaves the starting value (or no column) in place; other values are
        // bound as text.
        for (const char* text : {"BookName", "Author", "ISBN", "BarCode", "BPublisher"}) {
            const QVariant v = books.value(row, QLatin1String(text));
            if (!v.isNull())
                set(QLatin1String(text), v.toString());
        }
        // A scan finds the new book by its identifiers in any form.
        set(BookIdentifier::IsbnKeyColumn,
            BookIdentifier::keyValue(books.value(row, QStringLiteral("ISBN"))));
        set(BookIdentifier::BarCodeKeyColumn,
            BookIdentifier::keyValue(books.value(row, QStringLiteral("BarCode"))));
        // Prices are bound as doubles and, like the text columns, only when the line holds one.
        for (const char* price : {"NTPrice", "FPrice"}) {
            const QVariant v = books.value(row, QLatin1String(price));
            if (!v.isNull())
                set(QLatin1String(price), v.toDouble());
        }
        // A blank currency keeps the starting value.
        const QString currency = books.value(row, QStringLiteral("ORI_CR")).toString().trimmed();
        if (!currency.isEmpty())
            set(QStringLiteral("ORI_CR"), currency);
        // One placeholder per collected column, in the same order as values.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Stock columns keep their default, 0.
        if (!run(con,
                 QStringLiteral("INSERT INTO Book (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values, result))
            return result;
    }
    return result;
}

} // namespace Procedures
