// The workbooks of settlement: a write-off of payables or receivables, and the counter's day
// sheet with the branch's open receivables below it.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "reports/DataSetRecords.h"
#include "reports/RecordTable.h"
#include "reports/ReportFill.h"
#include "reports/TReportDM.h"
#include "reports/office/OfficeError.h"

using office::ExcelWorkbook;
using namespace ReportFill;

namespace {

/// A figure as a number the sheet computes with; an empty field leaves the cell empty, and a
/// text that is no number stays text rather than becoming 0.
QVariant figure(const QVariant& value)
{
    // An empty field gives an invalid QVariant, which setCell turns into an empty cell.
    if (value.isNull())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QVariant(number) : QVariant(value.toString());
}

/// A date as the sheet's own date; the texts the backends give ("yyyy/MM/dd", ISO) are read too.
QVariant dateValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    // A QDate or QDateTime is kept only when valid; an invalid one gives an empty cell instead of
    // a broken date.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? value : QVariant();
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        return when.isValid() ? QVariant(when.date()) : QVariant();
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // Only the first ten characters are parsed, so a text with a time after the date still reads
    // as a date; the slash form is tried before the ISO form.
    for (const QString& format : {QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(text.left(10), format);
        if (date.isValid())
            return date;
    }
    // A text matching neither form is written as it stands rather than dropped.
    return text;
}

/// Discount rate of a book's discount class on the day sheet; none for other classes.
QVariant classRate(const QString& discountClass)
{
    // The rates are fixed in code; a class outside these six gives an invalid QVariant, so the
    // rate cell stays empty.
    static const QHash<QString, double> rates = {{QStringLiteral("A"), 0.70},
                                                 {QStringLiteral("B"), 0.75},
                                                 {QStringLiteral("C"), 0.80},
                                                 {QStringLiteral("D"), 0.85},
                                                 {QStringLiteral("E"), 0.45},
                                                 {QStringLiteral("F"), 0.90}};
    // The class is trimmed and upper-cased first, so " b" finds the rate of B.
    const auto it = rates.constFind(discountClass.trimmed().toUpper());
    return it == rates.constEnd() ? QVariant() : QVariant(*it);
}

/// The 5 % tax contained in a taxed amount, to the cent (halves up).
double containedTax(double amount)
{
    // The tax is scaled to cents, 0.5 is added and the result truncated. For 105: 105/1.05*0.05 =
    // 5, and 500.5 truncates to 500 cents, giving 5.00. For 100 the sum is 476.69, which truncates
    // to 476, giving 4.76.
    return std::trunc(amount / 1.05 * 0.05 / 0.01 + 0.5) * 0.01;
}

// One write-off line copied out of its dataset so the lines can be sorted by value; date is the
// sort key, while dateCell is what the sheet receives and may be text.
struct WriteOffLine
{
    // Invalid when dateCell holds text or nothing, so two such lines tie on date and are ordered
    // by kind and number.
    QDate date;
    QVariant dateCell;
    QString kind;
    QVariant number;
    QVariantList figures; ///< SPay, SumPay, OffPay, OffMoney
    QString remark;
};

// One counter sale copied out of its dataset for sorting by time; outsideEdition decides which
// amount column the line fills.
struct CounterLine
{
    QString time;
    QString bookNo;
    QString book;
    QVariant ntPrice;
    QVariant qty;
    QString discountClass;
    bool outsideEdition = false;
    QVariant amount;
    QString remark;
};

/// Rows of a dataset by value, so the report can order them without moving the window's rows.
template <typename Row, typename Read>
std::vector<Row> readRows(ReportRecords& records, Read read)
{
    // recordCount only sizes the reservation, and a negative count counts as none. The loop calls
    // read once per record from first to eof and leaves the records at their end.
    std::vector<Row> rows;
    rows.reserve(size_t(std::max(0, records.recordCount())));
    for (records.first(); !records.eof(); records.next())
        rows.push_back(read(records));
    return rows;
}

// Open receivables of one area. The ? takes the login area, and EComplete=0 keeps write-offs not
// yet completed. YetMoney is SPay less SumPay less OffMoney. The left join keeps lines whose
// customer is missing, with an empty name. Rows come ordered by customer, kind and number.
const char* const kReceivablesSql =
    "select EWODetail.SKind,EWODetail.SNo,Customer.CustName,EWODetail.OffMoney,"
    "EWODetail.SPay-EWODetail.SumPay-EWODetail.OffMoney as YetMoney,EWODetail.Remark "
    "from (ExpWOff inner join EWODetail on (ExpWOff.SArea=EWODetail.SArea and "
    "ExpWOff.PNo=EWODetail.PNo)) left join Customer on (ExpWOff.CustNo=Customer.CustNo) "
    "where ExpWOff.SArea=? and ExpWOff.EComplete=0 "
    "order by ExpWOff.CustNo,EWODetail.SKind,EWODetail.SNo";

} // namespace

QString TReportDM::WriteOffTemplate(WriteOffs::Side side)
{
    // Payables use ImpWOff.xlt; any other side uses ExpWOff.xlt.
    return side == WriteOffs::Side::Payables ? QStringLiteral("ImpWOff.xlt")
                                          : QStringLiteral("ExpWOff.xlt");
}

void TReportDM::PrintWriteOff(WriteOffs::Side side, ReportRecords& header, ReportRecords& lines,
                              ReportRecords& totals, const QVariant& payResult,
                              ReportRecords& partner, ReportProgress* progressBar)
{
    const bool payables = side == WriteOffs::Side::Payables;
    const int lineCount = lines.recordCount();
    // One step per line, plus two for the header and totals cells, which set positions 1 and 2
    // below.
    startProgress(progressBar, lineCount + 2);
    // When the template cannot be opened, the bar is reset and nothing else runs; FinishExcel is
    // not reached.
    if (!OpenExcelTemplate(WriteOffTemplate(side))) {
        setProgress(progressBar, 0);
        return;
    }
    QString title = (payables ? QStringLiteral("進貨沖銷單_") : QStringLiteral("出貨沖銷單_")) +
                    m_mainDM.LoginArea();
    try {
        ControlsDisabled held(lines);
        ExcelWorkbook& sheet = *m_excel;
        // The document number joins the title inside the try, so a failure reading it still leaves
        // a title for FinishExcel after the catch.
        title += QLatin1Char('_') + header.text(QStringLiteral("PNo"));
        // The left section stays empty; the right gets the letterhead and the header codes for
        // page count, page number and print date.
        sheet.setHeader(QString(),
                        SheetLetterhead() + QStringLiteral("\n共&N頁(第&P頁)\n印表日期：&D"));

        // The prefix picks the partner's fields: payables read VAddress, VTel and VFax, other
        // sides CAddress, CTel and CFax.
        const QString p = payables ? QStringLiteral("V") : QStringLiteral("C");
        const QString name = payables ? QStringLiteral("VName") : QStringLiteral("CustName");
        sheet.setCell(1, 3,
                      header.text(payables ? QStringLiteral("VNo") : QStringLiteral("CustNo")) +
                          QLatin1Char(' ') + partner.text(name) +
                          partner.text(QStringLiteral("Contact")));
        sheet.setCell(2, 3,
                      partner.text(p + QStringLiteral("Address")) + QStringLiteral(" Tel:") +
                          partner.text(p + QStringLiteral("Tel")) + QStringLiteral(" Fax:") +
                          partner.text(p + QStringLiteral("Fax")));
        sheet.setCell(2, 9, figure(header.value(QStringLiteral("PNo"))));
        sheet.setCell(3, 9, dateValue(header.value(QStringLiteral("BDate"))));
        sheet.setCell(4, 3, header.text(QStringLiteral("Remark")));
        sheet.setCell(4, 9, dateValue(header.value(QStringLiteral("EDate"))));
        sheet.setCell(5, 7, figure(header.value(QStringLiteral("POff"))));
        setProgress(progressBar, 1);
        // Only the first totals record is read; with none, both total cells show 0 rather than
        // staying empty.
        totals.first();
        const auto total = [&](const char* field) {
            return totals.eof() ? QVariant(0.0) : figure(totals.value(QLatin1String(field)));
        };
        sheet.setCell(5, 3, total("SumSPay"));
        sheet.setCell(5, 5, total("SumOff"));
        sheet.setCell(5, 9, figure(payResult));
        setProgress(progressBar, 2);

        std::vector<WriteOffLine> rows = readRows<WriteOffLine>(lines, [](ReportRecords& l) {
            WriteOffLine line;
            line.dateCell = dateValue(l.value(QStringLiteral("EDate")));
            line.date = line.dateCell.toDate();
            line.kind = l.text(QStringLiteral("SKind"));
            line.number = figure(l.value(QStringLiteral("SNo")));
            for (const char* field : {"SPay", "SumPay", "OffPay", "OffMoney"})
                line.figures.append(figure(l.value(QLatin1String(field))));
            line.remark = l.text(QStringLiteral("Remark"));
            return line;
        });
        // Newest first; within a day by source and number.
        std::stable_sort(rows.begin(), rows.end(), [](const WriteOffLine& a, const WriteOffLine& b) {
            // The sort is stable, so lines equal on all three keys keep their dataset order.
            if (a.date != b.date)
                return a.date > b.date;
            if (a.kind != b.kind)
                return a.kind < b.kind;
            // Numbers compare as doubles, so 9 sorts before 10; a number kept as text counts as 0.
            return a.number.toDouble() < b.number.toDouble();
        });

        // All line rows at once: the rows under the line area move down as one block.
        const int firstRow = 7;
        const int count = int(rows.size());
        // Row 7 is the line row, and count - 1 copies of its format open below it. With 5 lines,
        // rows 8 to 11 are inserted and the old row 8 moves to 12. With 0 or 1 line nothing is
        // inserted.
        sheet.insertRowsBelow(firstRow, count - 1);
        for (int i = 0; i < count; ++i) {
            const WriteOffLine& line = rows.at(size_t(i));
            const int r = firstRow + i;
            sheet.setCell(r, 2, i + 1);
            sheet.setCell(r, 3, line.kind + QLatin1Char(' ') + line.number.toString());
            sheet.setCell(r, 4, line.dateCell);
            for (int f = 0; f < 4; ++f)
                sheet.setCell(r, 5 + f, line.figures.at(f));
            sheet.setCell(r, 9, line.remark);
            stepProgress(progressBar);
        }
        // last is the final line row, and stays row 7 even with no lines; 5 lines give 11.
        const int last = firstRow + std::max(count, 1) - 1;
        sheet.deleteRow(last + 1); // the template's format row
        // With 0 or 1 line, last + 1 was row 8, so this second delete removes the row that moved
        // up into 8. With more lines, rows 7 to last take the formats of row 8.
        if (count <= 1)
            sheet.deleteRow(8);
        else
            sheet.copyRowFormats(8, firstRow, last);
        // The login name goes two rows below the last line: row 13 with 5 lines.
        sheet.setCell(last + 2, 7, m_mainDM.LoginName());
    } catch (const std::exception& e) {
        // After an error the bar is still reset and FinishExcel still runs on the partly filled
        // workbook.
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishExcel(title);
}

void TReportDM::PrintWriteOff(WriteOffs::Side side, TDataSet& header, TDataSet& lines,
                              TDataSet& totals, ReportProgress* progressBar)
{
    // Payments typed since the last read count in the totals.
    if (totals.isActive())
        totals.requery();
    // These column names fix the order each values list below must follow. OffPay is not read from
    // the dataset but computed by TMainDM::OffPay for each row.
    RecordTable lineRecords({QStringLiteral("SKind"), QStringLiteral("SNo"),
                             QStringLiteral("EDate"), QStringLiteral("SPay"),
                             QStringLiteral("SumPay"), QStringLiteral("OffPay"),
                             QStringLiteral("OffMoney"), QStringLiteral("Remark")},
                            {});
    try {
        for (int row = 0; row < lines.recordCount(); ++row) {
            QVariantList values;
            for (const char* field : {"SKind", "SNo", "EDate", "SPay", "SumPay"})
                values.append(lines.value(row, QLatin1String(field)));
            values.append(TMainDM::OffPay(lines, row));
            values.append(lines.value(row, QStringLiteral("OffMoney")));
            values.append(lines.value(row, QStringLiteral("Remark")));
            lineRecords.append(values);
        }
    } catch (const std::exception& e) {
        // A failure while copying the lines stops before any template is opened.
        ShowFillError(e);
        return;
    }
    DataSetRecords headerRecords(header);
    DataSetRecords totalRecords(totals);
    // Vendors for payables, customers otherwise; the record overload picks their field names by
    // the same side.
    DataSetRecords partnerRecords(side == WriteOffs::Side::Payables ? m_mainDM.VenDS
                                                                 : m_mainDM.CustDS);
    PrintWriteOff(side, headerRecords, lineRecords, totalRecords, m_mainDM.PayResult(header),
                  partnerRecords, progressBar);
}

RecordTable TReportDM::OpenReceivables(QString* error)
{
    QSqlQuery query(m_mainDM.MainADOCon.database());
    query.setForwardOnly(true);
    // error must be non-null. On a failed prepare or exec it receives the driver's message and the
    // table is empty; the caller tells this apart from an empty result by the error text.
    if (!query.prepare(QLatin1String(kReceivablesSql))) {
        *error = query.lastError().text();
        return {};
    }
    // The area is bound as a value, not spliced into the SQL text.
    query.addBindValue(m_mainDM.LoginArea());
    if (!query.exec()) {
        *error = query.lastError().text();
        return {};
    }
    return RecordTable::fromQuery(query);
}

void TReportDM::PrintCounterDay(ReportRecords& header, ReportRecords& lines,
                                ReportRecords& receivables, ReportProgress* progressBar)
{
    const int lineCount = lines.recordCount();
    startProgress(progressBar, lineCount + 6);
    if (!OpenExcelTemplate(QStringLiteral("Counter.xlt"))) {
        setProgress(progressBar, 0);
        return;
    }
    QString title = QStringLiteral("櫃台單日清單_") + m_mainDM.LoginArea();
    try {
        ControlsDisabled held(lines);
        ExcelWorkbook& sheet = *m_excel;
        const QString number = header.text(QStringLiteral("PNo"));
        title += QLatin1Char('_') + number;
        // headerText doubles any & in the area name so it is not read as a header code. The left
        // section starts with the &12 font-size code, and the right stays empty.
        sheet.setHeader(QStringLiteral("&12店名：") +
                            ExcelWorkbook::headerText(m_mainDM.AreaName() + QLatin1Char('(') +
                                                      number + QLatin1Char(')')),
                        QString());
        sheet.setCell(3, 1, dateValue(header.value(QStringLiteral("EDate"))));
        sheet.setCell(3, 10, header.text(QStringLiteral("Remark")));
        stepProgress(progressBar);

        std::vector<CounterLine> rows = readRows<CounterLine>(lines, [](ReportRecords& l) {
            CounterLine line;
            line.time = l.text(QStringLiteral("ETime"));
            line.bookNo = l.text(QStringLiteral("BookNo"));
            line.book = l.text(QStringLiteral("BookName"));
            // Each nonempty publisher, year and edition is joined to the title after a slash:
            // "Name", "Pub", "" and "3" give "Name/Pub/3".
            for (const char* field : {"BPublisher", "PubYear", "Edition"}) {
                const QString part = l.text(QLatin1String(field)).trimmed();
                if (!part.isEmpty())
                    line.book += QLatin1Char('/') + part;
            }
            line.ntPrice = figure(l.value(QStringLiteral("NTPrice")));
            line.qty = figure(l.value(QStringLiteral("Qty")));
            line.discountClass = l.text(QStringLiteral("KDiscount"));
            line.outsideEdition = l.value(QStringLiteral("EKind")).toBool();
            line.amount = figure(l.value(QStringLiteral("UnSum")));
            line.remark = l.text(QStringLiteral("Remark"));
            return line;
        });
        // Times compare as text, which orders them by clock time only when they share one
        // zero-padded format; the stable sort keeps dataset order for equal times.
        std::stable_sort(rows.begin(), rows.end(), [](const CounterLine& a, const CounterLine& b) {
            return a.time < b.time;
        });

        const int firstRow = 5;
        const int count = int(rows.size());
        // Row 5 is the line row; count - 1 copies of its format open below it, and none for 0 or 1
        // line.
        sheet.insertRowsBelow(firstRow, count - 1);
        for (int i = 0; i < count; ++i) {
            const CounterLine& line = rows.at(size_t(i));
            const int r = firstRow + i;
            const QString n = QString::number(r);
            // The remark is trimmed and upper-cased before matching, so "cc " counts as CC.
            const QString remark = line.remark.trimmed().toUpper();
            const bool cc = remark == QLatin1String("CC");
            const bool tax = remark == QLatin1String("TAX");
            sheet.setCell(r, 1, i + 1);
            // left(5) keeps the hours and minutes of an hh:mm:ss time.
            sheet.setCell(r, 2, line.time.left(5));
            sheet.setCell(r, 3, line.bookNo);
            sheet.setCell(r, 5, line.book);
            sheet.setCell(r, 10, line.ntPrice);
            sheet.setCell(r, 11, line.qty);
            sheet.setCell(r, 12, classRate(line.discountClass));
            // The amount goes to column O (15) for an outside-edition line, else to N (14). CC
            // also puts it in M, and PELLIX or AC put it in P.
            sheet.setCell(r, line.outsideEdition ? 15 : 14, line.amount);
            if (cc)
                sheet.setCell(r, 13, line.amount);
            if (remark == QLatin1String("PELLIX") || remark == QLatin1String("AC"))
                sheet.setCell(r, 16, line.amount);
            sheet.setCell(r, 17, line.remark);
            // Column R gets containedTax of the amount for both CC and TAX remarks.
            if (cc || tax)
                sheet.setCell(r, 18, containedTax(line.amount.toDouble()));
            // Row 5 gives =(N5+O5)-(J5*K5*L5) for a plain line, and
            // =(N5+O5)-(J5*K5*L5)-((N5+O5)/1.05*0.05) for TAX.
            QString formula = QStringLiteral("=(N") + n + QStringLiteral("+O") + n +
                              QStringLiteral(")-(J") + n + QStringLiteral("*K") + n +
                              QStringLiteral("*L") + n;
            if (cc)
                formula += QStringLiteral(")-((N") + n + QStringLiteral("+O") + n +
                           QStringLiteral(")/1.08*0.08)");
            else if (tax)
                formula += QStringLiteral(")-((N") + n + QStringLiteral("+O") + n +
                           QStringLiteral(")/1.05*0.05)");
            else
                formula += QStringLiteral(")");
            sheet.setFormula(r, 19, formula);
            stepProgress(progressBar);
        }

        const int last = firstRow + std::max(count, 1) - 1;
        // Rows 6 to last take row 5's formats. The row just under the lines is then deleted, so
        // the row below it moves up to last + 1, where the totals go. With 3 lines, last is 7 and
        // the totals land in row 8.
        sheet.copyRowFormats(firstRow, firstRow + 1, last);
        sheet.deleteRow(last + 1);
        const int c = last + 1;
        const QString lastText = QString::number(last);
        // Each listed column is summed over the line rows: with 3 lines, J8 holds =SUM(J5:J7).
        for (const char* column : {"J", "K", "M", "N", "O", "P", "R", "S"}) {
            const QString col = QLatin1String(column);
            sheet.setFormula(c, ExcelWorkbook::columnNumber(col),
                             QStringLiteral("=SUM(") + col + QStringLiteral("5:") + col + lastText +
                                 QLatin1Char(')'));
        }
        const QString cText = QString::number(c);
        // Under the totals, column N adds the N and O totals: =SUM(N8:O8) with 3 lines.
        sheet.setFormula(c + 1, 14,
                         QStringLiteral("=SUM(N") + cText + QStringLiteral(":O") + cText +
                             QLatin1Char(')'));
        stepProgress(progressBar);

        // The branch's open receivables, one row each, below the day's totals.
        const int s = c + 3;
        const int receivableCount = receivables.recordCount();
        // Rows for the receivables open below s as they do for the lines; 0 or 1 receivable
        // inserts none.
        sheet.insertRowsBelow(s, receivableCount - 1);
        int r = s;
        // Sum of OffMoney over the receivables with a nonempty remark; a value that is text counts
        // as 0.
        double remarkedTotal = 0;
        for (receivables.first(); !receivables.eof(); receivables.next(), ++r) {
            const QVariant paid = figure(receivables.value(QStringLiteral("OffMoney")));
            const QString remark = receivables.text(QStringLiteral("Remark")).trimmed();
            sheet.setCell(r, 1,
                          receivables.text(QStringLiteral("SKind")) + QLatin1Char(' ') +
                              receivables.text(QStringLiteral("SNo")));
            sheet.setCell(r, 3, receivables.text(QStringLiteral("CustName")));
            sheet.setCell(r, 6, paid);
            sheet.setCell(r, 7, figure(receivables.value(QStringLiteral("YetMoney"))));
            sheet.setCell(r, 8, remark);
            if (!remark.isEmpty())
                remarkedTotal += paid.toDouble();
        }
        // e is the last receivable row, and is s itself when there are none or one.
        const int e = s + std::max(receivableCount, 1) - 1;
        if (receivableCount >= 2)
            sheet.copyRowFormats(s, s + 1, e);
        stepProgress(progressBar);

        // With 3 lines and 2 receivables, c = 8, s = 11, e = 12 and t = 13, so F13 holds
        // =SUM(F11:F12).
        const int t = e + 1;
        const QString sText = QString::number(s);
        const QString eText = QString::number(e);
        const QString tText = QString::number(t);
        const QString t1Text = QString::number(t + 1);
        for (const char* column : {"F", "G", "L", "P"}) {
            const QString col = QLatin1String(column);
            sheet.setFormula(t, ExcelWorkbook::columnNumber(col),
                             QStringLiteral("=SUM(") + col + sText + QLatin1Char(':') + col +
                                 eText + QLatin1Char(')'));
        }
        // Written only when nonzero, so without a remarked amount column H of the totals row keeps
        // what the template has there.
        if (remarkedTotal != 0)
            sheet.setCell(t, 8, remarkedTotal);
        // With the same numbers: E14 = N8+O8+F13+L13-P13, I14 = Q1+E14-M8-P8-H13 and Q14 =
        // I14-M14.
        sheet.setFormula(t + 1, 5,
                         QStringLiteral("=N") + cText + QStringLiteral("+O") + cText +
                             QStringLiteral("+F") + tText + QStringLiteral("+L") + tText +
                             QStringLiteral("-P") + tText);
        sheet.setFormula(t + 1, 9,
                         QStringLiteral("=Q1+E") + t1Text + QStringLiteral("-M") + cText +
                             QStringLiteral("-P") + cText + QStringLiteral("-H") + tText);
        sheet.setFormula(t + 1, 17, QStringLiteral("=I") + t1Text + QStringLiteral("-M") + t1Text);
        // The login name goes two rows under the receivables' totals.
        sheet.setCell(t + 2, 10, m_mainDM.LoginName());
        stepProgress(progressBar);
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    setProgress(progressBar, 0);
    FinishExcel(title);
}

void TReportDM::PrintCounterDay(TDataSet& header, TDataSet& lines, ReportProgress* progressBar)
{
    // The header as saved; a header being edited is the window's newest state already.
    if (header.isActive() && !header.isEditing())
        header.requery();
    QString error;
    // Receivables are queried first, so a failed query stops with its message before any workbook
    // opens.
    RecordTable receivables = OpenReceivables(&error);
    if (!error.isEmpty()) {
        ShowFillError(office::OfficeError(error));
        return;
    }
    // PositionKept lives until the call returns, across the fill that walks lines from first to
    // eof.
    ReportFill::PositionKept position(lines);
    DataSetRecords headerRecords(header);
    DataSetRecords lineRecords(lines);
    PrintCounterDay(headerRecords, lineRecords, receivables, progressBar);
}
