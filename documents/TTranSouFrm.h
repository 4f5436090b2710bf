#pragma once

/*
 * TTranSouFrm: the common window of the seven trade documents made of a header and book lines.
 *
 * A child passes the row of its document kind (Schema::docKind) and a small Settings value, then
 * only adds its header fields, its print items and buttons, and the narrow hooks below. The base
 * fixes the order of every operation; children never emit dataset signals.
 *
 *   start()             called once after construction (registry factories, test fixtures): opens
 *                       the branch's open documents unless a jump opened the header already, runs
 *                       the first state change and activates the window.
 *   headerEdit(), headerDate(), currencyChoice(), completeBox()  make the header's editors.
 *   addField()          places a caption (or a look-up button) and an editor in the header area
 *                       (ScrollBox1); row 0 holds the number, the party button with DBEditNew1
 *                       and the party's name, row 1 the contact and telephone: children start at
 *                       row 2.
 *   guardOnEnter(w)     entering w runs the network guard (DBEditNew1 and the grid always do).
 *   addToolButton()     a child's own button in the button row (Panel3), hidden for module
 *                       character "0" and enabled in browse state only, as the conversions are.
 *   printButtons()      the print page's button row (a child adds 轉Excel there).
 *   addPrintField()     a caption and a control of the child's own on the print page, below
 *                       the base's.
 *   printStandardForm() the standard form of the kind with the totals re-read.
 *   runJob(job)         runs a report with the progress bar shown while it runs.
 *   transferSelected()  hands the selected lines on; clears the selection only when they went.
 *   context(), trimmedField()             for a child's jumps and operations.
 *
 * A new header gets today's date, and the current time and no freight or sundries where its
 * table has those columns; a freight or sundries cleared to blank saves as 0.
 *
 * Hooks: newDocumentDefaults (after the base's defaults of a new header), checkBeforePost (after
 * the editors handed over their text and before the party check), networkGuard (true stops a
 * change of the current header: it has shown its message and cancelled the edit; it also guards
 * 單筆刪除 and 匯率重建), stateChanged (own buttons), print (the chosen print item),
 * FormActivate/FormClose (call the base). A window's further search fields (Edit4...) and line
 * columns are Settings, not code.
 *
 * Object names: Panel1, Edit1..Edit4, EnglishDate1, EnglishDate2, CheckBox1, FindBitBtn,
 * ClearBitBtn, PageControl1, BasicTabSheet, PrintTabSheet, ScrollBox1, DBText1, DBEditNew1,
 * BitBtn1 (party), PartyName, PartyContact, PartyTel, Panel6, SelBitBtn, RateBtn, MoneyBtn, CntBtn,
 * SumQty, SumPrice, DBGrid1, Panel3, DBNavigator1, InsertBitBtn, EditBitBtn, PostBitBtn,
 * CancelBitBtn, DDelBitBtn, DelBitBtn, CCBitBtn, InsBuyBtn, InsExpBtn, PntBookBitBtn, ComboBox1,
 * PntBitBtn, MKindCB, StatusBar1.
 */

#include <functional>

#include <QList>
#include <QStringList>
#include <QWidget>

#include "data/DocumentSearch.h"
#include "data/Schema.h"
#include "data/dataset/TDataSource.h"
#include "widgets/TWindowContext.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReportProgress;
class TBoundChoice;
class TDBCheckBox;
class TDBEditNew;
class TDBEnglishDate;
class TMainDM;
namespace Widgets {
class ButtonRow;
}
class TReportDM;
class TSearchBar;
class TSouGrid;
class TStatusStrip;

class TTranSouFrm : public QWidget
{
    Q_OBJECT
public:
    /// A further search field of the header (Edit4): its caption and the header column searched.
    struct SearchExtra
    {
        QString caption;
        QString column;
    };
    /// A line column a kind shows besides the common ones, after 時間.
    struct LineColumn
    {
        QString field;
        QString title;
    };

    struct Settings
    {
        QString numberSearchCaption; ///< 查詢估價編號
        QString numberCaption;       ///< 估價編號, in the header and on the print page
        QString basicCaption;        ///< the header page: 估價單
        QString partyCaption;        ///< the party button: 客戶編號
        QList<SearchExtra> searchExtras;
        QList<LineColumn> lineColumns;
        QStringList printItems;       ///< 報表種類, the first chosen at start
        QString noDocumentToPrint;    ///< information when 列印 finds no current document
        bool conversions = false;     ///< 轉採購單 and 轉出貨單 shown
        bool selectAll = true;        ///< 全選 shown
        bool labelCurrency = true;    ///< the book labels' currency chosen on the print page
    };

    TTranSouFrm(const TWindowContext& context, const DocKindDef& kind, const Settings& settings,
                QWidget* parent = nullptr);
    ~TTranSouFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }
    TReportDM* reportDM() const { return m_context.reportDM; }
    const DocKindDef& kind() const { return m_kind; }
    const Settings& settings() const { return m_settings; }
    TDataSet& header() const { return *m_header; }
    TDataSet& lines() const { return *m_lines; }
    TDataSet& totals() const { return *m_totals; }
    /// CustDS or VenDS: the party of the current header.
    TDataSet& party() const;
    TDataSource& masterSource() { return m_masterSource; }
    /// The character of the login's privilege string at the module's position.
    QChar moduleCharacter() const;

    void start();

    // --- operations, bound to the controls of the same names ----------------------------------
    /// 查詢: the search bar's fields, searched by FindString.
    void FindBitBtnClick();
    /// Lists the documents of the login's branch that meet every filled field; tells the user
    /// when nothing is filled or nothing is found.
    void FindString(const DocumentSearch::Fields& fields);
    virtual void ClearBitBtnClick();
    void DataSetInsert1Execute();
    void DataSetEdit1Execute();
    /// Saves the current line and header in the fixed order; false when the header was not saved.
    bool DataSetPost1Execute();
    void DataSetCancel1Execute();
    void DataSetDelete1Execute();
    void DataSetDelete2Execute();
    void CCActionExecute();
    void DBGrid1Enter();
    void DBGrid1Exit();
    void DBGrid1DblClick();
    void SelBitBtnClick();
    void CntBtnClick();
    void RateBtnClick();
    void MoneyBtnClick();
    void PntBookBitBtnClick();
    void InsBuyBtnClick();
    void InsExpBtnClick();
    void PntBitBtnClick();
    /// The party button: the party's master window on the header's party.
    void BitBtn1Click();
    /// The line rows selected in the grid, in the order of the lines.
    QList<int> selectedLines() const;
    /// Hands the selected lines to `transfer`: the selection is cleared once they are handed
    /// over and kept for another try when they are not. Returns what `transfer` returned.
    bool transferSelected(const std::function<bool(const QList<int>&)>& transfer);

    virtual void FormActivate();
    virtual void FormClose();

protected:
    virtual void newDocumentDefaults(TDataSet& /*header*/) {}
    virtual bool checkBeforePost() { return true; }
    virtual bool networkGuard() { return false; }
    virtual void stateChanged(TDataSet::State /*state*/) {}
    /// The chosen print item (index of 報表種類) of a current document.
    virtual void print(int item) = 0;

    void addField(int row, int column, const QString& caption, QWidget* editor, int span = 1);
    /// Editors of a header field for the header area, named after the field.
    TDBEditNew* headerEdit(const QString& field, bool readOnly = false);
    TDBEnglishDate* headerDate(const QString& field);
    /// 台幣 / 外幣 on MKind and 完成 on EComplete, which every document has.
    TBoundChoice* currencyChoice();
    TDBCheckBox* completeBox();
    /// A look-up button in the caption's place, beside the field it looks up.
    void addField(int row, int column, QPushButton* button, QWidget* editor, int span = 1);
    const TWindowContext& context() const { return m_context; }
    /// Makes this window's kind and log item the current ones before an operation.
    void useKind();
    void guardOnEnter(QWidget* editor);
    QPushButton* addToolButton(const QString& text, const QString& objectName);
    QHBoxLayout* printButtons() const { return m_printButtons; }
    void addPrintField(const QString& caption, QWidget* control);
    QLineEdit* searchEdit(int index) const;
    TSouGrid* grid() const { return m_grid; }
    TDBEditNew* partyEdit() const { return m_partyEdit; }
    void printStandardForm();
    void runJob(const std::function<void(ReportProgress*)>& job);
    void showStatus(const QString& text);
    /// Whether the header holds a stored document (its number is not null).
    bool hasDocument() const;
    /// The header field's text trimmed, for a look-up; written back trimmed while it is edited.
    QString trimmedField(const QString& name);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    QWidget* buildSearchBar();
    QWidget* buildBasicPage();
    QWidget* buildPrintPage();
    void buildGrid(QWidget* page);
    void applyPrivileges();
    void MasterDSouStateChange(TDataSet::State state);
    bool runGuard();
    void showTotals();
    /// A new line at the end while the header is edited, unless the last line is still blank.
    void appendLine();

    TWindowContext m_context;
    const DocKindDef& m_kind;
    Settings m_settings;
    TDataSet* m_header;
    TDataSet* m_lines;
    TDataSet* m_totals;
    TDataSource m_masterSource;
    TDataSource m_partySource;
    TDataSource m_totalsSource;

    TSearchBar* m_searchBar = nullptr;
    QTabWidget* m_pages = nullptr;
    QGridLayout* m_fields = nullptr;
    TDBEditNew* m_partyEdit = nullptr;
    TSouGrid* m_grid = nullptr;
    QLabel* m_sumQty = nullptr;
    QLabel* m_sumPrice = nullptr;
    Widgets::ButtonRow* m_buttons = nullptr;
    QHBoxLayout* m_printButtons = nullptr;
    QGridLayout* m_printFields = nullptr;
    int m_printRows = 0;
    QPushButton* m_insertBtn = nullptr;
    QPushButton* m_editBtn = nullptr;
    QPushButton* m_postBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_lineDelBtn = nullptr;
    QPushButton* m_delBtn = nullptr;
    QPushButton* m_undoCompleteBtn = nullptr;
    QPushButton* m_selectAllBtn = nullptr;
    QPushButton* m_rateBtn = nullptr;
    QPushButton* m_countBtn = nullptr;
    QPushButton* m_labelsBtn = nullptr;
    QPushButton* m_printBtn = nullptr;
    QComboBox* m_printKind = nullptr;
    QComboBox* m_labelCurrency = nullptr;
    /// Buttons usable in browse state only: the conversions and the children's tools.
    QList<QPushButton*> m_browseButtons;
    QList<QWidget*> m_guarded;
    TStatusStrip* m_statusStrip = nullptr;
    bool m_started = false;
    bool m_closed = false;
};
