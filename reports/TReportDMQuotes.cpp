// The quotation window's own outputs: the two marked-up quotation forms and the export of its
// lines to a workbook; the purchase order window's form for foreign suppliers; the inquiry
// window's answer sheet; and the order window's picking list.
#include <cmath>
#include <memory>

#include <QDir>
#include <QFileInfo>

#include "data/DataFolder.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/WholeFile.h"
#include "data/dataset/TDataSet.h"
#include "reports/DataSetRecords.h"
#include "reports/ReportFill.h"
#include "reports/TReportDM.h"
#include "reports/office/OfficeError.h"

using office::WordTable;
using namespace ReportFill;

namespace {

/// A figure as the forms show it without a picture: no grouping, no trailing zeros, and at most
/// 15 significant digits, so the noise of binary fractions (0.9500000000000001) never shows.
QString shortest(double value)
{
    // Zero is caught first because a negative zero compares equal to 0 and would otherwise print
    // with its sign.
    if (value == 0)
        return QStringLiteral("0"); // never "-0"
    // The 'g' format with 15 digits drops trailing zeros and grouping. For example, (1 - 0.85) *
    // 100 comes out as 15.000000000000002 and prints as "15". Values of 1e15 and above would
    // switch to exponent form.
    return QString::number(value, 'g', 15);
}

/// Freight, sundries and the inquiry sheet's prices and quantities count in whole units.
double wholeOf(const QVariant& value)
{
    // A null field counts as 0. Any other value is rounded to no decimals, so freight of 120.4
    // adds 120.
    return value.isNull() ? 0.0 : TMainDM::RoundAmount(value.toDouble(), 0);
}

/// The shipping agent of a purchase order, read by its number.
const QString kAgentSql = QStringLiteral("Select * from Forwarder where FNo=:FNo");

/// A field of the agent; an order without an agent prints the block with its texts empty.
QString agentText(ReportRecords& agent, const char* field)
{
    // eof() is true when the agent query found no row, as for an order with no agent number.
    return agent.eof() ? QString() : agent.text(QLatin1String(field));
}

} // namespace

// Variant 1 carries the customer block and adds 0.05 to each line's discount factor. Variant 2 has
// only a date heading, adds 0.10 and swaps the quantity and discount columns. Any other variant
// returns before anything opens. The header, totals and customer records are read at their current
// rows. The lines are walked from the first row.
void TReportDM::PrintQuoteVariant(ReportRecords& header, ReportRecords& lines, int variant,
                                  ReportProgress* progressBar, ReportRecords& totals,
                                  ReportRecords& customer)
{
    // The print list offers these two forms only.
    if (variant != 1 && variant != 2)
        return;
    const bool withCustomer = variant == 1;
    // The mark-up is added to the line's Disc factor. A line at Disc 0.9 prints at factor 0.95 on
    // variant 1 and at 1.0 on variant 2.
    const double markUp = withCustomer ? 0.05 : 0.10;
    const int priceColumn = 3;
    // Variant 1 puts quantity in column 4 and discount in column 5, and variant 2 the other way
    // round. Price stays in column 3 and amount in column 6 on both.
    const int quantityColumn = withCustomer ? 4 : 5;
    const int discountColumn = withCustomer ? 5 : 4;
    const int amountColumn = 6;

    const int lineCount = lines.recordCount();
    // The progress range is the line count plus two, and each line steps it once.
    startProgress(progressBar, lineCount + 2);
    // Variant 1 opens Quote2.dot and variant 2 opens Quote3.dot. A template that fails to open
    // ends the print with the bar reset and no document finished.
    if (!OpenWordTemplate(QStringLiteral("Quote%1.dot").arg(variant + 1))) {
        setProgress(progressBar, 0);
        return;
    }
    // The title is built before the try block, so FinishWord below has a name even when reading
    // the header throws.
    QString title = (withCustomer ? QStringLiteral("估價單２_") : QStringLiteral("估價單３_")) +
                    m_mainDM.LoginArea();
    try {
        // The guard lives for the whole try block, so its scope also ends when a fill error is
        // thrown out of the walk.
        ControlsDisabled held(lines);
        title += QLatin1Char('_') + header.text(QStringLiteral("PNo"));
        // A true MKind marks a foreign quote. Prices and line amounts then carry the line's
        // currency code before "$ ", and variant 1's total carries "NT$ ".
        const bool foreign = header.value(QStringLiteral("MKind")).toBool();
        WordTable body = m_word->table(1);
        if (withCustomer) {
            QString heading = customer.text(QStringLiteral("CustName"));
            heading += QStringLiteral("  電話:") + customer.text(QStringLiteral("CTel"));
            heading += QStringLiteral("  統一編號：") + customer.text(QStringLiteral("Uniform_id"));
            body.setText(1, 2, heading);
            body.setText(1, 3, QStringLiteral("No: ") + header.text(QStringLiteral("PNo")));
            body.setText(2, 2, customer.text(QStringLiteral("CAddress")));
            body.setText(2, 3, header.text(QStringLiteral("EDate")));
        } else {
            body.setText(2, 1, QStringLiteral("日期：") + header.text(QStringLiteral("EDate")));
        }

        // Row 4 is the template's line row and is expanded for lineCount lines. Lines land on rows
        // 4, 5, … and are numbered r − 3, that is 1, 2, …. The loop leaves r on the row below the
        // last line, where the totals go.
        body.expandSingleRow(4, lineCount);
        double total = 0;
        int r = 4;
        for (lines.first(); !lines.eof(); lines.next(), ++r) {
            const QString currency = lines.text(QStringLiteral("ori_cr"));
            const QString prefix = foreign ? currency + QStringLiteral("$ ") : QString();
            // Six decimals, so a factor of 0.9 + 0.1 compares as 1 and not a hair above it.
            const double factor =
                TMainDM::RoundAmount(lines.value(QStringLiteral("Disc")).toDouble() + markUp, 6);
            // The code is compared trimmed and upper-cased, so "nt " counts as NT. NT prices round
            // to whole units, other currencies to two decimals.
            const bool nt = currency.trimmed().toUpper() == QLatin1String("NT");
            // For example, a foreign price of 12.34 at factor 1.1 gives 13.574 and rounds to
            // 13.57. An NT price of 100 at factor 1.1 gives 110.
            const double unit = TMainDM::RoundAmount(
                lines.value(QStringLiteral("Price")).toDouble() * factor, nt ? 0 : 2);
            // Quantity is rounded to a whole number for the amounts, while the quantity column
            // prints the stored Qty text as it is.
            const double quantity = std::llround(lines.value(QStringLiteral("Qty")).toDouble());

            body.setNumber(r, 1, r - 3);
            body.setText(r, 2, lines.text(QStringLiteral("BookName")));
            // Above list price the marked-up price is shown undiscounted.
            if (factor > 1) {
                // With Disc 1.0 on variant 2, the factor is 1.1. The price column then shows the
                // marked-up unit, for example 110 for a list price of 100, and the discount column
                // reads 1.
                body.setText(r, priceColumn, prefix + shortest(unit));
                body.setNumber(r, discountColumn, 1);
            } else {
                // At a factor of 1 or less, the stored list price is shown and the factor itself
                // fills the discount column, for example 0.95.
                body.setText(r, priceColumn, prefix + lines.text(QStringLiteral("Price")));
                body.setText(r, discountColumn, shortest(factor));
            }
            body.setText(r, quantityColumn, lines.text(QStringLiteral("Qty")));
            // The line amount stays in the line's own currency. Only the total below is converted
            // by rate.
            body.setText(r, amountColumn, prefix + shortest(quantity * unit));
            // Each line is converted by its rate and rounded to a whole number before being added.
            // For example, 2 × 13.57 × 31.5 = 854.91 adds 855.
            total += TMainDM::RoundAmount(
                quantity * unit * lines.value(QStringLiteral("rate")).toDouble(), 0);
            stepProgress(progressBar);
        }
        // Freight and sundries come from the header. Each is rounded to a whole number and added
        // once per quote, not once per line.
        total += wholeOf(header.value(QStringLiteral("FCharge"))) +
                 wholeOf(header.value(QStringLiteral("Sundries")));

        const QString amount = shortest(total);
        if (withCustomer) {
            // On variant 1 the total row takes the quantity total in column 3 and the amount in
            // column 5, and the header remark fills the row below.
            body.setText(r, 3, totalText(totals, QStringLiteral("SumQty")));
            body.setText(r, 5, foreign ? QStringLiteral("NT$ ") + amount : amount);
            body.setText(r + 1, 1,
                         QStringLiteral("備    註：") + header.text(QStringLiteral("Remark")));
        } else {
            // On variant 2 the total row takes the amount passed through capitalOf in column 2 and
            // the digits in column 3.
            body.setText(r, 2, capitalOf(amount));
            body.setText(r, 3, amount.trimmed());
        }
        // Both variants put the login name two rows below the total row.
        body.setText(r + 2, 2, m_mainDM.LoginName());
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    // Execution reaches this point both after a full fill and after a shown fill error, so
    // FinishWord also receives a partly filled document.
    setProgress(progressBar, 0);
    FinishWord(title);
}

// The customer block is read from the main module's customer dataset at whatever record it
// currently stands on.
void TReportDM::PrintQuoteVariant(TDataSet& header, TDataSet& lines, int variant,
                                  ReportProgress* progressBar, TDataSet& totals)
{
    DataSetRecords headerRecords(header);
    DataSetRecords lineRecords(lines);
    DataSetRecords totalRecords(totals);
    DataSetRecords customerRecords(m_mainDM.CustDS);
    PrintQuoteVariant(headerRecords, lineRecords, variant, progressBar, totalRecords,
                      customerRecords);
}

// Fills BuyF.dot. The header table takes the order, supplier and agent blocks, and the body table
// takes the lines from row 2. Supplier and agent records are read at their current rows.
void TReportDM::PrintForeignPurchaseOrder(ReportRecords& header, ReportRecords& lines,
                                          ReportProgress* progressBar, ReportRecords& totals,
                                          ReportRecords& supplier, ReportRecords& agent)
{
    const int lineCount = lines.recordCount();
    // The range is lineCount + 2. The header block sets 1, the agent block sets 2, and each line
    // steps once.
    startProgress(progressBar, lineCount + 2);
    if (!OpenWordTemplate(QStringLiteral("BuyF.dot"))) {
        setProgress(progressBar, 0);
        return;
    }
    QString title = QStringLiteral("國外採購單_") + m_mainDM.LoginArea();
    try {
        ControlsDisabled held(lines);
        const QString number = header.text(QStringLiteral("PNo"));
        title += QLatin1Char('_') + number;
        WordTable head = m_word->headerTable();
        // The caption goes before and the order number after the text already in header cell
        // (1,1).
        head.insertBefore(1, 1, QStringLiteral("Purchase Order"));
        head.insertAfter(1, 1, QStringLiteral("Pellix-") + number);
        QString partner = header.text(QStringLiteral("VNo"));
        partner += QLatin1Char(' ') + supplier.text(QStringLiteral("VName"));
        partner += supplier.text(QStringLiteral("Contact"));
        head.setText(2, 2, partner);
        QString address = supplier.text(QStringLiteral("VAddress"));
        address += QStringLiteral(" Tel:") + supplier.text(QStringLiteral("VTel"));
        address += QStringLiteral(" Fax:") + supplier.text(QStringLiteral("VFax"));
        head.setText(3, 2, address);
        head.setText(2, 4, header.text(QStringLiteral("OrderRef")));
        head.setText(3, 4, header.text(QStringLiteral("EDate")));
        head.setText(4, 2, header.text(QStringLiteral("Remark")));
        head.setText(5, 2, header.text(QStringLiteral("ShipMode")));
        setProgress(progressBar, 1);

        // The agent's first row is used. When the query found none, agentText yields empty texts
        // and the block prints with empty fields.
        agent.first();
        // Word takes a vertical tab as a manual line break inside a cell, so name, address and
        // contact stack within cell (6,2).
        const QChar lineBreak('\v');
        QString forwarder = agentText(agent, "FName");
        forwarder += lineBreak + agentText(agent, "FAddress");
        forwarder += lineBreak + agentText(agent, "Contact");
        forwarder += QStringLiteral(" Tel:") + agentText(agent, "FTel");
        forwarder += QStringLiteral(" Fax:") + agentText(agent, "FFax");
        head.setText(6, 2, forwarder);
        setProgress(progressBar, 2);

        WordTable body = m_word->table(1);
        body.expandTwoRows(2, lineCount);
        int r = 2;
        for (lines.first(); !lines.eof(); lines.next(), ++r) {
            // Lines start on row 2 and are numbered r − 1, so the first line is 1.
            body.setNumber(r, 1, r - 1);
            QString book = lines.text(QStringLiteral("BookName"));
            book += QLatin1Char(' ') + lines.text(QStringLiteral("ISBN"));
            book += QLatin1Char('(') + lines.text(QStringLiteral("BookNo")) + QLatin1Char(')');
            body.setText(r, 2, book);
            QString author = lines.text(QStringLiteral("Author"));
            author += QLatin1Char('/') + lines.text(QStringLiteral("BPublisher"));
            body.setText(r, 3, author);
            QString edition = lines.text(QStringLiteral("PubYear"));
            edition += QLatin1Char('/') + lines.text(QStringLiteral("Edition"));
            body.setText(r, 4, edition);
            body.setText(r, 5, lines.text(QStringLiteral("Qty")));
            // The supplier's list price in its own currency; books priced in NT$ show that one.
            const QString currency = lines.text(QStringLiteral("ori_cr"));
            // The code is tested trimmed and upper-cased, as on the quotation, so "nt" also
            // selects NTPrice.
            if (currency.trimmed().toUpper() != QLatin1String("NT"))
                body.setText(
                    r, 6, currency + QStringLiteral("$ ") + lines.text(QStringLiteral("FPrice")));
            else
                body.setText(r, 6, QStringLiteral("NT$ ") + lines.text(QStringLiteral("NTPrice")));
            // A discounted line shows the discount in per cent, an undiscounted one its price.
            // Six decimals, so a stored 1 never reads as a hair below it.
            const double disc =
                TMainDM::RoundAmount(lines.value(QStringLiteral("Disc")).toDouble(), 6);
            // For example, a disc of 0.85 prints "15%", and shortest hides the binary noise of (1
            // − 0.85) × 100.
            if (disc == 1)
                body.setText(r, 7, lines.text(QStringLiteral("Price")));
            else
                body.setText(r, 7, shortest((1 - disc) * 100) + QLatin1Char('%'));
            body.setText(r, 8, lines.text(QStringLiteral("UnSum")));
            stepProgress(progressBar);
        }

        // The row below the last line takes the quantity total in column 2 and the lines'
        // per-currency breakdown in column 4.
        const QString breakdown = CurrencyBreakdown(lines, false);
        body.setText(r, 2, totalText(totals, QStringLiteral("SumQty")));
        body.setText(r, 4, breakdown);
        // Bookmark 1 carries the NT total from the totals' SumPrice field with two decimals.
        m_word->setBookmarkText(1, QStringLiteral("NT$ ") +
                                       FormatF2(totalNumber(totals, QStringLiteral("SumPrice"))));
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishWord(title);
}

// The agent number is read first. A failure there is shown and ends the print before any agent
// dataset is touched.
void TReportDM::PrintForeignPurchaseOrder(TDataSet& header, TDataSet& lines,
                                          ReportProgress* progressBar, TDataSet& totals)
{
    DataSetRecords headerRecords(header);
    QVariant agentNo;
    try {
        agentNo = headerRecords.value(QStringLiteral("FNo"));
    } catch (const std::exception& e) {
        ShowFillError(e);
        return;
    }
    // The shared agent dataset is left on the order's agent, as the agents' window then shows
    // it; but an agent being edited there keeps its unsaved work, and the order reads its agent
    // on its own.
    std::unique_ptr<TDataSet> own;
    TDataSet* agent = &m_mainDM.ForwarderDS;
    if (m_mainDM.IsBeingEdited(*agent)) {
        // The private dataset on the main connection is owned by own and is released when this
        // function returns, after the print.
        own = std::make_unique<TDataSet>(m_mainDM.MainADOCon, QStringLiteral("PrintAgentDS"));
        agent = own.get();
    }
    // Whichever dataset was chosen is closed before its query and parameter change and then
    // reopened on this order's agent.
    agent->close();
    agent->setSql(kAgentSql);
    agent->setParam(QStringLiteral("FNo"), agentNo);
    // A failed open shows the dataset's error text through an OfficeError, and no template is
    // opened.
    if (!agent->open()) {
        ShowFillError(office::OfficeError(agent->lastError().text()));
        return;
    }
    DataSetRecords lineRecords(lines);
    DataSetRecords totalRecords(totals);
    // The supplier block reads the main module's supplier dataset at its current record.
    DataSetRecords supplierRecords(m_mainDM.VenDS);
    DataSetRecords agentRecords(*agent);
    PrintForeignPurchaseOrder(headerRecords, lineRecords, progressBar, totalRecords,
                              supplierRecords, agentRecords);
}

void TReportDM::ExportQuoteToExcel(ReportRecords& lines, ReportProgress* progressBar, bool foreign)
{
    // One entry per exported column. Its place in the list fixes its sheet column.
    struct Column
    {
        QString field;
        bool figure; ///< written as a number, so the sheet can compute with it
    };
    // Book numbers, ISBNs and years stay texts: a spreadsheet would drop leading zeros and show
    // a thirteen-digit ISBN in exponent form.
    const QList<Column> columns = {
        {QStringLiteral("BookNo"), false},
        {QStringLiteral("BookName"), false},
        {QStringLiteral("ISBN"), false},
        {QStringLiteral("PubYear"), false},
        {QStringLiteral("Edition"), false},
        {QStringLiteral("Author"), false},
        {QStringLiteral("BPublisher"), false},
        {foreign ? QStringLiteral("FPrice") : QStringLiteral("NTPrice"), true},
        {QStringLiteral("ori_cr"), false},
        {QStringLiteral("Price"), true},
        {QStringLiteral("Qty"), true},
        {QStringLiteral("Disc"), true},
        {QStringLiteral("UnSum"), true},
        {QStringLiteral("rate"), true},
    };

    // The range is lineCount + 2, but each line steps only once.
    const int lineCount = lines.recordCount();
    startProgress(progressBar, lineCount + 2);
    // A template that fails to open ends the export with the bar reset and nothing finished.
    if (!OpenExcelTemplate(QStringLiteral("Quote.xlt"))) {
        setProgress(progressBar, 0);
        return;
    }
    QString title = QStringLiteral("估價單明細_") + m_mainDM.LoginArea();
    try {
        ControlsDisabled held(lines);
        lines.first();
        // The file name gets the quote number only when there is a first line and it has a PNo
        // field. An empty selection gives the area-only title and an empty sheet.
        if (!lines.eof() && lines.hasField(QStringLiteral("PNo")))
            title += QLatin1Char('_') + lines.text(QStringLiteral("PNo"));
        office::ExcelWorkbook& sheet = *m_excel;
        // Data starts on row 2. Column 1 holds the running number r − 1, and the fourteen fields
        // fill columns 2 to 15 in list order. The price field in column 9 is FPrice when foreign
        // is true, otherwise NTPrice.
        int r = 2;
        for (; !lines.eof(); lines.next(), ++r) {
            sheet.setCell(r, 1, r - 1);
            int c = 2;
            for (const Column& column : columns) {
                const QVariant value = lines.value(column.field);
                bool isNumber = false;
                const double number = value.toDouble(&isNumber);
                // A figure column gets a number only when the value is non-null and converts. A
                // Qty holding letters falls back to its text.
                if (column.figure && !value.isNull() && isNumber) {
                    sheet.setCell(r, c, number);
                } else {
                    const QString text = lines.text(column.field);
                    // Empty text leaves the cell blank rather than storing an empty string.
                    sheet.setCell(r, c, text.isEmpty() ? QVariant() : QVariant(text));
                }
                ++c;
            }
            stepProgress(progressBar);
        }
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishExcel(title);
}

void TReportDM::ExportQuoteToExcel(TDataSet& lines, ReportProgress* progressBar, bool foreign)
{
    DataSetRecords lineRecords(lines);
    ExportQuoteToExcel(lineRecords, progressBar, foreign);
}

// Fills Inquire.dot: the date, area and customer blocks at the top, then one three-row block per
// line. The clerk and the sum go below the last block. The header and customer records are read at
// their current rows.
void TReportDM::PrintInquiry(ReportRecords& header, ReportRecords& lines,
                             ReportProgress* progressBar, ReportRecords& customer)
{
    // Every line takes the three rows of the prepared block from row 6.
    const int firstRow = 6;
    const int blockRows = 3;
    const int lineCount = lines.recordCount();
    // The range is lineCount + 3. Laying out the rows sets 2, the customer block sets 3, and each
    // line steps once.
    startProgress(progressBar, lineCount + 3);
    if (!OpenWordTemplate(QStringLiteral("Inquire.dot"))) {
        setProgress(progressBar, 0);
        return;
    }
    QString title = QStringLiteral("詢價單_") + m_mainDM.LoginArea();
    try {
        ControlsDisabled held(lines);
        title += QLatin1Char('_') + header.text(QStringLiteral("PNo"));
        WordTable body = m_word->table(1);
        if (lineCount > 1) {
            // One line uses the template's block as it is. For four lines, three copies are added,
            // so line k starts at row 6 + 3(k − 1): rows 6, 9, 12 and 15.
            body.repeatRows(firstRow, blockRows, lineCount - 1);
        } else if (lineCount == 0) {
            // Without lines the block goes, so the clerk and the sum land in their own rows
            // rather than over the block's captions.
            for (int i = 0; i < blockRows; ++i)
                body.deleteRow(firstRow);
        }
        setProgress(progressBar, 2);

        body.setText(1, 3, header.text(QStringLiteral("EDate")));
        body.setText(2, 3, m_mainDM.AreaName());
        body.setText(3, 2, customer.text(QStringLiteral("Contact")));
        body.setText(3, 4,
                     customer.text(QStringLiteral("CTel")) + QLatin1Char('/') +
                         customer.text(QStringLiteral("CFax")));
        body.setText(3, 6,
                     customer.text(QStringLiteral("CustNo")) + QLatin1Char('/') +
                         customer.text(QStringLiteral("VIPNo")));
        body.setText(4, 2, customer.text(QStringLiteral("CustName")));
        body.setText(4, 4, customer.text(QStringLiteral("Uniform_id")));
        // A non-empty e-mail goes on its own line above the address. Without one, the cell holds
        // the address alone.
        const QString eMail = customer.text(QStringLiteral("CEmail")).trimmed();
        body.setText(5, 2,
                     (eMail.isEmpty() ? QString() : eMail + QLatin1Char('\n')) +
                         customer.text(QStringLiteral("CAddress")));
        setProgress(progressBar, 3);

        double sum = 0;
        int k = 1;
        int r = firstRow;
        // k numbers the lines from 1, while r jumps to the first row of each line's block.
        for (lines.first(); !lines.eof(); lines.next(), ++k, r += blockRows) {
            body.setNumber(r, 1, k);
            body.setText(r, 3, lines.text(QStringLiteral("ISBN")));
            body.setText(r, 5, lines.text(QStringLiteral("Author")));
            body.setText(r, 7, lines.text(QStringLiteral("BPublisher")));
            body.setText(r + 1, 3, lines.text(QStringLiteral("BookName")));
            // A line the head office has not priced yet has no currency: it counts in NT$.
            const QString currency = lines.text(QStringLiteral("ORI_CR"));
            const QString upper = currency.trimmed().toUpper();
            QString price = QStringLiteral("原幣價");
            // Only a non-empty code other than NT shows the foreign price. Both empty and NT
            // select NTPrice.
            if (!upper.isEmpty() && upper != QLatin1String("NT"))
                price += currency + QStringLiteral("$ ") + lines.text(QStringLiteral("FPrice"));
            else
                price += QStringLiteral("NT$ ") + lines.text(QStringLiteral("NTPrice"));
            price += QStringLiteral(" + 運費NT$ ") + lines.text(QStringLiteral("FCharge"));
            price += QStringLiteral(" * 數量(") + lines.text(QStringLiteral("Qty"));
            price += QStringLiteral("本) = 報價");
            body.setText(r + 2, 2, price);
            // Each line adds whole NTPrice × whole Qty, then its whole FCharge once. For example,
            // NTPrice 350.4, Qty 2 and FCharge 60 give 350 × 2 + 60 = 760.
            sum += wholeOf(lines.value(QStringLiteral("NTPrice"))) *
                       wholeOf(lines.value(QStringLiteral("Qty"))) +
                   wholeOf(lines.value(QStringLiteral("FCharge")));
            stepProgress(progressBar);
        }
        // After the loop, r is 6 + 3 × lineCount, or 6 when the block was deleted. The clerk goes
        // there and the sum on the row below.
        body.setText(r, 3, m_mainDM.LoginName());
        body.setText(r + 1, 3, FormatF0(sum));
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishWord(title);
}

// The customer block reads the main module's customer dataset at its current record.
void TReportDM::PrintInquiry(TDataSet& header, TDataSet& lines, ReportProgress* progressBar)
{
    DataSetRecords headerRecords(header);
    DataSetRecords lineRecords(lines);
    DataSetRecords customerRecords(m_mainDM.CustDS);
    PrintInquiry(headerRecords, lineRecords, progressBar, customerRecords);
}

QString TReportDM::PickingListPath()
{
    // The list is always written to the same file name in the data folder, so each call replaces
    // the previous list.
    return QDir(DataFolder::path()).filePath(QStringLiteral("BookLocation.txt"));
}

// Returns the written path, or an empty string after showing a message when a field is missing,
// the file cannot be written, or writing fails.
QString TReportDM::WritePickingList(TDataSet& lines)
{
    const QString path = PickingListPath();
    const QString shown = QDir::toNativeSeparators(path);
    // Every field is looked at before anything is written or sorted.
    for (const char* name : {"SArea", "PNo", "Loc", "BookNo", "Qty", "BookName"}) {
        // A missing field stops the call before any folder is made, the sort changes, or a byte is
        // written.
        if (!lines.findField(QLatin1String(name))) {
            ShowFillError(
                office::OfficeError(QStringLiteral("找不到欄位：%1").arg(QLatin1String(name))));
            return {};
        }
    }
    // A folder that cannot take the list stops it before the lines are sorted.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    // mkpath's result is not checked. canWrite also catches a folder it could not create and shows
    // the error text it returns.
    if (!WholeFile::canWrite(path, &error)) {
        TDialogs::error(error);
        return {};
    }
    // Shelf order; a line without a location comes first. The window keeps this order.
    lines.setSort(QStringLiteral("SArea,PNo,Loc ASC"));

    QString text;
    {
        // The PositionKept guard is declared before the records and their guard, so it ends last,
        // after the walk that runs in the SArea, PNo, Loc order just set.
        ReportFill::PositionKept position(lines);
        DataSetRecords records(lines);
        ControlsDisabled held(records);
        for (records.first(); !records.eof(); records.next()) {
            // Each record becomes one line ending in '\n', holding book number, quantity, location
            // and title in that order.
            text += QStringLiteral("書碼：") + records.text(QStringLiteral("BookNo")) +
                    QStringLiteral(" ,數量：") + records.text(QStringLiteral("Qty")) +
                    QStringLiteral(" ,庫存位置：") + records.text(QStringLiteral("Loc")) +
                    QStringLiteral(" ,書名：") + records.text(QStringLiteral("BookName")) +
                    QLatin1Char('\n');
        }
    }
    // UTF-8 with a byte-order mark: no title is lost (Big5 lacks many characters our books
    // carry), and the usual editors on every desktop recognise the encoding by the mark.
    if (!WholeFile::write(path, "\xEF\xBB\xBF" + text.toUtf8(), &error)) {
        TDialogs::error(error);
        return {};
    }
    // The message shows the path with the platform's native separators, while the returned path
    // keeps Qt's form.
    TDialogs::information(QStringLiteral("書籍資料已轉入") + shown + QStringLiteral("檔案中"));
    return path;
}
