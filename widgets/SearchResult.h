#pragma once

#include <QString>

#include "data/TDialogs.h"
#include "data/dataset/TDataSet.h"
#include "widgets/TStatusStrip.h"

namespace Widgets {

/// Opens a search form's result (`found`, its SQL set) and tells the user the outcome as every
/// search form does: "無法查詢，請檢查網路" when the query fails and "查無資料，請重新查詢" when it
/// finds nothing (the status emptied then), else "資料筆數: " and the count in the status strip.
/// True when rows were found.
inline bool openSearchResult(TDataSet& found, TStatusStrip* status)
{
    if (!found.open()) {
        status->showStatus(QString());
        TDialogs::error(QStringLiteral("無法查詢，請檢查網路"));
        return false;
    }
    if (found.isEmpty()) {
        status->showStatus(QString());
        TDialogs::warning(QStringLiteral("查無資料，請重新查詢"));
        return false;
    }
    status->showStatus(QStringLiteral("資料筆數: ") + QString::number(found.recordCount()));
    return true;
}

} // namespace Widgets
