#pragma once

/*
 * TVoucherFrm: the head office reads the documents of every company of the group, or of one of
 * them, for a period and one document kind. Read-only throughout.
 *
 * The headers come from the procedure Voucher (MasterDS). The lines (DetailDS) and totals (SumDS)
 * of the current header follow it as details: their statements name the header's columns
 * 公司編號 and the kind's number column as parameters, so the values are bound, never pasted.
 *
 * Object names: EnglishDate1, EnglishDate2, DBLookupComboBox1, QuBitBtn, OrdBitBtn, BuyBitBtn,
 * ImpBitBtn, IRBitBtn, IWOBitBtn, ExpBitBtn, ERBitBtn, EWOBitBtn, CntBitBtn (property "tag" =
 * the kind 1..10), DBGrid1 (headers), PNoLabel, SumQtyLabel, SumPriceLabel, DBGrid2 (lines).
 */

#include <QDate>
#include <QWidget>

#include "data/dataset/TDataSet.h"
#include "widgets/TWindowContext.h"

class QLabel;
class TCompanyCombo;
class TEnglishDate;
class TSouGrid;

class TVoucherFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TVoucherFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TVoucherFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }

    /// Activates the window; called once after construction.
    void start();

    /// A kind button (tag 1..10): the headers of that kind, period and company.
    void QuBitBtnClick(int tag);
    void FormActivate();
    void FormClose();

    /// The kind shown, 0 before the first query or after an empty one.
    int kind() const { return m_kind; }

    // The window's own datasets, read-only.
    TDataSet MasterDS;
    TDataSet DetailDS;
    TDataSet SumDS;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void closeAll();
    void showNumber();
    void showTotals();

    TWindowContext m_context;
    TEnglishDate* m_fromDate = nullptr;
    TEnglishDate* m_toDate = nullptr;
    TCompanyCombo* m_company = nullptr;
    TSouGrid* m_headerGrid = nullptr;
    TSouGrid* m_lineGrid = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_sumQty = nullptr;
    QLabel* m_sumPrice = nullptr;
    int m_kind = 0;
    bool m_started = false;
    bool m_closed = false;
};
