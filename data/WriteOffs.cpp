/*
 * Drives the payables and receivables write-off lists and their conversion from one table of side
 * definitions. sideDef supplies each side's document kind and user words. ApplyOpen and Apply
 * rewrite a header dataset's SQL and parameters and leave it closed, so the caller opens it.
 * Convert checks the dates, runs the side's conversion procedure and its log record inside one
 * TransactionGuard, and then tells the user the outcome through TDialogs. PartyPattern turns the
 * typed party into the pattern Convert passes to the procedure.
 */
#include "data/WriteOffs.h"

#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "data/procedures/ToWOff.h"

namespace WriteOffs {

namespace {

// Log kind text passed to WriteLog with every conversion record.
const QString TransferKind = QStringLiteral("轉檔");
// Format of the period's dates in the log text: four-digit year, then two-digit month and day,
// slash-separated.
const QString DateFormat = QStringLiteral("yyyy/MM/dd");

} // namespace

// Both definitions are function-local statics, built once on the first call, so the returned
// reference stays valid for the program's life; any side other than Payables gets the receivables
// one.
const SideDef& sideDef(Side side)
{
    using K = DocKindCode;
    static const SideDef payables{Side::Payables, Schema::docKind(K::PayablesWriteOff),
                                  QStringLiteral("進貨"), QStringLiteral("供應商")};
    static const SideDef receivables{Side::Receivables, Schema::docKind(K::ReceivablesWriteOff),
                                     QStringLiteral("出貨"), QStringLiteral("客戶")};
    return side == Side::Payables ? payables : receivables;
}

// Only the payables write-off kind number maps to Payables; every other number, unrelated kinds
// included, falls to Receivables.
Side sideOfKind(int docKind)
{
    return docKind == kindNumber(DocKindCode::PayablesWriteOff) ? Side::Payables
                                                                : Side::Receivables;
}

// Clearing the parameters drops bindings a previous Apply left (it binds loginArea, not SArea), so
// old names never stay bound to the dataset.
void ApplyOpen(TDataSet& header, Side side, const QString& loginArea)
{
    header.close();
    header.clearParams();
    header.setSql(QStringLiteral("select * from %1 where EComplete=0 and SArea=:SArea order by PNo")
                      .arg(sideDef(side).kind.header));
    header.setParam(QStringLiteral("SArea"), loginArea);
}

bool Apply(TDataSet& header, Side side, const QString& loginArea, const Criteria& criteria)
{
    const SideDef& def = sideDef(side);
    const QString head = def.kind.header;
    const PartyDef& party = Schema::party(def.kind.party);
    // Conditions are qualified with the header table's name because the party table is joined in
    // below and may share column names.
    SearchCondition c(header.connection().backend(), head);
    // A number field holding no number finds nothing, and its text never reaches the statement.
    c.addText(head + QStringLiteral(".PNo"), criteria.number);
    c.addText(head + QLatin1Char('.') + def.kind.partner, criteria.partyNo);
    c.addText(party.table + QLatin1Char('.') + party.nameField, criteria.partyName);
    c.addDays(head + QStringLiteral(".BDate"), criteria.from, criteria.to);
    if (criteria.openOnly)
        c.add(head + QStringLiteral(".EComplete=0"));
    // The branch condition is added only after this emptiness check, so a search with every field
    // blank returns false instead of listing the whole branch.
    if (c.isEmpty())
        return false;
    c.add(head + QStringLiteral(".SArea = :loginArea"), {{QStringLiteral("loginArea"), loginArea}});

    // The dataset is closed and its old parameters cleared before applyTo installs the new
    // statement and its bound values.
    header.close();
    header.clearParams();
    // A left outer join keeps write-offs whose party row is missing; the party table is joined so
    // that partyName can be searched on its name field. For payables this reads "select <header>.*
    // from <header> left outer join <party> on (<header>.<partner>=<party>.<key>) where … order by
    // <header>.PNo".
    c.applyTo(header,
              QStringLiteral("select %1.* from %1 left outer join %2 on (%1.%3=%2.%4) where ")
                  .arg(head, party.table, def.kind.partner, party.key),
              QStringLiteral(" order by %1.PNo").arg(head));
    return true;
}

QString PartyPattern(const QString& typed)
{
    // Blank or whitespace-only text becomes "%", so the procedure matches every party; other text
    // goes through SearchCondition::LikePattern after trimming.
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("%") : SearchCondition::LikePattern(trimmed);
}

int Convert(TMainDM& dm, Side side, const QString& typedParty, const QDate& from, const QDate& to)
{
    const SideDef& def = sideDef(side);
    // Both dates are checked before any transaction starts, so a missing date returns -1 without
    // touching the database.
    if (!from.isValid()) {
        TDialogs::information(QStringLiteral("請輸入") + def.documentWord +
                              QStringLiteral("單起始日期"));
        return -1;
    }
    if (!to.isValid()) {
        TDialogs::information(QStringLiteral("請輸入") + def.documentWord +
                              QStringLiteral("單結束日期"));
        return -1;
    }
    const QString pattern = PartyPattern(typedParty);
    // The two procedures share one signature, so a plain function pointer picks the side's one.
    const auto convert = side == Side::Payables ? &Procedures::ImpToWOff : &Procedures::ExpToWOff;
    bool ok = false;
    int count = 0;
    {
        // The guard's scope closes before any dialog is shown, so the transaction is already
        // committed or rolled back while the user reads the message.
        TransactionGuard tx(dm.MainADOCon);
        ok = tx.begin();
        if (ok) {
            const Procedures::CountResult made =
                convert(dm.MainADOCon, dm.LoginArea(), pattern, from, to);
            ok = made.ok();
            count = made.count;
        }
        // Nothing brought in is nothing to log; the guard rolls the empty run back.
        if (ok && count > 0) {
            // WriteLog's result replaces ok, and commit runs only when the log was written; a
            // failed log leaves the guard to roll back the procedure's rows as well.
            ok = dm.WriteLog(def.kind.logItem, TransferKind,
                             pattern + QStringLiteral("=>") + from.toString(DateFormat) +
                                 QStringLiteral("至") + to.toString(DateFormat) +
                                 QStringLiteral("轉入沖銷檔"));
            ok = ok && tx.commit();
        }
    }
    // ok stays true for an empty run (count 0), so that case reaches the "nothing brought in"
    // message instead of the failure one.
    if (!ok) {
        TDialogs::information(QStringLiteral("轉檔失敗，請檢查資料"));
        return -1;
    }
    if (count == 0) {
        TDialogs::information(QStringLiteral("查無資料轉入"));
        return 0;
    }
    TDialogs::information(QStringLiteral("轉入") + def.partyWord + QStringLiteral("資料共 ") +
                          QString::number(count) + QStringLiteral(" 筆"));
    return count;
}

} // namespace WriteOffs
