// Reconciliation statements: lists by document number, partner summaries and write-off
// summaries in one document; invoice and write-off statements one document per partner.
#include <array>

#include <QHash>
#include <QMap>

#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/DataSetRecords.h"
#include "reports/ReportFill.h"
#include "reports/TReportDM.h"

using office::WordTable;
using namespace ReportFill;

namespace {

// Invoice and WriteOff layouts print one document per partner. The other three print the whole
// selection as one list document.
enum class Layout { ByNumber, PartnerSummary, Invoice, WriteOff, WriteOffSummary };

struct StatementKind
{
    const char* templateName;
    const char* title;
    Layout layout;
};

// The kind number that callers pass indexes this table: 0 to 10. Kind 3 is the invoice statement
// and kinds 5 and 9 are the write-off statements.
const std::array<StatementKind, 11>& statementKinds()
{
    // Built once on first use and kept for the program's life, so the references returned stay
    // valid.
    static const std::array<StatementKind, 11> kinds = {{
        {"BuyComp1.dot", "採購對帳（編號）", Layout::ByNumber},
        {"BuyCompT.dot", "採購對帳（供應商）", Layout::PartnerSummary},
        {"ImpComp1.dot", "進貨對帳（編號）", Layout::ByNumber},
        {"ImpComp2.dot", "進貨對帳（發票）", Layout::Invoice},
        {"ImpCompT.dot", "進貨對帳（供應商總項）", Layout::PartnerSummary},
        {"ImpCompW.dot", "進貨對帳（供應商沖銷）", Layout::WriteOff},
        {"ImpCompWT.dot", "進貨對帳（供應商總項沖銷）", Layout::WriteOffSummary},
        {"ExpComp1.dot", "出貨對帳（編號）", Layout::ByNumber},
        {"ExpCompT.dot", "出貨對帳（客戶總項）", Layout::PartnerSummary},
        {"ExpCompW.dot", "出貨對帳（客戶沖銷）", Layout::WriteOff},
        {"ExpCompWT.dot", "出貨對帳（客戶總項沖銷）", Layout::WriteOffSummary},
    }};
    return kinds;
}

/// More partners than this and their statements go into a folder of their own.
constexpr int kLoosePartnerDocuments = 5;

const QString kUKind = QStringLiteral("UKind");
const QString kPNo = QStringLiteral("PNo");
const QString kEDate = QStringLiteral("EDate");
const QString kNTPrice = QStringLiteral("NTPrice");
const QString kSumQty = QStringLiteral("SumQty");
const QString kANo = QStringLiteral("aNo");
const QString kAName = QStringLiteral("aName");
const QString kATel = QStringLiteral("aTel");
const QString kAAdd = QStringLiteral("aAdd");
const QString kOriCr = QStringLiteral("ori_cr");
const QString kSumPrice = QStringLiteral("sumprice");
const QString kEComplete = QStringLiteral("EComplete");

/// Amounts and volumes add up as whole numbers, as the rows print them.
qint64 wholeOf(ReportRecords& records, const QString& field)
{
    // A null or non-numeric value reads as 0. Halves round away from zero, so 100.5 gives 101.
    return qRound64(records.value(field).toDouble());
}

QString trimmedText(ReportRecords& records, const QString& field)
{
    return records.text(field).trimmed();
}

/// "NT$ 1,200.00 ; " for one currency amount of a row.
QString currencyText(ReportRecords& records)
{
    // The currency code is trimmed, so a stored "US " prints as "US$ ". Each text ends in " ; " so
    // that several texts can follow one another.
    return trimmedText(records, kOriCr) + QStringLiteral("$ ") +
           TReportDM::FormatF2(records.value(kSumPrice).toDouble()) + QStringLiteral(" ; ");
}

/// The matching key of a row: the texts of @p fields, which no text of a key field contains.
QString keyOf(ReportRecords& records, const QStringList& fields)
{
    QStringList parts;
    for (const QString& field : fields)
        parts.append(trimmedText(records, field));
    // For example, rows with UKind "A", PNo "123" and aNo "V01 " give "A", "123" and "V01" joined
    // by the 0x1f character. Padding does not block a match.
    return parts.join(QChar(0x1f));
}

/// The currency texts of the whole selection by key, read in one walk: the statement's rows
/// then find theirs without a query of their own.
QHash<QString, QString> currencyTexts(ReportRecords& currencies, const QStringList& keyFields)
{
    QHash<QString, QString> texts;
    ControlsDisabled held(currencies);
    for (currencies.first(); !currencies.eof(); currencies.next())
        texts[keyOf(currencies, keyFields)] += currencyText(currencies);
    return texts;
}

/// The party block of a per-partner statement.
QString partyBlock(ReportRecords& statement)
{
    // The partner's number and name share the first line, with the address and telephone on the
    // next two.
    return trimmedText(statement, kANo) + QLatin1Char(' ') + trimmedText(statement, kAName) +
           QLatin1Char('\n') + trimmedText(statement, kAAdd) + QLatin1Char('\n') +
           trimmedText(statement, kATel);
}

QString capitalText(qint64 amount)
{
    // capitalText only forwards the whole amount to ChineseNumerals::capital.
    return office::ChineseNumerals::capital(amount);
}

/// A partner's amounts per currency, codes padded to three characters: "NT $ 1,200.00 ; " and
/// so on in the order of the codes. The amounts are added as numbers, so long amounts keep
/// every digit.
class CurrencyTotals
{
public:
    void add(ReportRecords& records)
    {
        // The code is cut or padded to three characters: "NT" becomes "NT " and "EURO" becomes
        // "EUR". Codes sharing their first three letters therefore add into one sum.
        const QString code = trimmedText(records, kOriCr).leftJustified(3, QLatin1Char(' '), true);
        m_sums[code] += records.value(kSumPrice).toDouble();
    }
    QString text() const
    {
        QString result;
        // QMap iterates its keys in sorted order, so the currencies print alphabetically by padded
        // code.
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it)
            result += it.key() + QStringLiteral("$ ") + TReportDM::FormatF2(it.value()) +
                      QStringLiteral(" ; ");
        return result;
    }
    void clear() { m_sums.clear(); }

private:
    // One running sum per padded currency code. clear() empties it between partners.
    QMap<QString, double> m_sums;
};

/// Write-off rows open in a write-off of an earlier period carry EComplete false; the period's
/// documents in no write-off carry none.
bool isEarlier(ReportRecords& statement)
{
    const QVariant complete = statement.value(kEComplete);
    // A null EComplete is a period document and gives false. A false value gives true, and a true
    // value gives false.
    return !complete.isNull() && !complete.toBool();
}

} // namespace

void TReportDM::PrintReconciliation(ReportRecords& statement, ReportRecords& currencies,
                                    const QString& startText, const QString& endText, int kind,
                                    ReportProgress* progressBar)
{
    // An out-of-range kind prints nothing and shows no message.
    if (kind < 0 || kind >= int(statementKinds().size()))
        return;
    const QString period =
        QStringLiteral("起迄日期：") + startText + QStringLiteral(" 至 ") + endText;
    // Per-partner layouts do not use the currency records. They read currencies from the statement
    // rows themselves.
    switch (statementKinds().at(size_t(kind)).layout) {
    case Layout::Invoice:
    case Layout::WriteOff:
        PrintPartnerStatements(statement, kind, period, progressBar);
        break;
    default:
        PrintStatementList(statement, currencies, kind, period, progressBar);
        break;
    }
}

void TReportDM::PrintReconciliation(TDataSet& statement, TDataSet& currencies,
                                    const QString& startText, const QString& endText, int kind,
                                    ReportProgress* progressBar)
{
    // The position guards are declared before the record wrappers, so they are destroyed after
    // them, once the print is over.
    PositionKept kept(statement);
    PositionKept currenciesKept(currencies);
    DataSetRecords statementRecords(statement);
    DataSetRecords currencyRecords(currencies);
    PrintReconciliation(statementRecords, currencyRecords, startText, endText, kind, progressBar);
}

void TReportDM::PrintStatementList(ReportRecords& statement, ReportRecords& currencies, int kind,
                                   const QString& period, ReportProgress* progressBar)
{
    // The kind was range-checked by PrintReconciliation, which is the only caller shown.
    const StatementKind& form = statementKinds().at(size_t(kind));
    const int count = statement.recordCount();
    startProgress(progressBar, count);
    if (!OpenWordTemplate(QLatin1String(form.templateName))) {
        setProgress(progressBar, 0);
        return;
    }
    try {
        m_word->headerTable().setText(1, 2, period);
        QHash<QString, QString> texts;
        // ByNumber matches currencies by UKind, PNo and aNo, and PartnerSummary by aNo alone. The
        // write-off summary has no currency column and reads no currency records.
        if (form.layout == Layout::ByNumber)
            texts = currencyTexts(currencies, {kUKind, kPNo, kANo});
        else if (form.layout == Layout::PartnerSummary)
            texts = currencyTexts(currencies, {kANo});

        ControlsDisabled held(statement);
        WordTable body = m_word->table(1);
        body.expandTwoRows(2, count);
        qint64 amount = 0;
        qint64 volume = 0;
        int r = 2;
        for (statement.first(); !statement.eof(); statement.next(), ++r) {
            // Each amount is rounded before it is added, so the total equals the sum of the
            // printed rows. For example, 100.4 and 200.6 print as 100 and 201, for a total of 301.
            const qint64 ntPrice = wholeOf(statement, kNTPrice);
            // Rows start at 2 and are numbered r − 1.
            body.setNumber(r, 1, r - 1);
            switch (form.layout) {
            case Layout::ByNumber:
                body.setText(r, 2,
                             trimmedText(statement, kUKind) + QLatin1Char(' ') +
                                 trimmedText(statement, kPNo));
                body.setText(r, 3, statement.text(kEDate));
                body.setText(r, 4, FormatF0(double(ntPrice)));
                body.setText(r, 5, statement.text(kSumQty));
                body.setText(r, 6, trimmedText(statement, kANo));
                body.setText(r, 7, trimmedText(statement, kAName));
                body.setText(r, 8, trimmedText(statement, kATel));
                body.setText(r, 9, texts.value(keyOf(statement, {kUKind, kPNo, kANo})));
                break;
            case Layout::PartnerSummary:
                body.setText(r, 2, trimmedText(statement, kANo));
                body.setText(r, 3, trimmedText(statement, kAName));
                body.setText(r, 4, trimmedText(statement, kATel));
                body.setText(r, 5, FormatF0(double(ntPrice)));
                body.setText(r, 6, statement.text(kSumQty));
                body.setText(r, 7, texts.value(keyOf(statement, {kANo})));
                break;
            default:
                body.setText(r, 2, trimmedText(statement, kANo));
                body.setText(r, 3, trimmedText(statement, kAName));
                body.setText(r, 4, trimmedText(statement, kATel));
                body.setText(r, 5, FormatF0(double(ntPrice)));
                break;
            }
            amount += ntPrice;
            // The write-off summary has no quantity column, so no volume is summed or printed.
            if (form.layout != Layout::WriteOffSummary)
                volume += wholeOf(statement, kSumQty);
            stepProgress(progressBar);
        }
        // The totals row is the row below the last line. The capital form of the amount goes on
        // the next row and the login name on the row after that.
        body.setText(r, 2, FormatF0(double(amount)));
        if (form.layout != Layout::WriteOffSummary)
            body.setText(r, 3, QString::number(volume));
        ++r;
        body.setText(r, 2, capitalText(amount));
        body.setText(r + 1, 2, m_mainDM.LoginName());
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    // The title carries only the form and area, with no partner or number.
    FinishWord(QString::fromUtf8(form.title) + QLatin1Char('_') + m_mainDM.LoginArea());
}

// Writes one document per run of rows with the same aNo. Invoice statements group consecutive rows
// by UKind and PNo and add currency totals. Write-off statements print each row with subtotals.
// Each document is saved before the next partner's is opened.
void TReportDM::PrintPartnerStatements(ReportRecords& statement, int kind, const QString& period,
                                       ReportProgress* progressBar)
{
    const StatementKind& form = statementKinds().at(size_t(kind));
    const QString templateName = QLatin1String(form.templateName);
    const QString title = QString::fromUtf8(form.title) + QLatin1Char('_') + m_mainDM.LoginArea();
    const bool invoice = form.layout == Layout::Invoice;
    const int count = statement.recordCount();
    startProgress(progressBar, count);

    ControlsDisabled held(statement);
    // The rows come by partner: count the partners to know where their documents go.
    int partners = 0;
    try {
        QString previous;
        // Partners are counted by changes of aNo, so A, A, B, A counts 3. Rows of one partner must
        // be consecutive to share one document.
        for (statement.first(); !statement.eof(); statement.next()) {
            const QString partner = statement.text(kANo);
            if (partners == 0 || partner != previous)
                ++partners;
            previous = partner;
        }
    } catch (const std::exception& e) {
        ShowFillError(e);
        setProgress(progressBar, 0);
        return;
    }
    if (!OpenWordTemplate(templateName)) {
        setProgress(progressBar, 0);
        return;
    }
    QString folder;
    // With more than five partners, the documents go into a new output folder. With five or fewer,
    // each is saved loose and handed over on its own.
    if (partners > kLoosePartnerDocuments) {
        folder = NewOutputFolder(title);
        if (folder.isEmpty()) {
            // When no folder can be made, the already opened template is dropped and nothing is
            // saved.
            m_word.reset();
            setProgress(progressBar, 0);
            return;
        }
    }

    WordTable body;
    // The area name goes before and the telephone, fax and period after header cell (1,2). body is
    // re-read because each partner starts a fresh document.
    auto fillHeader = [&] {
        WordTable head = m_word->headerTable();
        head.insertBefore(1, 2, m_mainDM.AreaName());
        head.insertAfter(1, 2,
                         QStringLiteral("Tel:") + m_mainDM.AreaTel() + QStringLiteral(" Fax:") +
                             m_mainDM.AreaFax() + QLatin1Char('\n') + period);
        body = m_word->table(1);
    };
    // Each partner's statement is saved when the next one starts; the last after the loop.
    QString partner;
    bool hasPartner = false; // false until the first record
    bool allSaved = true;
    auto saveStatement = [&] {
        // Named title_partner, or the bare title when no row was ever seen.
        const QString name =
            hasPartner ? title + QLatin1Char('_') + FileSafeName(partner.trimmed()) : title;
        const QString path = SaveInto(folder.isEmpty() ? m_outputFolder : folder, name,
                                      QStringLiteral("docx"), true);
        // allSaved reflects the latest save only. The loop stops at the first failed save, so a
        // failure is never overwritten by a later success.
        allSaved = !path.isEmpty();
        if (allSaved && folder.isEmpty())
            HandOver(path);
        // The document is dropped after every save attempt. A null m_word from here on means no
        // document is open.
        m_word.reset();
        return allSaved;
    };

    // Row 1 holds the party block, and lines start on row 3.
    int r = 1;
    qint64 partnerAmount = 0;
    // Invoice statements: the document being written, its amount and currencies.
    QString documentKey;
    qint64 documentAmount = 0;
    QString documentCurrencies;
    CurrencyTotals partnerCurrencies;
    // Write-off statements: the amount since the last subtotal, and the line number.
    qint64 sectionAmount = 0;
    int lineNo = 1;

    auto closeStatement = [&] {
        if (invoice) {
            // Finishes the open document's row, removes the spare row kept below it, and writes
            // the partner's NT total with its per-currency sums.
            body.setText(r, 4, FormatF0(double(documentAmount)));
            body.setText(r, 5, documentCurrencies);
            ++r;
            body.deleteRow(r); // the spare line row
            body.setText(r, 2, FormatF0(double(partnerAmount)));
            body.setText(r, 3, partnerCurrencies.text());
            partnerCurrencies.clear();
            ++r;
        } else {
            // Removes the unused row at r. The last section's subtotal goes in column 5 and the
            // partner total in column 3 on the next row.
            body.deleteRow(r);
            body.setText(r, 5, FormatF0(double(sectionAmount)));
            body.setText(r + 1, 3, FormatF0(double(partnerAmount)));
            r += 2;
        }
        // The capital amount goes on the row after the totals, and the caller puts the login name
        // one row further down.
        body.setText(r, 2, capitalText(partnerAmount));
    };

    try {
        fillHeader();
        statement.first();
        while (!statement.eof()) {
            const QString rowPartner = statement.text(kANo);
            const qint64 ntPrice = wholeOf(statement, kNTPrice);
            const QString document = trimmedText(statement, kUKind) + trimmedText(statement, kPNo);
            // The first row always starts a partner, whatever its aNo holds.
            const bool newPartner = !hasPartner || rowPartner != partner;
            if (newPartner) {
                if (hasPartner) {
                    closeStatement();
                    // A disk that refused one statement refuses the next: told once, stopped.
                    if (!saveStatement() || !OpenWordTemplate(templateName))
                        break;
                    fillHeader();
                }
                partner = rowPartner;
                hasPartner = true;
                body.setText(1, 2, partyBlock(statement));
                partnerAmount = 0;
                sectionAmount = 0;
                r = 3;
                lineNo = 1;
            }

            if (invoice) {
                // The document key is UKind and PNo joined without a separator. Consecutive rows
                // with the same key add into one line.
                if (newPartner || document != documentKey) {
                    if (!newPartner) {
                        body.setText(r, 4, FormatF0(double(documentAmount)));
                        body.setText(r, 5, documentCurrencies);
                        ++r;
                        // A new row is inserted below the current one, so a spare row always sits
                        // below the latest document. closeStatement deletes it.
                        body.insertRowsBelow(r, 1);
                    }
                    // Numbered r − 2, so the first document, on row 3, is number 1.
                    body.setNumber(r, 1, r - 2);
                    body.setText(r, 2, document);
                    body.setText(r, 3, statement.text(kEDate));
                    documentKey = document;
                    documentAmount = ntPrice;
                    documentCurrencies = currencyText(statement);
                } else {
                    documentAmount += ntPrice;
                    documentCurrencies += currencyText(statement);
                }
                partnerCurrencies.add(statement);
                partnerAmount += ntPrice;
                statement.next();
            } else {
                const bool earlier = isEarlier(statement);
                body.setNumber(r, 1, lineNo);
                body.setText(r, 2,
                             trimmedText(statement, kUKind) + QLatin1Char(' ') +
                                 trimmedText(statement, kPNo));
                body.setText(r, 3, statement.text(kEDate));
                body.setText(r, 4, FormatF0(double(ntPrice)));
                if (earlier)
                    body.setText(r, 6, QStringLiteral("(前期未付)"));
                sectionAmount += ntPrice;
                partnerAmount += ntPrice;
                ++r;
                ++lineNo;
                // A row is inserted below each written line, so the table always has room for the
                // next one. closeStatement removes the one left unused.
                body.insertRowsBelow(r, 1);
                statement.next();
                // The earlier documents get their subtotal where the partner's period documents
                // start; another partner's rows never decide this one's statement.
                if (earlier && !statement.eof() && statement.text(kANo) == partner &&
                    statement.value(kEComplete).isNull()) {
                    // For example, earlier rows of 100 and 50 followed by a period row of 30 give
                    // a subtotal of 150 here, a closing subtotal of 30 and a partner total of 180.
                    body.setText(r, 5, FormatF0(double(sectionAmount)));
                    sectionAmount = 0;
                    ++r;
                    body.insertRowsBelow(r, 1);
                }
            }
            stepProgress(progressBar);
        }
        // An empty selection leaves the template with its page header only.
        if (m_word && hasPartner) {
            // This is skipped when the selection was empty, or when a failed save or reopen left
            // no document open.
            closeStatement();
            body.setText(r + 1, 2, m_mainDM.LoginName());
        }
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    // Saves the last partner's document, or a partly filled one after a fill error.
    if (m_word)
        saveStatement();
    // The folder is handed over only when every save succeeded.
    if (!folder.isEmpty() && allSaved)
        HandOver(folder);
    setProgress(progressBar, 0);
}
