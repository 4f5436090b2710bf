#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class TMainDM;
class TDataSet;

/**
 * @brief Rules shared by the two trading partners, customers and suppliers, without a window: the
 * starting values of a new row and the copy of one partner into the other table.
 *
 * A copy reads the source row as stored, writes the target row (updating it when the number is
 * already there, otherwise inserting it with the starting values of a new row) and its change-log
 * record in one transaction, every value bound. A failure leaves nothing behind and logs nothing.
 *
 * @code
 * const PartnerRules::Match m = PartnerRules::findTarget(dm, PartnerRules::Side::Customer, vno);
 * if (m.found && !TDialogs::confirm(...m.number, m.name, m.contact...)) return;
 * if (PartnerRules::copy(dm, PartnerRules::Side::Supplier, vno, LogItems::Suppliers)
 *     == PartnerRules::CopyOutcome::Copied) ...
 * @endcode
 */
namespace PartnerRules {

/// Which table a partner lives in.
enum class Side { Customer, Supplier };

using Values = QList<QPair<QString, QVariant>>;

/// The starting values of a new row of the side's table; a new customer belongs to `loginArea`.
Values startingValues(Side side, const QString& loginArea);
/// Sets the starting values on the dataset's new row.
void applyStartingValues(TDataSet& row, Side side, const QString& loginArea);

/// The row a copy would write to, as the confirmation shows it.
struct Match
{
    bool ok = false;    ///< the look-up ran
    bool found = false; ///< the number is already in the target table
    QString number;
    QString name;
    QString contact;
};
/// Looks the number up in the table of `target`.
Match findTarget(TMainDM& dm, Side target, const QString& number);

enum class CopyOutcome { Copied, Failed };
/// Copies the stored partner `number` of `from` into the other table, with its change-log record
/// under `logItem` (kind "轉檔"). Today is the change date of the target row.
CopyOutcome copy(TMainDM& dm, Side from, const QString& number, const QString& logItem);

} // namespace PartnerRules
