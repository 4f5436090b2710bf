#pragma once

/*
 * TCounterFrm: walk-in sales at the branch's counter (櫃台作業).
 *
 * One counter document (CounterMDS) a branch and day; the books of one customer are typed into
 * the entry buffer (CTempDS), totalled, printed as the customer's receipt and posted into the
 * day's document. The data side (the day's document, the search, the totals and the posting with
 * its stock) is CounterSales; the line rules are those of CTempDS in TMainDM. The window opens
 * today's document, or keeps the one a history jump opened.
 *
 * Object names: Panel1, Edit2 (售貨編號), EnglishDate1 (日期), FindBitBtn, ClearBitBtn,
 * PageControl1, TabSheet1 (客戶櫃台作業), PNo, EDate, Edit1 (客戶編號), CustName, Contact,
 * RadioButton1 (台幣), RadioButton2 (外幣), Remark, CntBtn, SumQty, SumPrice, DBGrid1,
 * InsertBitBtn, PostBitBtn, CancelBitBtn, UPntBitBtn, TabSheet2 (單日清單瀏覽), ListPNo,
 * ListEDate, ListRemark, BSumBitBtn, ListSumQty, ListSumPrice, DBGrid2, DBNavigator1, BitBtn1
 * (重新整理), BitBtn3 (單日清單列印), StatusBar1.
 */

#include "widgets/TDocFrame.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TEnglishDate;
class TLineGrid;
class TSouGrid;

class TCounterFrm : public TDocFrame
{
    Q_OBJECT
public:
    explicit TCounterFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TCounterFrm() override;

    // --- operations, bound to the controls of the same names ----------------------------------
    void FindBitBtnClick() override;
    void ClearBitBtnClick() override;
    /// 新增: a new header for today; the customer goes back to "Guest".
    void DataSetInsert1Execute() override;
    /// Leaving the customer number: false (the focus stays) when it is empty or unknown.
    bool Edit1Exit();
    /// F1 in the entry grid: totals, the question, and the post on Yes.
    void F1Pressed();
    /// 重新計算 of the counter page.
    void CntBtnClick();
    /// 存檔: false when the buffer was not posted.
    bool DataSetPost1Execute() override;
    /// 取消: the buffer emptied and the header's edit dropped.
    void DataSetCancel1Execute() override;
    void UPntBitBtnClick();
    /// 重新計算 of the day's list.
    void BSumBitBtnClick();
    /// 重新整理.
    void BitBtn1Click();
    /// 單日清單列印.
    void BitBtn3Click();
    void DBGrid2DblClick();
    void PageControl1Change(int page);

    void FormActivate() override;
    void FormClose() override;

protected:
    void openDataSets() override;
    /// Lines in the buffer are unsaved too, and 是 sells them.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Leaving the customer number checks it first (Edit1Exit).
    bool focusMoving(QWidget* from, QWidget* to) override;
    /// The header is saved first; without a saved document the grid is not entered.
    void linesEntered() override;
    void linesLeft() override;

private:
    void FormCreate();
    void buildSearchBar();
    QWidget* buildCounterPage();
    QWidget* buildListPage();
    /// The buffer holds a line with a book (a blank new line is no line).
    bool bufferHoldsLines() const;
    /// Reads CustDS for `number`; true when the customer exists.
    bool readCustomer(const QString& number);
    /// Hands a cell being typed to the buffer and saves or drops its current line.
    bool settleBufferLine();
    void showTotals(const QString& qty, const QString& amount);

    TDataSource m_custSource;
    TDataSource m_lineSource;
    TDataSource m_totalsSource;

    TEnglishDate* m_searchDate = nullptr;
    QLineEdit* m_custEdit = nullptr;
    QRadioButton* m_ntButton = nullptr;
    QRadioButton* m_foreignButton = nullptr;
    QLabel* m_sumQty = nullptr;
    QLabel* m_sumPrice = nullptr;
    TLineGrid* m_grid = nullptr;
    TLineGrid* m_dayGrid = nullptr;
};
