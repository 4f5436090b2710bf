#pragma once

/*
 * TWOffSouFrm: the common window of the write-offs of payables (TIWOffFrm) and receivables
 * (TEWOffFrm). A child passes its side and a small Settings value of captions; everything else
 * comes from the side's row (WriteOffs::sideDef and its document kind).
 *
 * Write-offs are made only by 轉入沖銷檔 (WriteOffs::Convert) and edited here: the allowance,
 * the remark and the completion of the header, the payment and remark of each line. Saving,
 * the change log, the refusals and the delete questions are rules of the datasets in TMainDM.
 *
 * Object names: Panel1, Edit1..Edit3, EnglishDate1, EnglishDate2, CheckBox1, FindBitBtn,
 * ClearBitBtn, PageControl1, ImpTabSheet, Edit4, EnglishDate3, EnglishDate4, ImpCBitBtn,
 * BasicTabSheet, DBText1, BitBtn1 (party), DBEditNew1, PartyName, PartyContact, PartyTel, BDate,
 * EDate, CntBtn, PayResult, EComplete, SumSPay, SumOff, POff, Remark, DBGrid1, Panel3,
 * DBNavigator1, EditBitBtn, PostBitBtn, CancelBitBtn, DDelBitBtn, DelBitBtn, CCBitBtn,
 * PrintTabSheet, PrintNumber, PrintPartyName, ComboBox1, PntBitBtn, StatusBar1.
 */

#include "data/WriteOffs.h"
#include "widgets/TDocFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEnglishDate;
class TSouGrid;

class TWOffSouFrm : public TDocFrame
{
    Q_OBJECT
public:
    /// The captions that differ between the sides.
    struct Settings
    {
        QString partyCaption;       ///< 供應商號 / 客戶編號
        QString partyNameCaption;   ///< 供應商名稱 / 客戶名稱
        QString owedCaption;        ///< 應付金額 / 應收金額
        QString paidCaption;        ///< 實付金額 / 實收金額
        QString convertPartyCaption; ///< 轉入供應商號 / 轉入客戶編號
        QString convertFromCaption; ///< 進(退)貨日期起 / 出(退)貨日期起
        QString documentCaption;    ///< the document page: 進貨沖銷檔 / 出貨沖銷檔
        QString printItem;          ///< the one report kind: 進貨沖銷單 / 出貨沖銷單
    };

    TWOffSouFrm(const TWindowContext& context, WriteOffs::Side side, const Settings& settings,
                QWidget* parent = nullptr);
    ~TWOffSouFrm() override;

    const WriteOffs::SideDef& side() const { return m_side; }
    /// VenDS or CustDS: the party of the current write-off.
    TDataSet& party() const;

    // --- operations, bound to the controls of the same names ----------------------------------
    /// 查詢, Enter in a search field: the branch's write-offs meeting every filled field.
    void FindBitBtnClick() override;
    /// 清除: empties the search fields and ticks 未完成.
    void ClearBitBtnClick() override;
    /// 轉入沖銷檔: the conversion page's party and days into new write-offs.
    void ImpCBitBtnClick();
    void DataSetCancel1Execute() override;
    /// 單筆刪除: the current line, while the header is edited; lines and totals are read again.
    void DataSetDelete2Execute() override;
    /// 結果: the totals read again, with the balance after the allowance.
    void CntBtnClick();
    /// The party button: the party's master window.
    void BitBtn1Click();
    /// 列印: the write-off's workbook.
    void BitBtn3Click();

protected:
    void openDataSets() override;
    void stateChanged(TDataSet::State state) override;

private:
    void FormCreate();
    QWidget* buildConvertPage();
    QWidget* buildDocumentPage();
    QWidget* buildPrintPage();
    void showTotals();

    const WriteOffs::SideDef& m_side;
    Settings m_settings;
    TDataSource m_partySource;
    TDataSource m_totalsSource;

    QWidget* m_documentPage = nullptr;
    QLineEdit* m_convertParty = nullptr;
    TEnglishDate* m_convertFrom = nullptr;
    TEnglishDate* m_convertTo = nullptr;
    QPushButton* m_convertBtn = nullptr;
    QLabel* m_payResult = nullptr;
    TSouGrid* m_grid = nullptr;
    QComboBox* m_printKind = nullptr;
};
