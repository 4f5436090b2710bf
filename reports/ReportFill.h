#pragma once

#include <QString>

#include "data/ReportProgress.h"
#include "data/dataset/TDataSet.h"
#include "reports/ReportRecords.h"
#include "reports/office/ChineseNumerals.h"
#include "reports/office/OfficeError.h"

/// Small steps every report shares: the caller's progress bar, which may be
/// absent, and bound widgets held still while a report walks their dataset.
namespace ReportFill {

inline void startProgress(ReportProgress* progress, int maximum)
{
    if (!progress)
        return;
    progress->setMinimum(0);
    progress->setMaximum(maximum);
    progress->setPosition(0);
}

inline void setProgress(ReportProgress* progress, int position)
{
    if (progress)
        progress->setPosition(position);
}

inline void stepProgress(ReportProgress* progress)
{
    if (progress)
        progress->step();
}

/// An amount in capital numerals; a text that is no number fails the fill with its own message.
inline QString capitalOf(const QString& amount)
{
    QString text;
    if (!office::ChineseNumerals::capitalFromText(amount, &text))
        throw office::OfficeError(QStringLiteral("「%1」不是有效的數值").arg(amount));
    return text;
}

/// The totals view has no row for a document without lines: its totals are then nothing.
inline QString totalText(ReportRecords& totals, const QString& field)
{
    if (totals.eof())
        return QStringLiteral("0");
    const QString text = totals.text(field);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

inline double totalNumber(ReportRecords& totals, const QString& field)
{
    return totals.eof() ? 0.0 : totals.value(field).toDouble();
}

/// Disables the dataset's controls for its lifetime, so they are enabled again whatever happens.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(ReportRecords& records) : m_records(records)
    {
        m_records.disableControls();
    }
    ~ControlsDisabled() { m_records.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    ReportRecords& m_records;
};

/// The window's dataset comes back to the row it showed before the report walked it.
class PositionKept
{
public:
    explicit PositionKept(TDataSet& dataSet) : m_dataSet(dataSet), m_row(dataSet.recNo()) {}
    ~PositionKept()
    {
        if (m_row >= 0 && m_row < m_dataSet.recordCount())
            m_dataSet.moveTo(m_row);
    }
    PositionKept(const PositionKept&) = delete;
    PositionKept& operator=(const PositionKept&) = delete;

private:
    TDataSet& m_dataSet;
    int m_row;
};

} // namespace ReportFill
