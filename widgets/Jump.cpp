/*
 * Each public jump first checks the login's privilege character. It then builds a Target, which is
 * a TMainDM dataset name, its SQL, the values to bind and a menu item, and hands it to show. show
 * re-points the shared dataset only when nothing in it is being edited. It asks the window context
 * to open the menu item in either case, so an edited target is still brought forward.
 */
#include "widgets/Jump.h"

#include <utility>

#include <QList>
#include <QVariant>

#include "data/TDialogs.h"
#include "data/TMainDM.h"

namespace Jump {

namespace {

// Shown whenever the target dataset fails to open.
const QString QueryFailed = QStringLiteral("無法查詢，請檢查網路");

// Positions of the privilege string that let a user see each kind of master record.
constexpr int CustomerModule = 1;
constexpr int BookModule = 2;
constexpr int SupplierModule = 3;
constexpr int ForwarderModule = 4;
constexpr int SubjectModule = 5;

// `dataSet` names a TMainDM dataset, `params` are bound by name after `sql` is set, and `menuItem`
// is passed to the context's openWindow.
struct Target
{
    QString dataSet;
    QString sql;
    QList<std::pair<QString, QVariant>> params;
    QString menuItem;
};

/// False, after the warning, when the login's character at `position` is "N".
bool allowed(const TWindowContext& context, int position, const QString& refusal)
{
    // Any character other than 'N' at that position allows the jump.
    if (context.mainDM.PrivAt(position) != QLatin1Char('N'))
        return true;
    TDialogs::warning(refusal);
    return false;
}

bool show(const TWindowContext& context, const Target& target)
{
    TDataSet* ds = context.mainDM.DataSetByName(target.dataSet);
    if (!ds)
        return false;
    // While being edited, the dataset keeps its SQL and rows, and the result is false even though
    // the window is opened below.
    const bool editing = context.mainDM.IsBeingEdited(*ds);
    if (!editing) {
        // Closed before the SQL and parameters change, so the new query takes effect on open.
        ds->close();
        ds->setSql(target.sql);
        for (const auto& [name, value] : target.params)
            ds->setParam(name, value);
        if (!ds->open()) {
            TDialogs::error(QueryFailed);
            return false;
        }
    }
    // Without an openWindow callback the dataset is still loaded and true is returned, but no
    // window is shown.
    if (context.openWindow)
        context.openWindow(target.menuItem);
    return !editing;
}

} // namespace

bool toDocument(const TWindowContext& context, int kind, int pno)
{
    // An unknown kind, or one without a header dataset, gives false with no message. Documents
    // have no privilege check here.
    const DocKindDef* def = Schema::docKind(kind);
    if (!def || def->headerDataSet.isEmpty())
        return false;
    // SArea is bound to the login's branch, so only that branch's document with this PNo is read.
    return show(context, {def->headerDataSet,
                          QStringLiteral("Select * from %1 where SArea=:SArea and PNo=:PNo")
                              .arg(def->header),
                          {{QStringLiteral("SArea"), context.mainDM.LoginArea()},
                           {QStringLiteral("PNo"), pno}},
                          def->menuItem});
}

bool toPartner(const TWindowContext& context, PartySide side, const QString& number)
{
    const QString no = number.trimmed();
    switch (side) {
    case PartySide::Customer:
        if (!allowed(context, CustomerModule, QStringLiteral("無權查詢客戶資料")))
            return false;
        return show(context, {QStringLiteral("CustomerDS"),
                              QStringLiteral("Select * from Customer where CustNo=:CustNo"),
                              {{QStringLiteral("CustNo"), no}},
                              QStringLiteral("CustomerItem")});
    case PartySide::Supplier:
        if (!allowed(context, SupplierModule, QStringLiteral("無權查詢供應商資料")))
            return false;
        return show(context, {QStringLiteral("VendorDS"),
                              QStringLiteral("Select * from Vendor where VNo=:VNo"),
                              {{QStringLiteral("VNo"), no}},
                              QStringLiteral("VendorItem")});
    // None returns false without any warning.
    case PartySide::None:
        break;
    }
    return false;
}

bool toBook(const TWindowContext& context, const QString& bookNo)
{
    if (!allowed(context, BookModule, QStringLiteral("無權查詢書籍資料")))
        return false;
    return show(context, {QStringLiteral("BookDS"),
                          QStringLiteral("Select * from Book where BookNo=:BookNo"),
                          {{QStringLiteral("BookNo"), bookNo.trimmed()}},
                          QStringLiteral("BookItem")});
}

bool toSubject(const TWindowContext& context, const QString& clsNo)
{
    if (!allowed(context, SubjectModule, QStringLiteral("無權查詢科目資料")))
        return false;
    return show(context, {QStringLiteral("ClasesDS"),
                          QStringLiteral("Select * from Clases where ClsNo=:ClsNo"),
                          {{QStringLiteral("ClsNo"), clsNo.trimmed()}},
                          QStringLiteral("ClasesItem")});
}

bool toForwarder(const TWindowContext& context, const QString& fNo)
{
    if (!allowed(context, ForwarderModule, QStringLiteral("無權查詢船務商資料")))
        return false;
    return show(context, {QStringLiteral("ForwarderDS"),
                          QStringLiteral("Select * from Forwarder where FNo=:FNo"),
                          {{QStringLiteral("FNo"), fNo.trimmed()}},
                          QStringLiteral("ForwarderItem")});
}

} // namespace Jump
