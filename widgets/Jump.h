#pragma once

#include <QString>

#include "data/Schema.h"
#include "widgets/TWindowContext.h"

/**
 * @brief The one way a window shows a record in another window: it points the target's shared
 * dataset of TMainDM at the record, values bound, and runs the target's menu command.
 *
 * A target being edited (its header or one of its lines) is never closed or re-read: its window
 * is only brought forward as it is, so a jump cannot discard unsaved work. Each function returns
 * true when the target window was asked to show the record; false when the user may not see it
 * (after the warning), when the target is being edited, or when the query failed (after the
 * error).
 *
 * @code
 * Jump::toPartner(context, PartySide::Supplier, VNoEdit->text());   // 供應商號 button
 * @endcode
 */
namespace Jump {

/// The header of kind `kind` numbered `pno` in the login's branch, in the kind's window.
bool toDocument(const TWindowContext& context, int kind, int pno);
/// The customer or supplier numbered `number` (trimmed), in the customer or supplier window.
bool toPartner(const TWindowContext& context, PartySide side, const QString& number);
bool toBook(const TWindowContext& context, const QString& bookNo);
/// The subject class `clsNo` in the subject window.
bool toSubject(const TWindowContext& context, const QString& clsNo);
/// The shipping agent `fNo` in the agents' window.
bool toForwarder(const TWindowContext& context, const QString& fNo);

} // namespace Jump
