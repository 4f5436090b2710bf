#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "data/ReportProgress.h"
#include "data/Schema.h"
#include "data/WriteOffs.h"
#include "reports/RecordTable.h"
#include "reports/ReportDesktop.h"
#include "reports/ReportRecords.h"
#include "reports/office/ExcelWorkbook.h"
#include "reports/office/WordDocument.h"

class TDataSet;
class TMainDM;

/// The forms PrintDocument fills. Numbered as the print buttons pass them; not DocKind.
enum class PrintKind {
    Quotation = 1,
    CustomerOrder = 2,
    PurchaseOrder = 3,
    GoodsReceipt = 4,
    PurchaseReturn = 5,
    Shipment = 6,
    SalesReturn = 7,
};

/// Whose name and address head a printed document: the document kind's side of trade.
using PartnerSide = PartySide;

/**
 * @brief The report data module: opens a template from the Report folder as a new document,
 * lets a report operation fill it, saves it under a fresh name in the user's documents folder
 * and hands it to the desktop's office application.
 *
 * Only one report runs at a time; each leaves a new document and never replaces an earlier one.
 *
 * @code
 * if (!reportDM.OpenWordTemplate("ExportF.dot"))
 *     return;                       // the message has been shown
 * try {
 *     reportDM.WordDocument1().table(1).setText(2, 2, bookNo);
 * } catch (const std::exception& e) {
 *     reportDM.ShowFillError(e);
 * }
 * reportDM.FinishWord("出貨單_C0_12");
 * @endcode
 */
class TReportDM : public QObject
{
    Q_OBJECT
public:
    TReportDM(TMainDM& mainDM, ReportDesktop& desktop, QObject* parent = nullptr);
    ~TReportDM() override;

    // --- engine -----------------------------------------------------------------------------
    /// Opens a template such as "Quote1F.dot" (kept as "Quote1F.dotx") as a new document.
    bool OpenWordTemplate(const QString& fileName);
    /// Opens a template such as "Quote.xlt" (kept as "Quote.xltx") as a new workbook.
    bool OpenExcelTemplate(const QString& fileName);
    office::WordDocument& WordDocument1() { return *m_word; }
    office::ExcelWorkbook& ExcelWorkbook1() { return *m_excel; }

    /// Saves the document being filled under a fresh name made from @p title and hands it to
    /// the desktop. Returns the file, empty when nothing could be saved.
    QString FinishWord(const QString& title);
    QString FinishExcel(const QString& title);
    /// Shows the text of a failure caught while filling.
    static void ShowFillError(const std::exception& error);

    /// Folders searched for templates, first match wins: the per-user override folder, the
    /// folder named by HEYU_REPORT_DIR, the Report folder beside the program, the installed one.
    QStringList TemplateFolders() const { return m_templateFolders; }
    void SetTemplateFolders(const QStringList& folders) { m_templateFolders = folders; }
    /// The template file for a name as the reports give it; empty when none is found.
    QString TemplatePath(const QString& fileName) const;
    /// Where filled documents go: the user's documents folder unless set.
    QString OutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const QString& folder) { m_outputFolder = folder; }
    /// The last document saved, for the caller and for checks.
    QString LastDocument() const { return m_lastDocument; }

    /// The standard letterhead: @p name before the cell's caption, the contact block after it.
    static void WriteLetterhead(office::WordTable& table, int row, int column, const QString& name,
                                const QString& address, const QString& tel, const QString& fax,
                                const QString& eMail);
    /// Per-currency totals of the lines: "US$1,234.00 ; NT$ 100.00 ; ". With @p plainLastMark
    /// only the last group has the blank after "$" (document printing); otherwise every group.
    static QString CurrencyBreakdown(ReportRecords& lines, bool plainLastMark);
    /// "#,##0.00" and "#,##0" as the forms print them.
    static QString FormatF2(double value);
    static QString FormatF0(double value);

    // --- document printing -----------------------------------------------------------------
    /// The common form of the seven trade documents. @p partner is the single-customer or
    /// single-supplier lookup holding the document's partner.
    void PrintDocument(ReportRecords& header, ReportRecords& lines, PartnerSide side,
                       PrintKind kind, ReportProgress* progressBar, ReportRecords& totals,
                       ReportRecords& partner);
    /// The head office prints a shipment as branch @p customerNo recorded it.
    void PrintBranchShipment(const QString& customerNo, const QString& shipmentNo,
                             ReportProgress* progressBar, const QString& name,
                             const QString& address, const QString& tel, const QString& fax,
                             const QString& eMail);
    /// The branch's own shipment number as a head-office shipment's remark carries it: the
    /// text after "出貨單", at most 34 Big5 bytes, trimmed, an integer. Tells the user and
    /// returns false when the remark has no "出貨單" or the number is unclear.
    static bool BranchShipmentNumber(const QString& remark, QString* shipmentNo);
    /// A walk-in sale; @p customer is the counter's customer lookup.
    void PrintCounterReceipt(ReportRecords& lines, ReportProgress* progressBar,
                             const QString& amountText, const QString& quantityText,
                             const QString& saleDate, bool foreign, ReportRecords& customer);

    /// The same from the windows' datasets; the partner is the one the single-customer
    /// (`CustDS`) or single-supplier (`VenDS`) lookup of TMainDM holds.
    void PrintDocument(TDataSet& header, TDataSet& lines, PartnerSide side, PrintKind kind,
                       ReportProgress* progressBar, TDataSet& totals);
    /// The counter's customer is the one `CustDS` holds.
    void PrintCounterReceipt(TDataSet& lines, ReportProgress* progressBar,
                             const QString& amountText, const QString& quantityText,
                             const QString& saleDate, bool foreign);

    static QString DocumentTemplate(PrintKind kind, bool foreign);
    static QString DocumentTitle(PrintKind kind);

    // --- quotation forms, foreign purchase order, quotation export, inquiry, picking list --
    /// A quotation with the discount factor marked up: variant 1 ("Quote2.dot", +0.05, with the
    /// customer's details) or 2 ("Quote3.dot", +0.10, the date only, total in capital numerals).
    /// @p customer is the single-customer lookup holding the quotation's customer.
    void PrintQuoteVariant(ReportRecords& header, ReportRecords& lines, int variant,
                           ReportProgress* progressBar, ReportRecords& totals,
                           ReportRecords& customer);
    /// The customer is the one `CustDS` holds.
    void PrintQuoteVariant(TDataSet& header, TDataSet& lines, int variant,
                           ReportProgress* progressBar, TDataSet& totals);
    /// The English-headed purchase order for a foreign supplier ("BuyF.dot"): the order's
    /// header with @p supplier (the single-supplier lookup holding its supplier) and @p agent
    /// (its shipping agent, no row when it has none), one row per line, the quantity and the
    /// per-currency amounts after them and the NT$ total at the form's first bookmark.
    void PrintForeignPurchaseOrder(ReportRecords& header, ReportRecords& lines,
                                   ReportProgress* progressBar, ReportRecords& totals,
                                   ReportRecords& supplier, ReportRecords& agent);
    /// The supplier is the one `VenDS` holds. The shipping agent is read by the header's `FNo`
    /// into `ForwarderDS`, which stays on it; while that dataset holds an edit in the agents'
    /// window it is left as it is and the agent is read on its own.
    void PrintForeignPurchaseOrder(TDataSet& header, TDataSet& lines, ReportProgress* progressBar,
                                   TDataSet& totals);
    /// The quotation's lines into "Quote.xlt", one row per line from row 2; the list price is
    /// the foreign one (`FPrice`) when @p foreign, else `NTPrice`.
    void ExportQuoteToExcel(ReportRecords& lines, ReportProgress* progressBar, bool foreign);
    void ExportQuoteToExcel(TDataSet& lines, ReportProgress* progressBar, bool foreign);
    /// The price-inquiry answer sheet ("Inquire.dot"): three table rows per line from row 6, the
    /// clerk's name and the NT$ sum after them. @p customer holds the inquiry's customer.
    void PrintInquiry(ReportRecords& header, ReportRecords& lines, ReportProgress* progressBar,
                      ReportRecords& customer);
    /// The customer is the one `CustDS` holds.
    void PrintInquiry(TDataSet& header, TDataSet& lines, ReportProgress* progressBar);
    /// The picking list of an order: sorts @p lines by shelf location ("SArea,PNo,Loc ASC"; they
    /// stay so, lines without a location first) and writes one text line per book into
    /// "BookLocation.txt" in the data folder, replacing an earlier list whole. Tells the user
    /// where the file is, or why it could not be written (a folder that takes no file is found
    /// before the lines are sorted); returns the file, empty when nothing was written.
    QString WritePickingList(TDataSet& lines);
    /// The file the picking list is written to.
    static QString PickingListPath();

    // --- labels ----------------------------------------------------------------------------
    /// Address labels, two to a sheet row. Kind 0: the current customer @p copies times;
    /// kind 1: every customer once; kind 2: every customer once with number and name.
    void PrintCustomerLabels(ReportRecords& customers, ReportProgress* progressBar, int copies,
                             int kind);
    void PrintCustomerLabels(TDataSet& customers, ReportProgress* progressBar, int copies,
                             int kind);
    /// Book labels, four to a sheet row, one per copy of each chosen line. @p selectedRows are
    /// row numbers of @p lines (from 0, as the line grid numbers them), in the order the user
    /// chose them. The caller clears its grid's selection afterwards.
    void PrintBookLabels(ReportRecords& lines, const QList<int>& selectedRows,
                         const QString& currency, const QString& dateText);
    void PrintBookLabels(TDataSet& lines, const QList<int>& selectedRows, const QString& currency,
                         const QString& dateText);
    /// The address form of a shipment's envelope; @p mailClass ticks one of the five classes
    /// (-1: none). @p customer is the single-customer lookup holding the shipment's customer.
    void PrintEnvelope(ReportRecords& header, ReportProgress* progressBar, int copies,
                       int mailClass, ReportRecords& customer);
    /// The customer is the one `CustDS` holds.
    void PrintEnvelope(TDataSet& header, ReportProgress* progressBar, int copies, int mailClass);

    // --- listings --------------------------------------------------------------------------
    /// One table row per record: 0 customers, 1 books, 2 suppliers, 3 shipping agents,
    /// 4 subject classes.
    void PrintMasterList(ReportRecords& records, ReportProgress* progressBar, int kind);
    void PrintMasterList(TDataSet& dataSet, ReportProgress* progressBar, int kind);
    /// A transaction history as the history procedures return it; its columns are addressed by
    /// position, @p fieldNames giving their names in result order.
    void PrintDetailReport(ReportRecords& history, const QStringList& fieldNames,
                           ReportProgress* progressBar);
    void PrintDetailReport(TDataSet& dataSet, ReportProgress* progressBar);
    /// Outstanding purchases (kind 1) or orders (kind 2) of the period given as shown.
    void PrintOutstandingList(ReportRecords& records, ReportProgress* progressBar,
                              const QString& endText, const QString& startText, int kind);
    void PrintOutstandingList(TDataSet& dataSet, ReportProgress* progressBar,
                              const QString& endText, const QString& startText, int kind);
    void PrintStockAdjustment(ReportRecords& records, ReportProgress* progressBar);
    void PrintStockAdjustment(TDataSet& dataSet, ReportProgress* progressBar);

    // --- catalogue ---------------------------------------------------------------------------
    /// The book catalogue in Word ("Clases.dot"): the period when @p startText is a date, the
    /// branch's letterhead, then one numbered row per book (BookNo, Author, BookName, PubYear,
    /// Edition, NTPrice, BPublisher, ISBN) from row 3.
    void PrintCatalogue(ReportRecords& books, ReportProgress* progressBar, const QString& endText,
                        const QString& startText);
    void PrintCatalogue(TDataSet& books, ReportProgress* progressBar, const QString& endText,
                        const QString& startText);
    /// The same books into "Clases.xlt": the eight columns from B2 down, running numbers in
    /// column A, the period in the centre page header when @p startText is a date, the branch's
    /// letterhead in the right one. The workbook holds the rows themselves, nothing that reads
    /// the database.
    void ExportCatalogueToExcel(ReportRecords& books, ReportProgress* progressBar,
                                const QString& endText, const QString& startText);
    void ExportCatalogueToExcel(TDataSet& books, ReportProgress* progressBar,
                                const QString& endText, const QString& startText);
    /// The branch's name in 12 point, then its address, Tel, Fax and E-mail in 10 point, as
    /// the codes of a page header.
    QString SheetLetterhead() const;

    // --- reconciliation statements --------------------------------------------------------
    /// kind 0..10 as the list 報表種類; startText/endText the date fields' texts.
    void PrintReconciliation(ReportRecords& statement, ReportRecords& currencies,
                             const QString& startText, const QString& endText, int kind,
                             ReportProgress* progressBar);
    void PrintReconciliation(TDataSet& statement, TDataSet& currencies, const QString& startText,
                             const QString& endText, int kind, ReportProgress* progressBar);

    // --- settlement workbooks --------------------------------------------------------------
    /// "ImpWOff.xlt" or "ExpWOff.xlt".
    static QString WriteOffTemplate(WriteOffs::Side side);
    /// A write-off into its workbook: the branch's letterhead in the right page header, the
    /// partner and the document's figures at the top, one row per line from row 7 (newest
    /// source date first, then by source and number) formatted like row 8, and the clerk two
    /// rows below the last line. @p header holds the document (`PNo`, `VNo` or `CustNo`,
    /// `BDate`, `EDate`, `POff`, `Remark`), @p lines its lines with their open amount `OffPay`,
    /// @p totals `SumSPay` and `SumOff`, @p payResult the balance after the allowance, and
    /// @p partner the supplier (`VName`, `Contact`, `VAddress`, `VTel`, `VFax`) or customer
    /// (`CustName`, `Contact`, `CAddress`, `CTel`, `CFax`). The window checks that a document
    /// is current.
    void PrintWriteOff(WriteOffs::Side side, ReportRecords& header, ReportRecords& lines,
                       ReportRecords& totals, const QVariant& payResult, ReportRecords& partner,
                       ReportProgress* progressBar);
    /// The same from the write-off window's header, lines and totals (IWOffDS, IWOffDDS,
    /// IWOffTDS or the EWOff ones): the totals are read again, the balance is
    /// TMainDM::PayResult and the partner the one `VenDS` or `CustDS` holds.
    void PrintWriteOff(WriteOffs::Side side, TDataSet& header, TDataSet& lines, TDataSet& totals,
                       ReportProgress* progressBar);
    /// The counter's day sheet ("Counter.xlt"): the branch and the document number in the left
    /// page header, the date and remark in row 3, one row per line from row 5 by entry time
    /// with its formula in column S, the day's totals in the template's total row, and the
    /// branch's open receivables three rows below with their totals and the day's cash
    /// formulas (which read the opening cash the user keeps in Q1). @p header holds `PNo`,
    /// `EDate` and `Remark`; @p lines `ETime`, `BookNo`, `BookName`, `BPublisher`, `PubYear`,
    /// `Edition`, `NTPrice`, `Qty`, `KDiscount`, `EKind`, `UnSum` and `Remark`; @p receivables
    /// the rows OpenReceivables gives. The window checks that a document is current.
    void PrintCounterDay(ReportRecords& header, ReportRecords& lines, ReportRecords& receivables,
                         ReportProgress* progressBar);
    /// The same from `CounterMDS` (read again unless it is being edited) and the day's lines as
    /// the counter window lists them (its query adds `Book.KDiscount` and `Book.EKind`); the
    /// receivables are read for the signed-in branch.
    void PrintCounterDay(TDataSet& header, TDataSet& lines, ReportProgress* progressBar);
    /// The lines of the branch's open receivable write-offs, by customer, source and number:
    /// `SKind`, `SNo`, `CustName`, `OffMoney`, `YetMoney` (still open after this payment) and
    /// `Remark`. The branch is a bound value. On failure @p error holds the database's text.
    RecordTable OpenReceivables(QString* error);

private:
    QString SaveAndHandOver(const QString& title, const QString& suffix, bool word);
    /// Saves the document or workbook being filled into @p folder under a fresh name made from
    /// @p title, without handing it over; empty (and the failure shown) when it could not.
    QString SaveInto(const QString& folder, const QString& title, const QString& suffix, bool word);
    /// Gives a saved document, or a folder of them, to the desktop; tells the user where it
    /// is when the desktop cannot open it.
    void HandOver(const QString& path);
    /// A new, empty folder in the output folder named from @p title; empty (and the failure
    /// shown) when none could be made.
    QString NewOutputFolder(const QString& title);
    /// A fresh path in @p folder; without @p suffix a name for a folder.
    QString FreshPath(const QString& folder, const QString& title, const QString& suffix) const;
    static QString FileSafeName(const QString& name);
    /// The layouts of PrintReconciliation: all records in one document, or one per partner.
    void PrintStatementList(ReportRecords& statement, ReportRecords& currencies, int kind,
                            const QString& period, ReportProgress* progressBar);
    void PrintPartnerStatements(ReportRecords& statement, int kind, const QString& period,
                                ReportProgress* progressBar);
    void WriteLines(office::WordTable& table, ReportRecords& lines, int firstRow, bool foreign,
                    bool fullBookText, ReportProgress* progress);

    TMainDM& m_mainDM;
    ReportDesktop& m_desktop;
    QStringList m_templateFolders;
    QString m_outputFolder;
    QString m_lastDocument;
    std::unique_ptr<office::WordDocument> m_word;
    std::unique_ptr<office::ExcelWorkbook> m_excel;
};
