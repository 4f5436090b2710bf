#pragma once

/*
 * TBRStockFrm: manual corrections of a book's stock in the login's branch (調整庫存作業).
 *
 * Not a trade document: one dataset (BRStockDS) without lines. It reuses the document windows'
 * pieces: the search bar with SearchCondition, the button rules of Privileges, the grid's sort,
 * the book jump and the status strip. Saving, the stock movement, the change log and the refusal
 * to delete are rules of BRStockDS in TMainDM; the window checks only that a book was typed.
 *
 * Object names: Panel1, Edit1, Edit2, EnglishDate1, EnglishDate2, FindBitBtn, ClearBitBtn,
 * PageControl1, TabSheet1 (調整庫存檔), TabSheet2 (清單瀏覽), BitBtn1, DBEditNew1, EDate,
 * DBSpinEdit1, UsCode, UsName, BRReason, DBGrid1, Panel3, DBNavigator1, InsertBitBtn,
 * EditBitBtn, PostBitBtn, CancelBitBtn, PntBitBtn, StatusBar1.
 */

#include "widgets/TDocFrame.h"

class QPushButton;
class TDBEditNew;
class TDBSpinEdit;
class TSouGrid;

class TBRStockFrm : public TDocFrame
{
    Q_OBJECT
public:
    explicit TBRStockFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TBRStockFrm() override;

    // --- operations, bound to the controls of the same names ----------------------------------
    /// 查詢: the adjustments of the login's branch meeting every filled search field.
    void FindBitBtnClick() override;
    /// 新增: a new adjustment with the defaults of BRStockDS.
    void DataSetInsert1Execute() override;
    /// 修改: the current adjustment, when the list has one; its book and quantity stay locked.
    void DataSetEdit1Execute() override;
    /// 存檔: false when the save was refused.
    bool DataSetPost1Execute() override;
    /// 書碼: the typed book in the book window.
    void BitBtn1Click();
    /// 清單列印: the listed adjustments; nothing for an empty list.
    void PntBitBtnClick();

protected:
    void openDataSets() override;
    bool checkBeforePost() override;
    void stateChanged(TDataSet::State state) override;

private:
    void FormCreate();
    QWidget* buildEntryPage();
    /// Says that the book number is missing and puts the cursor there.
    void askForBook();

    TDBEditNew* m_bookEdit = nullptr;
    TDBSpinEdit* m_qtyEdit = nullptr;
    TSouGrid* m_grid = nullptr;
    QPushButton* m_printBtn = nullptr;
};
