/*
 * Works across every line of the current document. RebuildRates writes each line's currency rate
 * in one transaction, and CurrencySummary builds a text of totals per currency. Both walk the rows
 * by index with the dataset's controls disabled. Afterwards RebuildRates moves to the first row on
 * success, or back to the kept row on failure; CurrencySummary restores the previous sort.
 */
#include "data/LineRules.h"

#include <QLocale>

#include "data/Connection.h"
#include "data/TDialogs.h"
#include "data/dataset/TDataSet.h"

namespace LineRules {

namespace {

const QString NT = QStringLiteral("NT");

double rateOf(TDataSet& rates, const QString& currency)
{
    for (int r = 0; r < rates.recordCount(); ++r) {
        // The rate rows are scanned in order, comparing trimmed codes without regard to case, so a
        // line in "us " finds the row "US". The first matching row wins.
        if (rates.value(r, QStringLiteral("ORI_CR")).toString().trimmed().compare(
                currency.trimmed(), Qt::CaseInsensitive) == 0)
            return rates.value(r, QStringLiteral("rate")).toDouble();
    }
    // A currency with no rate row gets 1, the same as NT.
    return 1;
}

QString amountText(double sum)
{
    // "#,##0.00": grouped thousands, two decimals.
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    // The fixed US English locale keeps the comma and point whatever the system locale is: 1234.5
    // becomes "1,234.50".
    return grouped.toString(sum, 'f', 2);
}

} // namespace

bool RebuildRates(TDataSet& lines, TDataSet& rates)
{
    // Having no lines counts as success, with nothing written.
    if (!lines.isActive() || lines.isEmpty())
        return true;
    // A closed rates dataset is opened here; if it cannot open, the result is false with no
    // message.
    if (!rates.isActive() && !rates.open())
        return false;
    const int kept = lines.recNo();
    TransactionGuard transaction(lines.connection());
    if (!transaction.begin()) {
        // The transaction could not start, so no line has been touched yet.
        TDialogs::error(
            lines.connection()
                .failure(lines.connection().lastError())
                .told(QStringLiteral("存檔錯誤--") + lines.connection().lastErrorText()));
        return false;
    }
    bool ok = true;
    // Keeps bound controls from following each moveTo while the rows are rewritten.
    lines.disableControls();
    for (int row = 0; ok && row < lines.recordCount(); ++row) {
        ok = lines.moveTo(row) && lines.edit();
        if (!ok)
            break;
        const QString currency = lines.fieldByName(QStringLiteral("ORI_CR")).asString();
        lines.fieldByName(QStringLiteral("rate"))
            .setValue(currency == NT ? 1.0 : rateOf(rates, currency));
        ok = lines.post();
    }
    if (ok)
        ok = transaction.commit();
    if (!ok) {
        // A row still in edit is cancelled before the rollback, so no pending change survives it.
        if (lines.isEditing())
            lines.cancel();
        transaction.rollback();
        // The rows on the client carry rates the database no longer holds.
        lines.requery();
    }
    lines.enableControls();
    if (ok)
        lines.first();
    else if (kept >= 0 && kept < lines.recordCount())
        lines.moveTo(kept);
    return ok;
}

QString CurrencySummary(TDataSet& lines)
{
    if (!lines.isActive() || lines.isEmpty())
        return QString();
    const QString previousSort = lines.sort();
    lines.disableControls();
    // Within one SArea and PNo the rows come grouped by ORI_CR, which lets the single pass below
    // total each run of equal codes.
    lines.setSort(QStringLiteral("SArea,PNo,ori_cr ASC"));
    QString text;
    QString currency = lines.value(0, QStringLiteral("ORI_CR")).toString();
    double sum = 0;
    for (int row = 0; row < lines.recordCount(); ++row) {
        const QString code = lines.value(row, QStringLiteral("ORI_CR")).toString();
        // A new code closes the running group. For example, rows NT 100, NT 50.5 and US 20 emit
        // "NT$150.50\r\n", and US then starts from 0.
        if (code != currency) {
            text += currency + QStringLiteral("$") + amountText(sum) + QStringLiteral("\r\n");
            currency = code;
            sum = 0;
        }
        sum += lines.value(row, QStringLiteral("UnSum")).toDouble();
    }
    // The last group is written with a blank after "$" and ends in "\r" alone.
    text += currency + QStringLiteral("$ ") + amountText(sum) + QStringLiteral("\r");
    lines.setSort(previousSort);
    lines.enableControls();
    return text;
}

} // namespace LineRules
