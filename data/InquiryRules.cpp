// The save rules of the price inquiries' datasets, part of TMainDM.
#include "data/TDialogs.h"
#include "data/TMainDM.h"

namespace {

/// Writes the trimmed text back and returns it.
QString trimField(TField& field)
{
    const QString text = field.asString().trimmed();
    if (text != field.asString())
        field.setValue(text.isEmpty() ? QVariant() : QVariant(text));
    return text;
}

/// Prices, freight and quantity left blank are none.
void blanksToZero(TDataSet& line)
{
    for (const char* name : {"NTPrice", "FPrice", "Qty", "FCharge"}) {
        TField& f = line.fieldByName(QLatin1String(name));
        if (f.isAttached() && f.asString().trimmed().isEmpty())
            f.setValue(0);
    }
}

} // namespace

void TMainDM::AttachInquiryRules()
{
    // Attached before the header rules: a refused save never begins its transaction.
    TDataSet::chain(SubInqMDS.beforePost, [](TDataSet& d) {
        if (trimField(d.fieldByName(QStringLiteral("CustNo"))).isEmpty()) {
            TDialogs::warning(QStringLiteral("請輸入客戶編號"));
            TDataSet::abort();
        }
    });

    // A branch asks for a title; the head office answers with a new book number for it.
    SubInqDDS.beforePost = [](TDataSet& d) {
        if (trimField(d.fieldByName(QStringLiteral("BookName"))).isEmpty()) {
            TDialogs::warning(QStringLiteral("請輸入書籍名稱"));
            TDataSet::abort();
        }
        blanksToZero(d);
    };
    InquireDDS.beforePost = [this](TDataSet& d) {
        TField& bookNo = d.fieldByName(QStringLiteral("BookNo"));
        const QString number = trimField(bookNo);
        if (number.isEmpty()) {
            TDialogs::warning(QStringLiteral("請輸入書籍編號"));
            TDataSet::abort();
        }
        // The number is for a book the catalogue does not hold yet, however it was set.
        if ((d.state() == TDataSet::State::Insert || d.isFieldChanged(QStringLiteral("BookNo"))) &&
            CheckBook(QStringLiteral("BookNo"), number) && !ChBookDS.isEmpty()) {
            TDialogs::error(QStringLiteral("此書籍編碼已經存在"));
            TDataSet::abort();
        }
        TField& currency = d.fieldByName(QStringLiteral("ORI_CR"));
        if (trimField(currency).isEmpty())
            currency.setValue(QStringLiteral("NT"));
        blanksToZero(d);
    };
    for (TDataSet* lines : {&SubInqDDS, &InquireDDS})
        lines->onPostError = [this](TDataSet& d) { DuplicateCheck(d, QString()); };
}
