// Document printing: the common form of the trade documents, the branch shipment and the
// counter receipt.
#include <QSqlQuery>

#include "data/Big5.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/DataSetRecords.h"
#include "reports/RecordTable.h"
#include "reports/ReportFill.h"
#include "reports/TReportDM.h"
#include "reports/office/OfficeError.h"

using office::WordTable;
using namespace ReportFill;

namespace {

// The character used as a line break inside one cell text, so an address and its Tel/Fax part
// share one cell on two lines.
constexpr QChar kLineBreak = QChar('\v');

/// Joins texts read in the order given: a braced list is evaluated left to right, so the first
/// missing field is the one reported.
QString joined(std::initializer_list<QString> parts)
{
    // Plain concatenation with no separators, so callers pass spaces and labels as parts of their
    // own.
    QString result;
    for (const QString& part : parts)
        result += part;
    return result;
}

double numberOf(ReportRecords& records, const QString& field)
{
    // Reads the named field of the current record as a number; used for the freight and sundries
    // amounts of a header record.
    return records.value(field).toDouble();
}

/// The totals block below the lines, from row @p r; returns the row after it.
int writeTotals(WordTable& body, int r, bool foreign, const QString& breakdown,
                const QString& quantity, double ntAmount, const QString& amountText)
{
    // The quantity always goes in cell 1 of the first totals row. A foreign document uses two
    // rows: the per-currency breakdown, then the NT$ equivalent on the next row.
    body.setText(r, 1, QStringLiteral("合計冊數：") + quantity + QStringLiteral("項"));
    if (foreign) {
        body.setText(r, 2, QStringLiteral("金額：") + breakdown);
        // The second foreign row also receives the capital amount in cell 4, and it is the row
        // returned.
        ++r;
        body.setText(r, 2, QStringLiteral("折合台幣NT$ ") + TReportDM::FormatF2(ntAmount));
    } else {
        body.setText(r, 2, QStringLiteral("金額：NT$ ") + TReportDM::FormatF2(ntAmount));
    }
    // The capital form is built from amountText, not from ntAmount, so callers pass the text they
    // want spelled out.
    body.setText(r, 4, capitalOf(amountText));
    // Returns the last row written: starting at row 5, a local document returns 5 and a foreign
    // one returns 6. Callers place their following lines at r + 1 and r + 2.
    return r;
}

} // namespace

QString TReportDM::DocumentTemplate(PrintKind kind, bool foreign)
{
    // Each kind maps to a pair of template files, and foreign picks the second name of the pair.
    switch (kind) {
    case PrintKind::Quotation:
        return foreign ? QStringLiteral("Quote1F.dot") : QStringLiteral("Quote1L.dot");
    case PrintKind::CustomerOrder:
        return foreign ? QStringLiteral("OrderF.dot") : QStringLiteral("OrderL.dot");
    case PrintKind::PurchaseOrder:
        return foreign ? QStringLiteral("BuyLF.dot") : QStringLiteral("BuyL.dot");
    case PrintKind::GoodsReceipt:
        return foreign ? QStringLiteral("ImportF.dot") : QStringLiteral("ImportL.dot");
    case PrintKind::PurchaseReturn:
        return foreign ? QStringLiteral("ImpRetF.dot") : QStringLiteral("ImpRetL.dot");
    case PrintKind::Shipment:
        return foreign ? QStringLiteral("ExportF.dot") : QStringLiteral("ExportL.dot");
    case PrintKind::SalesReturn:
        return foreign ? QStringLiteral("ExpRetF.dot") : QStringLiteral("ExpRetL.dot");
    }
    // Reached only for a value outside the listed kinds. PrintDocument then passes this empty name
    // to OpenWordTemplate.
    return {};
}

QString TReportDM::DocumentTitle(PrintKind kind)
{
    switch (kind) {
    case PrintKind::Quotation:
        return QStringLiteral("估價單");
    case PrintKind::CustomerOrder:
        return QStringLiteral("客戶訂單");
    case PrintKind::PurchaseOrder:
        return QStringLiteral("國內採購單");
    case PrintKind::GoodsReceipt:
        return QStringLiteral("進貨單");
    case PrintKind::PurchaseReturn:
        return QStringLiteral("進貨退出單");
    case PrintKind::Shipment:
        return QStringLiteral("出貨單");
    case PrintKind::SalesReturn:
        return QStringLiteral("出貨退回單");
    }
    // For an unlisted kind the title is empty, so PrintDocument's file title then starts with the
    // '_' separator.
    return {};
}

void TReportDM::WriteLines(WordTable& table, ReportRecords& lines, int firstRow, bool foreign,
                           bool fullBookText, ReportProgress* progress)
{
    // Row r advances together with the record cursor. The serial number in column 1 counts from 1
    // at firstRow: with firstRow 2, row 4 gets 3.
    int r = firstRow;
    // Walks every record from the first one to eof. Callers must already have grown the table with
    // expandTwoRows for recordCount rows starting at firstRow.
    for (lines.first(); !lines.eof(); lines.next(), ++r) {
        table.setNumber(r, 1, r - firstRow + 1);
        table.setText(r, 2, lines.text(QStringLiteral("BookNo")));
        QString book = lines.text(QStringLiteral("BookName")).trimmed();
        QString author = lines.text(QStringLiteral("Author")).trimmed();
        // Each non-empty ISBN, year and edition is appended to the title after a '/', and the
        // publisher to the author the same way. For example, title "X", ISBN "123", an empty year
        // and edition "2" give "X/123/2".
        if (fullBookText) {
            for (const char* field : {"ISBN", "PubYear", "Edition"}) {
                const QString part = lines.text(QLatin1String(field)).trimmed();
                if (!part.isEmpty())
                    book += QLatin1Char('/') + part;
            }
            const QString publisher = lines.text(QStringLiteral("BPublisher")).trimmed();
            if (!publisher.isEmpty())
                author += QLatin1Char('/') + publisher;
        }
        table.setText(r, 3, book);
        table.setText(r, 4, author);
        // Foreign tables hold currency price, quantity, discount and rate in columns 5 to 8. Local
        // tables hold NT price, price, quantity and discount there. Column 9 holds UnSum in both.
        if (foreign) {
            // joined reads ori_cr before Price, so "US" and "12.5" give "US$ 12.5".
            table.setText(r, 5,
                          joined({lines.text(QStringLiteral("ori_cr")), QStringLiteral("$ "),
                                  lines.text(QStringLiteral("Price"))}));
            table.setText(r, 6, lines.text(QStringLiteral("Qty")));
            table.setText(r, 7, lines.text(QStringLiteral("Disc")));
            table.setText(r, 8, lines.text(QStringLiteral("Rate")));
        } else {
            table.setText(r, 5, lines.text(QStringLiteral("NTPrice")));
            table.setText(r, 6, lines.text(QStringLiteral("Price")));
            table.setText(r, 7, lines.text(QStringLiteral("Qty")));
            table.setText(r, 8, lines.text(QStringLiteral("Disc")));
        }
        table.setText(r, 9, lines.text(QStringLiteral("UnSum")));
        // One progress step per line written.
        stepProgress(progress);
    }
}

void TReportDM::PrintDocument(ReportRecords& header, ReportRecords& lines, PartnerSide side,
                              PrintKind kind, ReportProgress* progressBar, ReportRecords& totals,
                              ReportRecords& partner)
{
    // Progress spans lineCount + 2 steps. The heading part counts as two steps, set at once after
    // the header table, and each line adds one step.
    const int lineCount = lines.recordCount();
    startProgress(progressBar, lineCount + 2);
    bool foreign = false;
    // MKind is read before any template is opened, because it chooses the foreign or the local
    // file. A failure here shows the error, resets progress and returns without opening Word.
    try {
        foreign = header.value(QStringLiteral("MKind")).toBool();
    } catch (const std::exception& e) {
        ShowFillError(e);
        setProgress(progressBar, 0);
        return;
    }
    // If the template cannot be opened, progress is reset and FinishWord is never called.
    if (!OpenWordTemplate(DocumentTemplate(kind, foreign))) {
        setProgress(progressBar, 0);
        return;
    }
    // The kind's underlying integer value; the header layout below splits on it.
    const int k = int(kind);
    // The document number is appended inside the try block. If reading it fails, the document is
    // still finished under the title without the number.
    QString title = DocumentTitle(kind) + QLatin1Char('_') + m_mainDM.LoginArea();
    try {
        // Held for the whole fill; its destructor runs both at the normal end of the block and
        // when an exception leaves it.
        ControlsDisabled held(lines);
        title += QLatin1Char('_') + header.text(QStringLiteral("PNo"));
        WordTable head = m_word->headerTable();
        WriteLetterhead(head, 1, 2, m_mainDM.AreaName(), m_mainDM.AreaAddress(), m_mainDM.AreaTel(),
                        m_mainDM.AreaFax(), m_mainDM.AreaEMail());
        // Customer documents print the customer's number, name, contact and address. Other
        // documents print the supplier's fields with the supplier labels.
        if (side == PartnerSide::Customer) {
            head.setText(2, 1, QStringLiteral("客戶名稱："));
            head.setText(2, 2,
                         joined({header.text(QStringLiteral("CustNo")), QStringLiteral(" "),
                                 partner.text(QStringLiteral("CustName")),
                                 partner.text(QStringLiteral("Contact"))}));
            QString address =
                joined({partner.text(QStringLiteral("CAddress")), QString(kLineBreak),
                        QStringLiteral(" Tel:"), partner.text(QStringLiteral("CTel")),
                        QStringLiteral(" Fax:"), partner.text(QStringLiteral("CFax"))});
            // Only quotations and shipments add the uniform number after the fax.
            if (kind == PrintKind::Quotation || kind == PrintKind::Shipment)
                address +=
                    QStringLiteral(" 統一編號：") + partner.text(QStringLiteral("Uniform_id"));
            head.setText(3, 2, address);
        } else {
            head.setText(2, 1, QStringLiteral("供應商名稱："));
            head.setText(2, 2,
                         joined({header.text(QStringLiteral("VNo")), QStringLiteral(" "),
                                 partner.text(QStringLiteral("VName")),
                                 partner.text(QStringLiteral("Contact"))}));
            head.setText(3, 2,
                         joined({partner.text(QStringLiteral("VAddress")), QString(kLineBreak),
                                 QStringLiteral("Tel:"), partner.text(QStringLiteral("VTel")),
                                 QStringLiteral(" Fax:"), partner.text(QStringLiteral("VFax"))}));
        }
        head.setText(3, 4, header.text(QStringLiteral("PNo")));
        // Kinds whose value is 5 or less put the remark in row 4 next to the date. Higher kinds
        // put the date in row 4 and the remark in row 5.
        if (k <= 5) {
            // A goods receipt prefixes its remark with the SOrdNo value, separated by two spaces.
            if (kind == PrintKind::GoodsReceipt)
                head.setText(4, 2,
                             joined({QStringLiteral("採:"), header.text(QStringLiteral("SOrdNo")),
                                     QStringLiteral("  "), header.text(QStringLiteral("Remark"))}));
            else
                head.setText(4, 2, header.text(QStringLiteral("Remark")));
            head.setText(4, 4, header.text(QStringLiteral("EDate")));
        } else {
            head.setText(4, 4, header.text(QStringLiteral("EDate")));
            head.setText(5, 2, header.text(QStringLiteral("Remark")));
        }
        // The header is done, which accounts for the first two of the lineCount + 2 steps.
        setProgress(progressBar, 2);

        WordTable body = m_word->table(1);
        lines.first();
        // The lines start at body row 2, so the rows after them begin at 2 + lineCount.
        body.expandTwoRows(2, lineCount);
        WriteLines(body, lines, 2, foreign, true, progressBar);
        // With 3 lines, the lines fill rows 2 to 4 and r starts at 5.
        int r = 2 + lineCount;
        // Quotations and shipments get a freight and sundries row before the totals, which pushes
        // the totals down one row.
        if (kind == PrintKind::Quotation || kind == PrintKind::Shipment) {
            body.setText(r, 1,
                         QStringLiteral("運費：") +
                             FormatF2(numberOf(header, QStringLiteral("FCharge"))));
            body.setText(r, 2,
                         QStringLiteral("雜項：") +
                             FormatF2(numberOf(header, QStringLiteral("Sundries"))));
            ++r;
        }
        // The breakdown is built only for foreign documents. This call passes true, while the
        // counter receipt passes false.
        const QString breakdown = foreign ? CurrencyBreakdown(lines, true) : QString();
        // Worked example, a local shipment with 3 lines: freight on row 5, totals on row 6,
        // invoice date and number on row 7, login name on row 8. A foreign shipment moves the last
        // two to rows 8 and 9.
        r = writeTotals(body, r, foreign, breakdown, totalText(totals, QStringLiteral("SumQty")),
                        totalNumber(totals, QStringLiteral("SumPrice")),
                        totalText(totals, QStringLiteral("SumPrice")));
        if (kind == PrintKind::Shipment) {
            body.setText(r + 1, 3, header.text(QStringLiteral("invDate")));
            body.setText(r + 1, 5, header.text(QStringLiteral("invoice")));
            body.setText(r + 2, 2, m_mainDM.LoginName());
        } else {
            body.setText(r + 1, 2, m_mainDM.LoginName());
        }
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishWord(title);
}

void TReportDM::PrintBranchShipment(const QString& customerNo, const QString& shipmentNo,
                                    ReportProgress* progressBar, const QString& name,
                                    const QString& address, const QString& tel, const QString& fax,
                                    const QString& eMail)
{
    // The branch's own rows, read with bound values: the number comes from a remark text.
    QSqlDatabase db = m_mainDM.MainADOCon.database();
    // The shipment number must parse as an integer after trimming. Otherwise no query runs, the
    // table stays empty, and the not-found message below is shown.
    bool numberOk = false;
    const qlonglong number = shipmentNo.trimmed().toLongLong(&numberOk);
    RecordTable shipment;
    if (numberOk) {
        QSqlQuery query(db);
        // The branch code and the number are bound, not written into the SQL text.
        query.prepare(QStringLiteral("Select * from ExportM where SArea=? and PNo=?"));
        query.addBindValue(customerNo);
        query.addBindValue(number);
        // A query failure shows its error and returns before any template is opened.
        if (!query.exec()) {
            TDialogs::error(query.lastError().text());
            return;
        }
        shipment = RecordTable::fromQuery(query);
    }
    // An unparseable number and a number with no matching rows both end here.
    if (shipment.recordCount() == 0) {
        TDialogs::information(QStringLiteral("查無此分公司資料"));
        return;
    }
    shipment.first();
    // The currency mode comes from the first matching shipment row.
    const bool foreign = shipment.value(QStringLiteral("MKind")).toBool();
    if (!OpenWordTemplate(foreign ? QStringLiteral("ExportF.dot") : QStringLiteral("ExportL.dot")))
        return;
    // The title uses the parsed number, so " 0042 " becomes "42".
    const QString title =
        QStringLiteral("分公司出貨單_") + customerNo + QLatin1Char('_') + QString::number(number);
    try {
        WordTable head = m_word->headerTable();
        WriteLetterhead(head, 1, 2, name, address, tel, fax, eMail);
        head.setText(3, 4, shipment.text(QStringLiteral("PNo")));
        head.setText(4, 4, shipment.text(QStringLiteral("EDate")));
        head.setText(5, 2, shipment.text(QStringLiteral("Remark")));
        // These header values are kept in locals and written to the body after the lines.
        const double freight = shipment.value(QStringLiteral("FCharge")).toDouble();
        const double sundries = shipment.value(QStringLiteral("Sundries")).toDouble();
        const QString invDate = shipment.text(QStringLiteral("invDate"));
        const QString invoice = shipment.text(QStringLiteral("invoice"));

        QSqlQuery query(db);
        query.prepare(QStringLiteral(
            "Select CustNo,CustName,Contact,CAddress,CTel,CFax from Customer where CustNo=?"));
        // The customer is looked up by the CustNo stored in the shipment row, not by customerNo,
        // which is bound as SArea.
        query.addBindValue(shipment.value(QStringLiteral("CustNo")));
        if (!query.exec())
            throw office::OfficeError(query.lastError().text());
        RecordTable customer = RecordTable::fromQuery(query);
        customer.first();
        head.setText(2, 1, QStringLiteral("客戶名稱："));
        head.setText(2, 2,
                     joined({shipment.text(QStringLiteral("CustNo")), QStringLiteral(" "),
                             customer.text(QStringLiteral("CustName")),
                             customer.text(QStringLiteral("Contact"))}));
        head.setText(3, 2,
                     joined({customer.text(QStringLiteral("CAddress")), QString(kLineBreak),
                             QStringLiteral(" Tel:"), customer.text(QStringLiteral("CTel")),
                             QStringLiteral(" Fax:"), customer.text(QStringLiteral("CFax"))}));
        setProgress(progressBar, 2);

        // BookCols is built by the program from a validated branch code, never from input.
        query.prepare(QStringLiteral("Select ExpDetail.*,") + m_mainDM.BookCols() +
                      QStringLiteral(
                          " FROM ExpDetail left join Book on (ExpDetail.BookNo=Book.BookNo)"
                          " where ExpDetail.SArea=? and ExpDetail.PNO=? order by ExpDetail.ETime"));
        query.addBindValue(customerNo);
        query.addBindValue(number);
        if (!query.exec())
            throw office::OfficeError(query.lastError().text());
        RecordTable lines = RecordTable::fromQuery(query);
        // Progress restarts now that the line count is known: lines + 2 steps, set to 2 for the
        // heading already written.
        startProgress(progressBar, lines.recordCount() + 2);
        setProgress(progressBar, 2);
        WordTable body = m_word->table(1);
        body.expandTwoRows(2, lines.recordCount());
        WriteLines(body, lines, 2, foreign, true, progressBar);
        int r = 2 + lines.recordCount();
        // Branch shipments always get the freight and sundries row, as the Shipment kind does in
        // PrintDocument.
        body.setText(r, 1, QStringLiteral("運費：") + FormatF2(freight));
        body.setText(r, 2, QStringLiteral("雜項：") + FormatF2(sundries));
        ++r;
        const QString breakdown = foreign ? CurrencyBreakdown(lines, true) : QString();
        // The totals come from SumExpDetail, keyed by the same branch code and number as the
        // lines.
        query.prepare(QStringLiteral("Select * from SumExpDetail where SArea=? and PNO=?"));
        query.addBindValue(customerNo);
        query.addBindValue(number);
        if (!query.exec())
            throw office::OfficeError(query.lastError().text());
        RecordTable totals = RecordTable::fromQuery(query);
        totals.first();
        r = writeTotals(body, r, foreign, breakdown, totalText(totals, QStringLiteral("SumQty")),
                        totalNumber(totals, QStringLiteral("SumPrice")),
                        totalText(totals, QStringLiteral("SumPrice")));
        // The invoice fields and login name follow the totals with the same offsets as the
        // Shipment case of PrintDocument.
        body.setText(r + 1, 3, invDate);
        body.setText(r + 1, 5, invoice);
        body.setText(r + 2, 2, m_mainDM.LoginName());
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishWord(title);
}

bool TReportDM::BranchShipmentNumber(const QString& remark, QString* shipmentNo)
{
    static const QString marker = QStringLiteral("出貨單");
    const qsizetype at = remark.indexOf(marker);
    if (at < 0) {
        TDialogs::information(QStringLiteral("非分公司資料，無法列印"));
        return false;
    }
    // Takes the text after the first marker, cut by Big5::leftBytes to 34 bytes, then trimmed. For
    // example, "…出貨單 1234 " gives "1234".
    const QString number = Big5::leftBytes(remark.mid(at + marker.size()), 34).trimmed();
    bool ok = false;
    // The parse only validates. The text itself is handed back, and PrintBranchShipment parses it
    // again.
    number.toLongLong(&ok);
    if (!ok) {
        TDialogs::information(QStringLiteral("出貨單編號不明，無法列印"));
        return false;
    }
    *shipmentNo = number;
    return true;
}

void TReportDM::PrintCounterReceipt(ReportRecords& lines, ReportProgress* progressBar,
                                    const QString& amountText, const QString& quantityText,
                                    const QString& saleDate, bool foreign, ReportRecords& customer)
{
    const int lineCount = lines.recordCount();
    // Progress here counts only the lines, with no heading steps.
    startProgress(progressBar, lineCount);
    if (!OpenWordTemplate(foreign ? QStringLiteral("GuestF.dot") : QStringLiteral("GuestL.dot")))
        return;
    QString title = QStringLiteral("銷售單_") + m_mainDM.LoginArea();
    try {
        ControlsDisabled held(lines);
        WordTable body = m_word->table(1);
        // The letterhead goes in the body table itself; there is no separate header table as in
        // PrintDocument.
        WriteLetterhead(body, 1, 2, m_mainDM.AreaName(), m_mainDM.AreaAddress(), m_mainDM.AreaTel(),
                        m_mainDM.AreaFax(), m_mainDM.AreaEMail());
        body.setText(2, 2,
                     joined({customer.text(QStringLiteral("CustNo")), QStringLiteral(" "),
                             customer.text(QStringLiteral("CustName")),
                             customer.text(QStringLiteral("Contact"))}));
        body.setText(2, 4, saleDate);
        // The lines start at row 4, and fullBookText is false, so titles and authors print without
        // the '/' extras.
        body.expandTwoRows(4, lineCount);
        WriteLines(body, lines, 4, foreign, false, progressBar);
        const int r = 4 + lineCount;
        const QString breakdown = foreign ? CurrencyBreakdown(lines, false) : QString();
        // Thousands separators are removed before parsing, so "1,234.50" gives 1234.5. Any other
        // text that does not parse throws, and the catch below reports it.
        QString plain = amountText.trimmed();
        plain.remove(QLatin1Char(','));
        bool ok = false;
        const double amount = plain.toDouble(&ok);
        if (!ok)
            throw office::OfficeError(QStringLiteral("「%1」不是有效的數值").arg(amountText));
        // The printed figure uses the parsed amount, while the capital form receives amountText as
        // given, commas included.
        writeTotals(body, r, foreign, breakdown, quantityText, amount, amountText);
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishWord(title);
}

// Adapter that wraps the data sets as records. The partner comes from PartyDS for the given side.
void TReportDM::PrintDocument(TDataSet& header, TDataSet& lines, PartnerSide side, PrintKind kind,
                              ReportProgress* progressBar, TDataSet& totals)
{
    DataSetRecords headerRecords(header);
    DataSetRecords lineRecords(lines);
    DataSetRecords totalRecords(totals);
    DataSetRecords partnerRecords(m_mainDM.PartyDS(side));
    PrintDocument(headerRecords, lineRecords, side, kind, progressBar, totalRecords,
                  partnerRecords);
}

// Adapter in which the customer record is the current row of CustDS.
void TReportDM::PrintCounterReceipt(TDataSet& lines, ReportProgress* progressBar,
                                    const QString& amountText, const QString& quantityText,
                                    const QString& saleDate, bool foreign)
{
    DataSetRecords lineRecords(lines);
    DataSetRecords customerRecords(m_mainDM.CustDS);
    PrintCounterReceipt(lineRecords, progressBar, amountText, quantityText, saleDate, foreign,
                        customerRecords);
}
