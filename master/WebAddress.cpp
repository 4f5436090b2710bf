/*
 * Opens a trimmed, non-empty text as a URL through a replaceable opener kept in a function-local
 * static; while that opener is empty, QDesktopServices::openUrl is used. setOpener returns the old
 * opener so it can be put back.
 */
#include "master/WebAddress.h"

#include <QDesktopServices>

namespace WebAddress {

namespace {

Opener& current()
{
    static Opener opener;
    return opener;
}

} // namespace

Opener setOpener(Opener opener)
{
    Opener previous = current();
    current() = std::move(opener);
    return previous;
}

bool open(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return false;
    // "www.example.com.tw" is a web page, "mailto:..." a mail link.
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid())
        return false;
    return current() ? current()(url) : QDesktopServices::openUrl(url);
}

} // namespace WebAddress
