#pragma once

#include <QString>

class Connection;

/**
 * @brief Rows every database holds from its creation on, demo or not.
 */
namespace StandingData {

/// The walk-in customer "Guest" at full price (every discount 1): the counter serves whoever is
/// not in the customer table as this customer. Runs in the caller's transaction.
bool addGuest(Connection& connection, QString* error);

} // namespace StandingData
