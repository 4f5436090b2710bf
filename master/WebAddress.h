#pragma once

#include <functional>

#include <QString>
#include <QUrl>

/**
 * @brief Hands a partner's web address (or mail link) to the desktop's default handler.
 *
 * The program opens it with the desktop; tests install an opener of their own, so no test ever
 * starts a browser.
 */
namespace WebAddress {

using Opener = std::function<bool(const QUrl& url)>;

/// Replaces the opener; an empty one restores the desktop's. Returns the previous opener.
Opener setOpener(Opener opener);

/// Opens the trimmed text; nothing happens for an empty one. False when nothing was opened.
bool open(const QString& text);

} // namespace WebAddress
