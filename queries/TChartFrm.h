#pragma once

/*
 * TChartFrm: the ranking lists and their web pages (排行榜查詢及網頁產生作業). data/Rankings
 * selects, reports/HtmlPage writes the page; the window gathers the inputs and shows the rows.
 *
 * Object names: ComboBox1 (查詢種類), RadioGroup1 (排行項目) with RadioBooks and RadioPartners,
 * EnglishDate1, EnglishDate2, SpinEdit1 (排行前 N 名), SpinEdit2 (總數超過), DBLookupComboBox1
 * (公司名稱, shown under the head-office rule), FindBitBtn, BitBtn3 (清除), HtmlBitBtn, DBGrid1,
 * StatusBar1.
 */

#include <QWidget>

#include "data/Rankings.h"
#include "data/dataset/TDataSet.h"
#include "widgets/TWindowContext.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TCompanyCombo;
class TEnglishDate;
class TSouGrid;
class TStatusStrip;

class TChartFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TChartFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TChartFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }

    /// Activates the window; called once after construction.
    void start();

    void FindBitBtnClick();
    void ClearBitBtnClick();
    void HtmlBitBtnClick();
    void FormActivate();
    void FormClose();

    /// The rows shown, read-only.
    TDataSet ChartDS;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void closeChart();
    Rankings::Criteria criteria();

    TWindowContext m_context;
    QComboBox* m_kind = nullptr;
    QRadioButton* m_byBooks = nullptr;
    QRadioButton* m_byPartners = nullptr;
    TEnglishDate* m_from = nullptr;
    TEnglishDate* m_to = nullptr;
    QSpinBox* m_top = nullptr;
    QSpinBox* m_threshold = nullptr;
    QLabel* m_companyLabel = nullptr;
    TCompanyCombo* m_company = nullptr;
    QPushButton* m_htmlBtn = nullptr;
    TSouGrid* m_grid = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    /// The rows of the last query that offers a page: the page shows them, whatever the inputs
    /// say since.
    Rankings::Table m_lastTable;
    bool m_started = false;
    bool m_closed = false;
};
