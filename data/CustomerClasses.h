#pragma once

#include <QString>

class SearchCondition;
class TMainDM;

/**
 * @brief The subject classes a customer takes (CustClsNo), changed as a whole.
 *
 * Each change writes the classes and its change-log record (the customers' item, kind "修改",
 * remark "number/name/what was done") in one transaction: on any failure nothing is changed,
 * nothing is logged and the user is told through TDialogs.
 *
 * @code
 * if (CustomerClasses::removeAll(dm, custNo, custName))
 *     CustClsNoDS.requery();
 * @endcode
 */
namespace CustomerClasses {

/// Takes every subject class away from the customer.
bool removeAll(TMainDM& dm, const QString& custNo, const QString& custName);

/// Gives the customer every class that @p found selects from Clases. A class the customer
/// already has makes the whole change fail.
bool addFound(TMainDM& dm, const QString& custNo, const QString& custName,
              const SearchCondition& found);

} // namespace CustomerClasses
