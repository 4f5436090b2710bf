#pragma once

#include <QString>

class TDataSet;

/// Rules over all lines of the current document, for the document windows' line tools.
namespace LineRules {

/**
 * Gives every line the rate of its currency in `rates` (the currency compared ignoring letter
 * case; a line in "NT" and a currency without a rate get 1), saving all lines in one transaction:
 * a line that cannot be saved leaves every line as it was stored and re-read. False then, after
 * the failing save's message.
 */
bool RebuildRates(TDataSet& lines, TDataSet& rates);

/**
 * The amounts of the lines added up per currency, one currency a line:
 * "NT$150.50\r\nUS$ 20.00\r" (the last currency with a blank after "$"). Empty without lines.
 * The lines are walked in currency order and left in their read order.
 */
QString CurrencySummary(TDataSet& lines);

} // namespace LineRules
