/*
 * Builds the quotation window on the shared transaction frame. The settings give three print
 * layouts and the conversion buttons, and the constructor adds date, time, freight, sundries,
 * currency, completion and remark fields, plus an Excel export button on the print page. Item 0
 * prints the standard form, and the other items go to a report variant that receives the item
 * index. Before a variant print and before the export, the totals are requeried so the report
 * reads current sums.
 */
#include "documents/TQuoteFrm.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "widgets/TBoundChoice.h"
#include "widgets/TBoundMemo.h"
#include "widgets/TDBCheckBox.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TDBEnglishDate.h"

namespace {

TTranSouFrm::Settings quoteSettings()
{
    TTranSouFrm::Settings s;
    s.numberSearchCaption = QStringLiteral("查詢估價編號");
    s.numberCaption = QStringLiteral("估價編號");
    s.basicCaption = QStringLiteral("估價單");
    s.partyCaption = QStringLiteral("客戶編號");
    s.printItems = {QStringLiteral("禾嶼估價單"), QStringLiteral("估價單２"), QStringLiteral("估價單３")};
    s.noDocumentToPrint = QStringLiteral("請選擇列印估價單資料");
    s.conversions = true;
    return s;
}

} // namespace

TQuoteFrm::TQuoteFrm(const TWindowContext& context, QWidget* parent)
    : TTranSouFrm(context, Schema::docKind(DocKindCode::Quote), quoteSettings(), parent)
{
    auto* date = headerDate(QStringLiteral("EDate"));
    auto* time = headerEdit(QStringLiteral("ETime"));
    auto* freight = headerEdit(QStringLiteral("FCharge"));
    auto* sundries = headerEdit(QStringLiteral("Sundries"));
    auto* currency = currencyChoice();
    auto* complete = completeBox();
    auto* remark = headerEdit(QStringLiteral("Remark"));
    addField(2, 0, QStringLiteral("估價日期"), date);
    addField(2, 1, QStringLiteral("估價時間"), time);
    addField(3, 0, QStringLiteral("運費"), freight);
    addField(3, 1, QStringLiteral("雜項"), sundries);
    addField(4, 0, QString(), currency);
    addField(4, 1, QString(), complete);
    // The remark takes row 5 and spans three field columns, so it runs the width of the
    // three-column header rows above it.
    addField(5, 0, QStringLiteral("備    註"), remark, 3);

    QPushButton* excel = new QPushButton(QStringLiteral("轉Excel"), this);
    excel->setObjectName(QStringLiteral("ExcelBtn"));
    excel->setAutoDefault(false);
    connect(excel, &QPushButton::clicked, this, &TQuoteFrm::ExcelBtnClick);
    // The export button joins the print-page button row, next to 列印.
    printButtons()->addWidget(excel);
}

void TQuoteFrm::print(int item)
{
    if (item == 0) {
        printStandardForm();
        return;
    }
    // Without a report module both the variant print and the export stop without a message.
    if (!reportDM())
        return;
    // Totals are requeried here but, unlike the standard form, the on-screen sums are left to the
    // totals source's signals.
    totals().requery();
    runJob([&](ReportProgress* progress) {
        // The item index reaches the report unchanged; for example 估價單３ is passed as 2.
        reportDM()->PrintQuoteVariant(header(), lines(), item, progress, totals());
    });
}

void TQuoteFrm::ExcelBtnClick()
{
    // This check runs first, so with no document nothing is requeried.
    if (!hasDocument()) {
        TDialogs::information(QStringLiteral("請選擇欲轉估價單資料"));
        return;
    }
    if (!reportDM())
        return;
    totals().requery();
    // MKind is the header's 台幣/外幣 choice bound by currencyChoice. It is read once, before the job
    // starts, and passed as the foreign flag.
    const bool foreign = header().fieldByName(QStringLiteral("MKind")).asBoolean();
    runJob([&](ReportProgress* progress) { reportDM()->ExportQuoteToExcel(lines(), progress, foreign); });
}
