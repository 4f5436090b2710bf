/*
 * Reads the privilege string. normalized cuts or pads it to 16 positions with "N", and hexValue
 * reads one position as 0 to 15, or -1 for anything else. The can* tests check that value's bits.
 * masterButtons and documentButtons turn one character into button states. modules maps positions
 * to a menu item and datasets, adding the document kinds from Schema::docKinds, and effects
 * combines the branch, manager and per-module rules into hidden and disabled items and read-only
 * datasets.
 */
#include "data/Privileges.h"

#include "data/Schema.h"

namespace Privileges {

const QString HeadOffice = QStringLiteral("C0");

namespace {

// Only digits and uppercase A to F count; "N", lowercase letters and characters outside Latin-1
// give -1.
int hexValue(QChar c)
{
    const char ch = c.toLatin1();
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

QString normalized(const QString& stored)
{
    // For example "1A" becomes "1A" followed by fourteen "N"; a string longer than 16 loses its
    // tail.
    QString priv = stored.left(Length);
    while (priv.size() < Length)
        priv += QLatin1Char('N');
    return priv;
}

QChar at(const QString& priv, int position)
{
    // A position outside the string reads as "N".
    return position >= 0 && position < priv.size() ? priv.at(position) : QLatin1Char('N');
}

bool isManager(const QString& priv)
{
    // Any character other than "0" or "N" at position 0 makes a manager, even one that is not
    // hexadecimal.
    const QChar c = at(priv, Manager);
    return c != QLatin1Char('0') && c != QLatin1Char('N');
}

bool canInsert(QChar c)
{
    const int v = hexValue(c);
    // True for every odd value from 1 to F.
    return v > 0 && (v & 1);
}

bool canUpdateDocument(QChar c)
{
    const int v = hexValue(c);
    // Only values 0 to 7 with bit 2 set count, so "A" (10) grants no document update.
    return v == 2 || v == 3 || v == 6 || v == 7;
}

// Every value from 8 to F also grants master update.
bool canUpdateMaster(QChar c) { return canUpdateDocument(c) || hexValue(c) > 7; }

bool canDeleteDocument(QChar c)
{
    const int v = hexValue(c);
    return v >= 4 && v <= 7;
}

// C to F (12 to 15) also grant master delete.
bool canDeleteMaster(QChar c) { return canDeleteDocument(c) || hexValue(c) >= 12; }

bool canChangeNumber(QChar c) { return hexValue(c) >= 8; }

MasterButtons masterButtons(QChar c, bool writable)
{
    MasterButtons b;
    // A table the login may not write leaves every button false.
    if (!writable)
        return b;
    b.insert = canInsert(c);
    b.edit = canUpdateMaster(c);
    b.postCancel = b.insert || b.edit;
    b.remove = canDeleteMaster(c);
    return b;
}

DocumentButtons documentButtons(QChar c, bool manager)
{
    const int v = hexValue(c);
    DocumentButtons b;
    // Insert here needs 1, 3, 5 or 7, so "9" (9) shows no insert button in a document window,
    // while canInsert accepts it.
    b.insert = v == 1 || v == 3 || v == 5 || v == 7;
    b.edit = canUpdateDocument(c);
    b.postCancel = b.insert || b.edit;
    b.remove = canDeleteDocument(c);
    // The completion undo follows the manager flag alone, not the character.
    b.undoComplete = manager;
    return b;
}

const QList<Module>& modules()
{
    // Built once, on the first call; positions 12 and 14 are not modules.
    static const QList<Module> all = [] {
        // Receipts and shipments govern a whole submenu, so a module names its own item; the
        // datasets of a document module are those of the kinds at its position.
        QList<Module> list = {
            {1, QStringLiteral("CustomerItem"), {QStringLiteral("CustomerDS")}},
            {2, QStringLiteral("BookItem"), {QStringLiteral("BookDS")}},
            {3, QStringLiteral("VendorItem"), {QStringLiteral("VendorDS")}},
            {4, QStringLiteral("ForwarderItem"), {QStringLiteral("ForwarderDS")}},
            {5, QStringLiteral("ClasesItem"), {QStringLiteral("ClasesDS")}},
            {6, QStringLiteral("InquireItem"), {}},
            {7, QStringLiteral("QuoteItem"), {}},
            {8, QStringLiteral("OrderItem"), {}},
            {9, QStringLiteral("ImpItem"), {}},
            {10, QStringLiteral("ExpItem"), {}},
            {11, QStringLiteral("BRStockItem"), {}},
            {13, QStringLiteral("BuyItem"), {}},
            {15, QStringLiteral("RateItem"), {QStringLiteral("RateDS")}},
        };
        // Each module gets the header and detail datasets of every document kind whose privIndex
        // equals its position.
        for (Module& module : list) {
            for (const DocKindDef& kind : Schema::docKinds()) {
                if (kind.privIndex != module.position)
                    continue;
                module.datasets << kind.headerDataSet;
                if (!kind.detailDataSet.isEmpty())
                    module.datasets << kind.detailDataSet;
            }
        }
        return list;
    }();
    return all;
}

namespace {

Effects moduleEffects(const QString& loginArea, const QString& storedPriv)
{
    const QString priv = normalized(storedPriv);
    Effects e;
    // Outside the head office these items and datasets are restricted whatever the string grants,
    // managers included.
    if (loginArea != HeadOffice) {
        e.hiddenItems << QStringLiteral("ForwarderItem") << QStringLiteral("VoucherItem");
        e.readOnlyDatasets << QStringLiteral("VendorDS") << QStringLiteral("ForwarderDS")
                           << QStringLiteral("ClasesDS");
    }
    const auto denyModule = [&e](const Module& m) {
        e.disabledItems << m.menuItem;
        for (const QString& ds : m.datasets)
            e.readOnlyDatasets.insert(ds);
    };
    if (isManager(priv)) {
        // A manager keeps everything the stored string holds; a position it lacks grants nothing.
        for (const Module& m : modules()) {
            // The stored string is measured here, not the normalized one: with stored "1AB" every
            // module from position 3 on is denied, and position 12 disables VoucherItem.
            if (m.position >= storedPriv.size())
                denyModule(m);
        }
        if (BranchQuery >= storedPriv.size())
            e.disabledItems << QStringLiteral("VoucherItem");
        return e;
    }
    // Non-managers never get RLogItem.
    e.disabledItems << QStringLiteral("RLogItem");
    for (const Module& m : modules()) {
        // priv is normalized to 16 positions, so every module position can be read.
        const QChar c = priv.at(m.position);
        if (hexValue(c) < 0) {
            // "N" grants no more than "0": its datasets are read-only too, so no reading of the
            // string leaves a module writable that its owner may not even open.
            denyModule(m);
        } else if (c == QLatin1Char('0')) {
            for (const QString& ds : m.datasets)
                e.readOnlyDatasets.insert(ds);
        }
    }
    // The voucher item needs exactly "1" at position 12.
    if (priv.at(BranchQuery) != QLatin1Char('1'))
        e.disabledItems << QStringLiteral("VoucherItem");
    return e;
}

} // namespace

Effects effects(const QString& loginArea, const QString& storedPriv)
{
    Effects e = moduleEffects(loginArea, storedPriv);
    // The catalogue import adds and changes books: only for those who may write them.
    if (e.readOnlyDatasets.contains(QStringLiteral("BookDS")))
        e.disabledItems << QStringLiteral("OnixItem");
    return e;
}

} // namespace Privileges
