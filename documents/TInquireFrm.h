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
#include <QWidget>

#include "data/dataset/TDataSource.h"
#include "widgets/TWindowContext.h"

class QPushButton;
class QTabWidget;
class TBoundMemo;
class TDBEditNew;
class TMainDM;
class TSearchBar;
class TSouGrid;
class TStatusStrip;

class TInquireFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TInquireFrm(const TWindowContext& context, QWidget* parent = nullptr);
    ~TInquireFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }
    bool atHeadOffice() const { return m_headOffice; }
    TDataSet& header() const { return *m_header; }
    TDataSet& lines() const { return *m_lines; }

    /// Lists the open inquiries of the mode and activates the window; called once.
    void start();

    // --- operations, bound to the controls of the same names ----------------------------------
    void FindBitBtnClick();
    void ClearBitBtnClick();
    void DataSetInsert1Execute();
    void DataSetEdit1Execute();
    /// 存檔: the line being typed, then the header.
    bool DataSetPost1Execute();
    void DataSetCancel1Execute();
    void DataSetDelete1Execute();
    void DataSetInsert2Execute();
    /// 明細存檔
    bool DataSetPost2Execute();
    void DataSetDelete2Execute();
    void CCActionExecute();
    void NetInquireActionExecute();
    void PrintBitBtnClick();
    /// 客戶編號: the customer, in the customer window.
    void BitBtn1Click();
    /// Entering the line area: a new inquiry is numbered before its first line.
    void PageControl2Enter();
    /// Entering the title box: only while a line is being typed.
    void DBMemo1Enter();
    void DBGrid1TitleClick(int column);

    void FormActivate();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    QWidget* buildSearchBar();
    QWidget* buildBasicPage();
    QWidget* buildLineArea(QWidget* parent);
    QWidget* buildPrintPage();
    void applyPrivileges();
    void MasterDSouStateChange(TDataSet::State state);
    void useKind();
    bool hasInquiry() const;

    TWindowContext m_context;
    const bool m_headOffice;
    TDataSet* m_header;
    TDataSet* m_lines;
    TDataSource m_masterSource;
    TDataSource m_detailSource;
    TDataSource m_customerSource;

    TSearchBar* m_searchBar = nullptr;
    QTabWidget* m_pages = nullptr;
    QTabWidget* m_linePages = nullptr;
    TDBEditNew* m_custEdit = nullptr;
    TDBEditNew* m_bookNoEdit = nullptr;
    TBoundMemo* m_titleBox = nullptr;
    TSouGrid* m_grid = nullptr;
    QPushButton* m_insertBtn = nullptr;
    QPushButton* m_editBtn = nullptr;
    QPushButton* m_postBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_delBtn = nullptr;
    QPushButton* m_undoCompleteBtn = nullptr;
    QPushButton* m_netBtn = nullptr;
    QList<QPushButton*> m_lineButtons;
    TStatusStrip* m_statusStrip = nullptr;
    QMetaObject::Connection m_focusLink;
    bool m_started = false;
    bool m_closed = false;
};
