// Reconciliation statements: by document number, partner summaries, per-partner statements.
#include "data/dataset/TDataSet.h"
#include "reports/DataSetRecords.h"
#include "reports/ReportFill.h"
#include "reports/TReportDM.h"

using namespace ReportFill;

void TReportDM::PrintReconciliation(ReportRecords& statement, ReportRecords& currencies,
                                    const QString& startText, const QString& endText, int kind,
                                    ReportProgress* progressBar)
{
    Q_UNUSED(statement);
    Q_UNUSED(currencies);
    Q_UNUSED(startText);
    Q_UNUSED(endText);
    Q_UNUSED(kind);
    setProgress(progressBar, 0);
}

void TReportDM::PrintReconciliation(TDataSet& statement, TDataSet& currencies,
                                    const QString& startText, const QString& endText, int kind,
                                    ReportProgress* progressBar)
{
    PositionKept kept(statement);
    DataSetRecords statementRecords(statement);
    DataSetRecords currencyRecords(currencies);
    PrintReconciliation(statementRecords, currencyRecords, startText, endText, kind, progressBar);
}
