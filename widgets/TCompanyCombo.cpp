/*
 * Fills a combo box with company names, each carrying its trimmed code as item data. Callers read
 * the current item's code, and Delete or Backspace clears the choice.
 */
#include "widgets/TCompanyCombo.h"

#include <QKeyEvent>

#include "data/dataset/TDataSet.h"

TCompanyCombo::TCompanyCombo(QWidget* parent) : QComboBox(parent) {}

void TCompanyCombo::fill(const TDataSet& companies)
{
    const QString kept = code();
    clear();
    for (int r = 0; r < companies.recordCount(); ++r)
        addItem(companies.value(r, QStringLiteral("VName")).toString(),
                companies.value(r, QStringLiteral("VNo")).toString().trimmed());
    // After a refill the earlier code is looked up again; a code no longer listed makes findData
    // give -1, which leaves nothing chosen.
    setCurrentIndex(kept.isEmpty() ? -1 : findData(kept));
}

QString TCompanyCombo::code() const
{
    return currentIndex() >= 0 ? currentData().toString() : QString();
}

QString TCompanyCombo::codeOrAll() const
{
    const QString c = code();
    return c.isEmpty() ? QStringLiteral("%") : c;
}

void TCompanyCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // The key clears the choice instead of reaching the combo's own handling.
        setCurrentIndex(-1);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
