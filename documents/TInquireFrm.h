#pragma once

/*
 * TInquireFrm (詢價作業): customers' inquiries about books the company does not carry yet.
 *
 * The login's branch chooses the mode once, at creation. A branch ("C1"...) records its
 * inquiries (SubInqMDS, SubInqDDS, DocKind 10), prints them and sends them to the head office; the
 * head office ("C0") lists the copies every branch sent (InquireMDS, InquireDDS, DocKind 11),
 * gives each title a new book number and prices, and sends the answer back. The rules of saving a
 * header or a line and the transmission live in the data layer (TMainDM, Inquiries); the window
 * lays the fields out, switches them per mode and state, and passes the user's steps on.
 *
 * Object names: Panel1, Edit1 (customer), Edit2 (number), EnglishDate1, EnglishDate2, CheckBox1,
 * FindBitBtn, ClearBitBtn, PageControl1, BasicTabSheet, PrintTabSheet, DBText1 (number), EDate,
 * OpStat, RemarkM, RemarkS, BitBtn1 (customer), DBEditNew1 (customer number), CustName, Contact,
 * CTel, SNo, EComplete, PageControl2, DetailEditSheet, DetailBrowseSheet, BookNo, DBMemo1
 * (title), BPublisher, Author, BarCode, ISBN, Qty, FCharge, NTPrice, FPrice, ORI_CR,
 * DBNavigator2, DInsertBitBtn, DPostBitBtn, DDelBitBtn, DBGrid1, DBNavigator1, EditBitBtn,
 * DelBitBtn, PostBitBtn, CancelBitBtn, CCBitBtn, NetBitBtn, InsertBitBtn, PrintNumber,
 * PrintCustName, PntBitBtn, StatusBar1.
 */

#include <QList>

#include "widgets/TDocFrame.h"

class QPushButton;
class QTabWidget;
class TBoundMemo;
class TDBEditNew;
class TSouGrid;

class TInquireFrm : public TDocFrame
{
    Q_OBJECT
public:
    explicit TInquireFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TInquireFrm() override;

    bool atHeadOffice() const { return m_headOffice; }

    // --- operations, bound to the controls of the same names ----------------------------------
    void FindBitBtnClick() override;
    void DataSetInsert1Execute() override;
    void DataSetInsert2Execute();
    /// 明細存檔
    bool DataSetPost2Execute();
    void NetInquireActionExecute();
    void PrintBitBtnClick();
    /// 客戶編號: the customer, in the customer window.
    void BitBtn1Click();
    /// Entering the line area: a new inquiry is numbered before its first line.
    void PageControl2Enter();
    /// Entering the title box: only while a line is being typed.
    void DBMemo1Enter();
    void DBGrid1TitleClick(int column);

protected:
    void openDataSets() override;
    void saveStopped(DocumentLifecycle::Stop where) override;
    void stateChanged(TDataSet::State state) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    QWidget* buildBasicPage();
    QWidget* buildLineArea(QWidget* parent);
    QWidget* buildPrintPage();
    /// Puts the cursor where the line's missing value is typed.
    void focusMissingLineValue();

    const bool m_headOffice;
    TDataSource m_detailSource;
    TDataSource m_customerSource;

    QTabWidget* m_linePages = nullptr;
    TDBEditNew* m_custEdit = nullptr;
    TDBEditNew* m_bookNoEdit = nullptr;
    TBoundMemo* m_titleBox = nullptr;
    TSouGrid* m_grid = nullptr;
    QPushButton* m_netBtn = nullptr;
    QList<QPushButton*> m_lineButtons;
    QMetaObject::Connection m_focusLink;
};
