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

#include <QWidget>

#include "data/dataset/TDataSource.h"
#include "widgets/TWindowContext.h"

class QPushButton;
class QTabWidget;
class TDBEditNew;
class TDBSpinEdit;
class TMainDM;
class TSearchBar;
class TSouGrid;
class TStatusStrip;

class TBRStockFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TBRStockFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TBRStockFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }

    /// Opens the empty list and activates the window; called once after construction.
    void start();

    // --- operations, bound to the controls of the same names ----------------------------------
    /// 查詢: the adjustments of the login's branch meeting every filled search field.
    void FindBitBtnClick();
    void ClearBitBtnClick();
    /// 新增: a new adjustment with the defaults of BRStockDS.
    void DataSetInsert1Execute();
    /// 修改: the current adjustment, when the list has one; its book and quantity stay locked.
    void EditBitBtnClick();
    /// 存檔: false when nothing was saved.
    bool DataSetPost1Execute();
    void DataSetCancel1Execute();
    /// 書碼: the typed book in the book window.
    void BitBtn1Click();
    /// 清單列印: the listed adjustments; nothing for an empty list.
    void PntBitBtnClick();

    void FormActivate();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    QWidget* buildSearchBar();
    QWidget* buildEntryPage();
    QWidget* buildButtons();
    void applyPrivileges();
    void MasterDSouStateChange(TDataSet::State state);
    void useKind();

    TWindowContext m_context;
    TDataSet& m_dataSet;
    TDataSource m_source;

    TSearchBar* m_searchBar = nullptr;
    QTabWidget* m_pages = nullptr;
    TDBEditNew* m_bookEdit = nullptr;
    TDBSpinEdit* m_qtyEdit = nullptr;
    TSouGrid* m_grid = nullptr;
    QPushButton* m_insertBtn = nullptr;
    QPushButton* m_editBtn = nullptr;
    QPushButton* m_postBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_printBtn = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    bool m_started = false;
    bool m_closed = false;
};
