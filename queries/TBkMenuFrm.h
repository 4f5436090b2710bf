#pragma once

/*
 * TBkMenuFrm: catalogue making (目錄製作作業). The window gathers the criteria; data/Catalogue
 * selects the books or the customers into ComDS of TMainDM, and the report module prints the
 * catalogue (Word or a workbook) or the customers' name labels.
 *
 * Object names: EnglishDate1, EnglishDate2 (first receipt from / to), Edit1 .. Edit5 (subjects),
 * Edit9 (minimum stock), Edit6 (supplier), Edit10 (publisher), Edit7, Edit8 (years from / to),
 * RadioGroup1 (its buttons WordRadio, ExcelRadio), BitBtn3 (列印目錄), BitBtn2 (列印名條),
 * BitBtn1 (清除), Label5 (record count), ProgressBar1 (in the status strip).
 */

#include <QList>
#include <QWidget>

#include "data/Catalogue.h"
#include "widgets/TWindowContext.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class TEnglishDate;
class TStatusStrip;

class TBkMenuFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TBkMenuFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TBkMenuFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }

    /// Nothing to prepare once built; the registry starts every window it makes.
    void start() {}

    // --- operations, bound to the controls of the same names ----------------------------------
    /// 清除: every criterion but the publisher; the output choice stays.
    void BitBtn1Click();
    /// 列印名條: labels for the customers of the subjects given, two to a row.
    void BitBtn2Click();
    /// 列印目錄: the catalogue of the books the criteria select, in Word or a workbook.
    void BitBtn3Click();

    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    QStringList subjects() const;
    Catalogue::Criteria criteria() const;

    TWindowContext m_context;
    TEnglishDate* m_from = nullptr;
    TEnglishDate* m_to = nullptr;
    QList<QLineEdit*> m_subjects;
    QLineEdit* m_minStock = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLineEdit* m_publisher = nullptr;
    QLineEdit* m_yearFrom = nullptr;
    QLineEdit* m_yearTo = nullptr;
    QRadioButton* m_toWord = nullptr;
    QRadioButton* m_toExcel = nullptr;
    QLabel* m_count = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    bool m_closed = false;
};
