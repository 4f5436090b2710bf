/*
 * Chooses between the head office's InquireM tables and a branch's SubInquireM tables by the login
 * area, and runs the inquiry window's list, search and transmit steps on the header dataset for
 * that mode. ShowOpen and Search set the header's query, and a branch's query is always bound to
 * its own area; ShowOpen also opens it. Transmit works on the current header row. It runs the
 * network procedure, marks the header and writes the change log in one transaction. It then
 * re-reads that row from the database whether or not the transaction held, and shows the outcome.
 */
#include "data/Inquiries.h"

#include "data/Privileges.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "data/procedures/NetInquiry.h"

namespace Inquiries {

namespace {

const QString SendAgain = QStringLiteral("此資料已完成（轉出）過，是否要再轉出？");
const QString IntoCatalogue = QStringLiteral("資料是否要轉入書籍檔？");
const QString SendFailed = QStringLiteral("無法傳出此詢價單，請檢查網路");
const QString AnswerFailed = QStringLiteral("無法新增書籍檔或傳回此單");
const QString Sent = QStringLiteral("詢價單已傳送完成");
const QString Update = QStringLiteral("更新");
const QString Transfer = QStringLiteral("轉檔");

// Reads a field of the current record as text, with the name given in Latin-1.
QString text(TDataSet& ds, const char* field)
{
    return ds.fieldByName(QLatin1String(field)).asString();
}

} // namespace

bool AtHeadOffice(const TMainDM& dm)
{
    return dm.LoginArea() == Privileges::HeadOffice;
}

TDataSet& HeaderOf(TMainDM& dm)
{
    // The same login test picks both the header and the line datasets, so the two always belong to
    // one mode.
    return AtHeadOffice(dm) ? dm.InquireMDS : dm.SubInqMDS;
}

TDataSet& LinesOf(TMainDM& dm)
{
    return AtHeadOffice(dm) ? dm.InquireDDS : dm.SubInqDDS;
}

bool ShowOpen(TMainDM& dm, TDataSet& header)
{
    if (AtHeadOffice(dm)) {
        // The head office lists every branch's uncompleted copies, with no area filter.
        header.setSql(QStringLiteral("Select * from InquireM where EComplete=0 order by PNo"));
    } else {
        header.setSql(QStringLiteral(
            "Select * from SubInquireM where (SArea=:area) and (EComplete=0) order by PNo"));
        // The area is bound as a parameter rather than spliced into the SQL.
        header.setParam(QStringLiteral("area"), dm.LoginArea());
    }
    // The open result is passed back unchanged, so it is false when the query fails.
    return header.open();
}

bool Search(TMainDM& dm, TDataSet& header, const Fields& f)
{
    const bool headOffice = AtHeadOffice(dm);
    const QString table = headOffice ? QStringLiteral("InquireM") : QStringLiteral("SubInquireM");
    SearchCondition c(dm.MainADOCon.backend(), table);
    c.addText(QStringLiteral("CustNo"), f.custNo);
    c.addText(QStringLiteral("PNo"), f.number);
    c.addDays(QStringLiteral("EDate"), f.from, f.to);
    if (f.uncompleted)
        c.add(QStringLiteral("EComplete=0"));
    // When no field is filled, the header's query is left as it was and false reports that nothing
    // was set.
    if (c.isEmpty())
        return false;
    // The head office answers every branch: its search is not limited to one.
    if (headOffice) {
        c.applyTo(header, QStringLiteral("Select * from InquireM where "),
                  QStringLiteral(" order by PNo"));
    } else {
        // A branch's search always stays inside its own area: the built condition follows the
        // fixed SArea test and is joined to it by "and".
        c.applyTo(header, QStringLiteral("Select * from SubInquireM where (SArea=:area) and "),
                  QStringLiteral(" order by PNo"));
        header.setParam(QStringLiteral("area"), dm.LoginArea());
    }
    // Nothing here opens the header; the query is only set.
    return true;
}

bool Transmit(TMainDM& dm, TDataSet& header)
{
    // Refuses when there is no saved current row: a closed dataset, one still being edited, no
    // current record, or a row without a PNo.
    if (!header.isActive() || header.isEditing() || header.recNo() < 0 ||
        header.fieldByName(QStringLiteral("PNo")).isNull())
        return false;
    const bool completed = header.fieldByName(QStringLiteral("EComplete")).asBoolean();
    // A completed inquiry goes out again only if the user confirms SendAgain; declining returns
    // false with no further message.
    if (completed && !TDialogs::confirm(SendAgain))
        return false;

    const bool headOffice = AtHeadOffice(dm);
    // The catalogue question is asked only at the head office, and before the transaction begins,
    // so the transaction is not held open while the user answers.
    const bool addBooks = headOffice && TDialogs::confirm(IntoCatalogue);
    Connection& con = dm.MainADOCon;
    const QString sArea = text(header, "SArea");
    const int pno = int(header.fieldByName(QStringLiteral("PNo")).asInteger());
    // The log names the inquiry as area/number: SArea "A1" and PNo 42 give "A1/42", and the action
    // is appended to that.
    const QString name = sArea + QLatin1Char('/') + QString::number(pno);
    const QString action = headOffice ? QStringLiteral("/網路傳回") : QStringLiteral("/網路傳出");
    bool ok = false;
    {
        // Each step after begin runs only while ok holds, so the first failure skips the remaining
        // steps and the commit; the block ends the guard's life before the row is re-read.
        TransactionGuard tx(con);
        ok = tx.begin();
        if (ok && headOffice)
            ok = Procedures::NetBackInq(con, pno, text(header, "CustNo"),
                                        int(header.fieldByName(QStringLiteral("SNo")).asInteger()),
                                        text(header, "RemarkM").trimmed(), addBooks)
                     .ok();
        else if (ok)
            ok = Procedures::NetInquire(con, sArea, pno).ok();
        // Only an inquiry that is not yet completed gets its header changed: EComplete at the head
        // office, OpStat at a branch. A resend of a completed one writes only a Transfer log row.
        if (ok && !completed) {
            // Written only over the state the window read: completed meanwhile by another user,
            // the whole transmission is refused, as the header's own save would be.
            QSqlQuery* q =
                headOffice
                    ? con.execPrepared(QStringLiteral("UPDATE InquireM SET EComplete = 1 WHERE "
                                                      "PNo = ? AND EComplete = 0"),
                                       {pno})
                    : con.execPrepared(QStringLiteral("UPDATE SubInquireM SET OpStat = ? WHERE "
                                                      "SArea = ? AND PNo = ? AND EComplete = 0"),
                                       {QStringLiteral("傳出"), sArea, pno});
            // Exactly one row must change. Zero rows means the inquiry was completed elsewhere
            // after it was read, and the resulting false keeps the commit from running.
            ok = q && q->numRowsAffected() == 1;
            if (q)
                q->finish();
            ok = ok && dm.WriteLog(dm.LogItemOf(header), Update, name + action);
        } else if (ok) {
            ok = dm.WriteLog(dm.LogItemOf(header), Transfer,
                             name + action + QStringLiteral("(完成後再傳出)"));
        }
        ok = ok && tx.commit();
    }
    // Re-read after the guard is gone, on success and failure alike, so the row shows what the
    // database holds: the new EComplete or OpStat after a commit, the old values otherwise.
    header.refreshRecord(headOffice ? QStringLiteral("SELECT * FROM InquireM WHERE PNo = ?")
                                    : QStringLiteral("SELECT * FROM SubInquireM WHERE SArea = ? "
                                                     "AND PNo = ?"),
                         headOffice ? QVariantList{pno} : QVariantList{sArea, pno});
    if (!ok) {
        // The failure text depends on the mode: AnswerFailed at the head office, SendFailed at a
        // branch.
        TDialogs::error(headOffice ? AnswerFailed : SendFailed);
        return false;
    }
    TDialogs::information(Sent);
    return true;
}

} // namespace Inquiries
