#pragma once

/*
 * TBasicSouFrm: the common window of the large master tables (customers, books, suppliers).
 *
 * A child passes a TBasicSouFrm::Settings to the constructor and then only adds its own fields,
 * pages and buttons. API kept stable for the children:
 *
 *   Settings            master dataset, module position, key/name fields, search fields (caption,
 *                       column) in order, select prefix/suffix, the query the window starts with,
 *                       history procedure and the history buttons shown (tags 1..6), captions,
 *                       change-log item (of the records a copy from another partner file logs),
 *                       the required fields and the number guard's message.
 *   start()             called once right after construction (the registry's factories and test
 *                       fixtures do): opens the initial query, runs the first state change and
 *                       activates the window, all of which reach the child's overrides.
 *   fieldsLayout()      QGridLayout of the basic page for the child's fields; row 0 holds the key
 *                       field DBEditNew1, addField() places a caption and an editor.
 *   basicButtons()      layout of the basic page's buttons: the child adds its extra buttons.
 *   listButtons()       layout of the list page's buttons (print buttons).
 *   listGrid()          the list page's grid (DBGrid2): the child sets its columns.
 *   historyGrid()       the history grid (DBGrid1); historyPage() the history page widget.
 *   PageControl1()      the page control: children insert their extra pages.
 *   masterSource()      the data source MasterDSou (auto-edit off).
 *   context()           what the window was created with; jumps to a document, partner or book
 *                       go through widgets/Jump with it.
 *   insertButton(), deleteButton(), setAmountTotalVisible()  for the children's own rules.
 *   TranDetailDS/SumDS/AllSumDS   the window's history datasets.
 *   runJob(job)         runs a report with the window's progress bar shown while it runs;
 *                       showStatus() the status panel.
 *   copyToOtherPartner(from)  the copy of a customer into the suppliers or back, asked and
 *                       reported; the copy itself is PartnerRules::copy.
 * The parts come from widgets/: TSearchBar, TNavigator, TSouGrid, TStatusStrip, TDBEditNew.
 *   TSouGrid            grids of the family: title-click sort with one flag per grid; the
 *                       cursor does not leave a record being edited (nor do the navigators).
 *
 * The save (DataSetPost1Execute) has a fixed order the children cannot change: the editors hand
 * over what is typed, then the required fields of Settings, then checkBeforePost() (the child's
 * one hook: show the message, return false to stop), then an unchanged record is cancelled, then
 * the change date and the key-change question, then the post. Children never emit the dataset's
 * signals themselves.
 *
 * Virtual operations (children call the base version where they add to it):
 *   FindBitBtnClick, ClearBitBtnClick, checkBeforePost, FormActivate, FormClose,
 *   MasterDSouStateChange, QuBitBtnClick(tag) (the history buttons; the default runs
 *   TranDetail(tag)).
 * Plain operations: DataSetPost1Execute, TranDetail, DBGrid1TitleClick, DBGrid1DblClick,
 *   EditBitBtnClick, DPntBitBtnClick, InsertBitBtnClick, CancelBitBtnClick, DelBitBtnClick.
 *
 * Object names used by tests and children: FindBitBtn, ClearBitBtn, PageControl1, BasicTabSheet,
 * DetailTabSheet, TranDTabSheet, DBEditNew1, InsertBitBtn, EditBitBtn, PostBitBtn, CancelBitBtn,
 * DelBitBtn, DBNavigator1, DBNavigator2, DBGrid1 (history), DBGrid2 (list), DBGrid3 (subtotals),
 * Panel11, EnglishDate1, EnglishDate2, SubCompLabel, SumQtyLabel, SumPriceLabel,
 * DBLookupComboBox1, CompanyLabel, QuBitBtn, OrdBitBtn, BuyBitBtn, ImpBitBtn, ExpBitBtn,
 * AdjBitBtn (tag 6), DPntBitBtn, StatusBar1, StatusPanel, ProgressBar1.
 */

#include <functional>
#include <QDate>
#include <QList>
#include <QWidget>

#include "data/PartnerRules.h"
#include "widgets/TWindowContext.h"
#include "data/dataset/TDataSource.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReportProgress;
class TCompanyCombo;
class TDBEditNew;
class TEnglishDate;
class TMainDM;
class TReportDM;
class SearchCondition;
class TSearchBar;
class TSouGrid;
class TStatusStrip;

namespace Procedures {
struct DetailResult;
}

class TBasicSouFrm : public QWidget
{
    Q_OBJECT
public:
    /// The history procedure of the window's kind (CustomerDetail, BookDetail, VendorDetail).
    using HistoryProc = std::function<Procedures::DetailResult(
        Connection& con, int opf, const QDate& bDate, const QDate& eDate, const QString& selNo,
        const QString& sArea)>;

    struct SearchField
    {
        QString caption;
        QString column;
        QString objectName; ///< empty: "Find" + column + "Edit"
        /// Adds the condition of the typed text; empty: the common text condition on the column.
        std::function<void(SearchCondition& condition, const QString& typed)> condition = {};
    };

    /// A field the record cannot be saved without, the warning, and the editor focused then.
    struct RequiredField
    {
        QString field;
        QString message;
        QString editor; ///< object name of the field's editor
    };

    struct Settings
    {
        QString caption; ///< window title
        TDataSet* master = nullptr;
        int module = 0;   ///< privilege position of the module
        QString keyField; ///< first field of the master: the record key
        QString keyCaption;
        QString nameField; ///< second field: the name
        QList<SearchField> searchFields;
        QString selectPrefix; ///< "Select * from Customer where "
        QString selectSuffix; ///< appended after the conditions (an ordering)
        QString initialQuery; ///< opened by start() when the master is not open yet (no rows)
        HistoryProc history;
        QList<int> historyButtons; ///< tags of the history buttons shown
        QString basicCaption;      ///< caption of the basic page
        QString logItem;           ///< change-log item of a copy from the other partner file
        /// Checked in this order before the child's checkBeforePost(); their text is trimmed.
        QList<RequiredField> required;
        /// Without the right to change numbers, entering the key of an existing record warns with
        /// this text and moves to this editor (object name); the key stays read-only then.
        QString keyGuardMessage;
        QString keyGuardEditor;
    };

    TBasicSouFrm(const TWindowContext& context, const Settings& settings,
                 QWidget* parent = nullptr);
    ~TBasicSouFrm() override;

    TMainDM& mainDM() const { return m_context.mainDM; }
    TReportDM* reportDM() const { return m_context.reportDM; }
    const Settings& settings() const { return m_settings; }
    TDataSet& master() const { return *m_settings.master; }
    TDataSource& masterSource() { return m_masterSource; }

    /// Opens the initial query, runs the first state change and activates the window. Called once
    /// right after construction, when the child's overrides are in place.
    void start();

    // --- operations ------------------------------------------------------------------------
    virtual void FindBitBtnClick();
    virtual void ClearBitBtnClick();
    /// Saves the current record in the fixed order; false when nothing was saved (or the save
    /// failed).
    bool DataSetPost1Execute();
    virtual void FormActivate();
    virtual void FormClose();
    /// A history button was pressed.
    virtual void QuBitBtnClick(int tag);

    void TranDetail(int tag);
    void DBGrid1TitleClick(TSouGrid* grid, int column);
    /// Opens the document of the history line under the cursor (first column only).
    void DBGrid1DblClick();
    void EditBitBtnClick();
    void InsertBitBtnClick();
    void CancelBitBtnClick();
    void DelBitBtnClick();
    void DPntBitBtnClick();
    /// The key-field guard: without the right to change numbers the key of an existing record
    /// is not for editing.
    void DBEditNew1Enter();

    /// The key of the current record as text, empty when there is none.
    QString currentKey() const;
    /// The @SArea a history query of this user uses right now.
    QString historyArea() const;

    // The window's own history datasets.
    TDataSet TranDetailDS;
    TDataSet SumDS;
    TDataSet AllSumDS;

protected:
    /// State change of MasterDSou; children enable or disable their extra buttons here.
    virtual void MasterDSouStateChange(TDataSet::State state);
    /// Whether the user may change the number of an existing record in this module.
    bool canChangeNumber() const;
    /// Copies the current record into the other partner table (customer to supplier or back)
    /// after the user confirms, and says how it went.
    void copyToOtherPartner(PartnerRules::Side from);
    /// The child's checks of a record about to be saved, after the editors handed over their
    /// text: a child shows its message (and may move the focus) and returns false to stop the
    /// save. It may tidy field values (trimming, defaults); the record stays in its edit state.
    virtual bool checkBeforePost() { return true; }
    QTabWidget* PageControl1() const { return m_pages; }
    QWidget* basicPage() const { return m_basicPage; }
    QWidget* historyPage() const { return m_historyPage; }
    QGridLayout* fieldsLayout() const { return m_fields; }
    QHBoxLayout* basicButtons() const { return m_basicButtons; }
    QHBoxLayout* listButtons() const { return m_listButtons; }
    TSouGrid* listGrid() const { return m_listGrid; }
    TSouGrid* historyGrid() const { return m_historyGrid; }
    TSouGrid* subtotalGrid() const { return m_subtotalGrid; }
    TDBEditNew* DBEditNew1() const { return m_keyEdit; }
    /// Shows or hides the NT$ total with its caption (a history of quantities only has none).
    void setAmountTotalVisible(bool visible);
    QLineEdit* searchEdit(int index) const;
    QPushButton* insertButton() const { return m_insertBtn; }
    QPushButton* deleteButton() const { return m_delBtn; }
    /// What the window was created with, for jumps to other windows (widgets/Jump).
    const TWindowContext& context() const { return m_context; }
    /// Places a caption and its editor on the basic page.
    void addField(int row, int column, const QString& caption, QWidget* editor, int span = 1);
    /// Runs a job (a report) with the window's progress bar shown from its start to its end.
    void runJob(const std::function<void(ReportProgress*)>& job);
    void showStatus(const QString& text);
    /// Shows the count of the master's rows, or nothing when there are none.
    void showCount();
    /// Whether the user may see and use the company selector (head office, position 12 >= "1").
    bool companySelector() const;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    bool checkRequired();
    QWidget* buildSearchHeader();
    QWidget* buildBasicPage();
    QWidget* buildListPage();
    QWidget* buildHistoryPage();
    void fillCompanies();
    /// The count shown follows a saved or deleted record.
    void followCount();
    void closeHistory();
    void showTotals();

    TWindowContext m_context;
    Settings m_settings;
    TDataSource m_masterSource;

    QTabWidget* m_pages = nullptr;
    QWidget* m_basicPage = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_historyPage = nullptr;
    QGridLayout* m_fields = nullptr;
    QHBoxLayout* m_basicButtons = nullptr;
    QHBoxLayout* m_listButtons = nullptr;
    TSearchBar* m_searchBar = nullptr;
    TDBEditNew* m_keyEdit = nullptr;
    QPushButton* m_insertBtn = nullptr;
    QPushButton* m_editBtn = nullptr;
    QPushButton* m_postBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_delBtn = nullptr;
    QPushButton* m_printBtn = nullptr;
    TSouGrid* m_listGrid = nullptr;
    TSouGrid* m_historyGrid = nullptr;
    TSouGrid* m_subtotalGrid = nullptr;
    QWidget* m_subtotalPanel = nullptr;
    TEnglishDate* m_fromDate = nullptr;
    TEnglishDate* m_toDate = nullptr;
    QLabel* m_sumQty = nullptr;
    QLabel* m_sumPriceCaption = nullptr;
    QLabel* m_sumPrice = nullptr;
    QLabel* m_companyShown = nullptr;
    QLabel* m_companyCaption = nullptr;
    TCompanyCombo* m_company = nullptr;
    TStatusStrip* m_statusStrip = nullptr;
    bool m_historyOpen = false;
    bool m_started = false;
    bool m_closed = false;
};
