#pragma once

#include <QDate>
#include <QString>

class TDataSet;
class TMainDM;
struct DocKindDef;

/**
 * @brief The write-offs of payables and receivables without a window: the branch's list, the
 * search, and bringing a period's documents into write-offs (轉入沖銷檔).
 *
 * The conversion is one transaction: the side's procedure and its change-log record are written
 * together, or nothing is. Every typed value is bound.
 *
 * @code
 * WriteOffs::Criteria c;
 * c.partyNo = "V1*";
 * c.openOnly = true;
 * if (!WriteOffs::Apply(dm.IWOffDS, WriteOffs::Side::Payables, dm.LoginArea(), c)) ... // no condition
 * dm.IWOffDS.open();
 * WriteOffs::Convert(dm, WriteOffs::Side::Payables, "", from, to);   // every supplier
 * @endcode
 */
namespace WriteOffs {

enum class Side { Payables, Receivables };

/// What tells the two sides apart.
struct SideDef
{
    Side side;
    const DocKindDef& kind;  ///< kind 8 or 9: tables, datasets, module position, log item
    QString documentWord;    ///< "進貨", "出貨"
    QString partyWord;       ///< "供應商", "客戶"
};
const SideDef& sideDef(Side side);
/// The side whose write-off kind (8 or 9) is `docKind`: 8 is payables, anything else receivables.
Side sideOfKind(int docKind);

/// The filled search fields; blank texts and invalid dates are not searched.
struct Criteria
{
    QString number;    ///< 查詢沖銷編號
    QString partyNo;   ///< 供應商號 / 客戶編號
    QString partyName; ///< 供應商名稱 / 客戶名稱
    QDate from;        ///< on BDate: one date alone is the day the period starts
    QDate to;
    bool openOnly = false; ///< 未完成
};

/// The branch's open write-offs, by number; the dataset is left closed.
void ApplyOpen(TDataSet& header, Side side, const QString& loginArea);
/// Sets the header's SQL to the branch's write-offs meeting every filled field, values bound; the
/// dataset is left closed. False, leaving it as it was, when nothing is filled.
bool Apply(TDataSet& header, Side side, const QString& loginArea, const Criteria& criteria);

/// The party pattern the conversion passes: "" is every party ("%"), a leading or trailing "*"
/// becomes "%", anything else typed matches itself.
QString PartyPattern(const QString& typed);

/// 轉入沖銷檔: the side's documents of the days from..to of the parties matching `typedParty`
/// into new write-offs, with the change-log record, in one transaction. Tells the user the
/// outcome through TDialogs. Returns the lines made: 0 when nothing was brought in, -1 when the
/// dates were missing or the conversion failed (nothing was written then).
int Convert(TMainDM& dm, Side side, const QString& typedParty, const QDate& from, const QDate& to);

} // namespace WriteOffs
