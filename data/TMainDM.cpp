/*
 * Owns every dataset of the program on one connection, gives each its SQL for the signed-in
 * branch, and hangs the rules of saving and deleting on the datasets' hooks. A save runs in one
 * transaction: a before hook (BeginSave or BeginDelete) opens it and records a SaveLog in
 * m_saveLogs under the dataset, the dataset writes its row, and the after hook (LogAndCommit or
 * PostStock) writes the change-log record from that entry and commits; onPostError and
 * onDeleteError roll back. The constructor sets the datasets up for the head office and attaches
 * the rules once, and SetLogin rebuilds the SQL and access for the account's branch. Hooks set by
 * plain assignment replace what was there while chain adds to it, so the order of the Attach calls
 * decides which rules a dataset keeps.
 */
#include "data/TMainDM.h"

#include <QSqlQuery>
#include <QTime>

#include "data/BookRules.h"
#include "data/DbConfig.h"
#include "data/LogItems.h"
#include "data/PartnerRules.h"
#include "data/Schema.h"
#include "data/TDialogs.h"
#include "data/procedures/Procedures.h"

const QString TMainDM::BaseCaption = QStringLiteral("禾嶼圖書出版社庫存系統");

namespace {

// Insert, Update and Delete are the kind words BeginSave, BeginDelete and DocumentDelete write to
// the change log.
const QString Insert = QStringLiteral("新增");
const QString Update = QStringLiteral("更新");
const QString Delete = QStringLiteral("刪除");
const QString ConfirmDelete = QStringLiteral("確定刪除？");
const QString Duplicate = QStringLiteral("號碼重覆，請重新輸入");
// AttachCounterRules passes this to DuplicateCheck in place of Duplicate for the counter header.
const QString CounterDuplicate = QStringLiteral("此日期重覆，請查詢後再作業");
const QString SaveError = QStringLiteral("存檔錯誤--");
const QString CannotDelete = QStringLiteral("無法刪除此資料");
// A header whose stored state changed since it was read (another user completed it meanwhile).
const QString ChangedMeanwhile = QStringLiteral("資料已被其他使用者修改，請重新查詢後再作業");

/// The message for a transaction the connection could not begin or commit.
QString transactionFailure(Connection& connection)
{
    // Builds the message from the connection's last error, with the save-error wording and the
    // error's text.
    return connection.failure(connection.lastError()).told(SaveError + connection.lastErrorText());
}

/// A new document of the signed-in branch, open, dated today, whichever window starts it.
void newHeaderDefaults(TDataSet& header, const QString& loginArea)
{
    header.fieldByName(QStringLiteral("SArea")).setValue(loginArea);
    header.fieldByName(QStringLiteral("EComplete")).setValue(false);
    // startOfDay gives midnight, so a new document's date carries no time of day.
    header.fieldByName(QStringLiteral("EDate")).setValue(QDate::currentDate().startOfDay());
}

/// A new trade document is in NT, typed now, with no freight or sundries where its table has them.
void newTradeDefaults(TDataSet& header)
{
    header.fieldByName(QStringLiteral("MKind")).setValue(false);
    // findField gives null where the header's table lacks the column, so such headers keep those
    // fields untouched.
    if (TField* time = header.findField(QStringLiteral("ETime")))
        time->setValue(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    for (const QString& name : {QStringLiteral("FCharge"), QStringLiteral("Sundries")}) {
        if (TField* charge = header.findField(name))
            charge->setValue(0);
    }
}

/// How a master record names itself in the change log: the item its file logs under, its key
/// and name; `renames` when a save may change the key after the user confirmed it, which is then
/// what the record says.
struct MasterRemark
{
    const char* table;
    const QString* item;
    const char* key;
    const char* name;
    bool renames;
};

const MasterRemark* masterRemark(const QString& table)
{
    // UserPass and ExRate do not rename, so BeginSave records no old key for them and their
    // remarks read key/name; for ExRate the name is the rate column.
    static const MasterRemark rules[] = {
        {"Customer", &LogItems::Customers, "CustNo", "CustName", true},
        {"Vendor", &LogItems::Suppliers, "VNo", "VName", true},
        {"Forwarder", &LogItems::ShippingAgents, "FNo", "FName", true},
        {"Book", &LogItems::Books, "BookNo", "BookName", true},
        {"Clases", &LogItems::Classes, "ClsNo", "ClsCNm", true},
        {"UserPass", &LogItems::Accounts, "UsCode", "UsName", false},
        {"ExRate", &LogItems::Rates, "ORI_CR", "rate", false},
    };
    // Matched by table name, ignoring case; document tables find no rule and null is returned.
    for (const MasterRemark& rule : rules) {
        if (table.compare(QLatin1String(rule.table), Qt::CaseInsensitive) == 0)
            return &rule;
    }
    return nullptr;
}

/// The name a message gives a table another one refers to.
QString TableLabel(const QString& table)
{
    static const char* const labels[][2] = {
        {"Clases", "科目資料"}, {"Vendor", "供應商資料"}, {"Customer", "客戶資料"}, {"Book", "書籍資料"},
    };
    for (const auto& label : labels) {
        if (table.compare(QLatin1String(label[0]), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(label[1]);
    }
    // A table not listed is named by itself.
    return table;
}

} // namespace

TMainDM::TMainDM(QObject* parent, const QString& connectionName)
    : QObject(parent), m_connectionName(connectionName)
{
    // The built-in location serves until ConfigureConnection reads an ini file.
    MainADOCon.configure(DbConfig::resolve(DbConfig::BuiltInDefault, DbConfig::BuiltInDatabase));
    // Before any login the queries are built for the head office; SetLogin builds them again for
    // the account's branch.
    SetupQueries();
    ApplyDataSetAccess();
    // The book and quantity rules of a stock adjustment run before its save and stock rules.
    AttachMasterRecordRules();
    AttachRules();
    AttachLineRules();
}

TDataSet& TMainDM::make(const QString& name)
{
    // The dataset is owned by m_dataSets; the returned reference stays valid as the vector grows,
    // since unique_ptr keeps the object where it is.
    m_dataSets.push_back(std::make_unique<TDataSet>(MainADOCon, name));
    return *m_dataSets.back();
}

TDataSet* TMainDM::DataSetByName(const QString& name) const
{
    // Case-insensitive, first match; null for an unknown name.
    for (const auto& ds : m_dataSets) {
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0)
            return ds.get();
    }
    return nullptr;
}

TDataSet& TMainDM::PartyDS(PartySide side) const
{
    // PartySide::None is read as the customer side.
    return *DataSetByName(
        Schema::party(side == PartySide::None ? PartySide::Customer : side).dataSet);
}

// True while the dataset, the counter's buffer feeding it, or any dataset bound to it by setMaster
// holds unsaved input.
bool TMainDM::IsBeingEdited(const TDataSet& ds) const
{
    if (ds.isEditing())
        return true;
    // The counter's lines wait in its buffer until posted into the current document.
    if (&ds == &CounterMDS && CTempDS.isActive() && (CTempDS.isEditing() || !CTempDS.isEmpty()))
        return true;
    for (const auto& other : m_dataSets) {
        if (other->master() == &ds && other->isEditing())
            return true;
    }
    return false;
}

bool TMainDM::ConfigureConnection(const QString& iniPath)
{
    QString lineOne;
    QString lineTwo;
    QString error;
    if (!DbConfig::readIniFile(iniPath, &lineOne, &lineTwo, &error)) {
        TDialogs::error(error);
        return false;
    }
    // Only a successfully read file replaces the configuration; on failure the previous one stays
    // and the user is told why.
    MainADOCon.configure(DbConfig::resolve(DbConfig::FixedPrefix + lineOne, lineTwo));
    return true;
}

void TMainDM::SetLogin(const UserAccount& account)
{
    // m_loginArea is set before ApplyPrivileges and LoadAreaInfo read it; SetupQueries follows
    // them because it reads m_bookCols, and ApplyDataSetAccess follows because it reads m_effects.
    // loggedIn is emitted last, when the datasets are ready.
    m_loginCode = account.code;
    m_loginName = account.name;
    m_loginArea = account.area.trimmed();
    // The normalized form is kept in m_loginPriv, while ApplyPrivileges is given the stored text
    // as read.
    m_loginPriv = Privileges::normalized(account.priv);
    m_loggedIn = true;
    ApplyPrivileges(account.priv);
    LoadAreaInfo(account);
    SetupQueries();
    ApplyDataSetAccess();
    emit loggedIn();
}

void TMainDM::ApplyPrivileges(const QString& storedPriv)
{
    m_effects = Privileges::effects(m_loginArea, storedPriv);
}

void TMainDM::LoadAreaInfo(const UserAccount& account)
{
    m_bookCols = BookColsFor(m_loginArea);
    m_areaName = account.areaName;
    m_areaAddress = account.areaAddress;
    m_areaTel = account.areaTel;
    m_areaFax = account.areaFax;
    m_areaEMail = account.areaEMail;
}

// Before login only the base caption; after it the branch's name follows a separator.
QString TMainDM::MainCaption() const
{
    return m_loggedIn ? BaseCaption + QStringLiteral("－") + m_areaName : BaseCaption;
}

bool TMainDM::IsDataSetReadOnly(const QString& dataSetName) const
{
    return m_effects.readOnlyDatasets.contains(dataSetName);
}

QString TMainDM::BookColsFor(const QString& area)
{
    // Ends with a comma so StockColsFor's columns follow directly.
    return QStringLiteral("Book.BookName,Book.Author,Book.ISBN,Book.BPublisher,Book.VNo,"
                          "Book.NTPrice,Book.BarCode,Book.FPrice,Book.ORI_CR as BOri,Book.PubYear,"
                          "Book.Edition,")
           + StockColsFor(area);
}

QString TMainDM::StockColsFor(const QString& area)
{
    // The branch code entered the account list from the database; it becomes part of column
    // names only when it is a plain code.
    if (!Schema::isValidBranchCode(area))
        return QStringLiteral("NULL as Stocks,NULL as SafeStock");
    return QStringLiteral("Book.Stock%1 as Stocks,Book.SStock%1 as SafeStock").arg(area);
}

// --- datasets --------------------------------------------------------------------------------------

void TMainDM::SetupQueries()
{
    const QString area = m_loggedIn ? m_loginArea : Privileges::HeadOffice;
    const QString cols = m_loggedIn ? m_bookCols : BookColsFor(Privileges::HeadOffice);
    // A code that fails the check is left out of the Loc column name rather than spliced in.
    const QString code = Schema::isValidBranchCode(area) ? area : QString();
    // Each dataset is closed before its SQL and write table change, so no result of the old SQL
    // stays open; an empty table is passed for totals, lookups and the counter's buffer.
    const auto setup = [](TDataSet& ds, const QString& sql, const QString& table) {
        ds.close();
        ds.setSql(sql);
        ds.setTable(table);
    };

    const QList<std::pair<TDataSet*, const char*>> masters = {
        {&CustomerDS, "Customer"}, {&VendorDS, "Vendor"}, {&ForwarderDS, "Forwarder"}, {&ClasesDS, "Clases"}};
    // "where 0=1" opens a master list with its columns and no rows.
    for (const auto& [ds, table] : masters)
        setup(*ds, QStringLiteral("select * from %1\r\nwhere 0=1").arg(QLatin1String(table)), QLatin1String(table));
    setup(BookDS, QStringLiteral("select *\r\nfrom BOOK\r\nwhere 0=1"), QStringLiteral("Book"));
    // A book search may return a million rows: held in pages, listed by key.
    BookDS.setPageSize(500);
    // Accounts are listed per branch through :SArea.
    setup(UserDS, QStringLiteral("Select * from UserPass\r\nwhere SArea = :SArea"), QStringLiteral("UserPass"));
    setup(RateDS, QStringLiteral("Select ExRate.* \r\nfrom ExRate\r\n"), QStringLiteral("ExRate"));

    for (const DocKindDef& def : Schema::docKinds()) {
        if (def.family != DocFamily::Trade)
            continue;
        TDataSet* head = DataSetByName(def.headerDataSet);
        TDataSet* lines = DataSetByName(def.detailDataSet);
        TDataSet* totals = DataSetByName(def.totalsDataSet);
        const QString& h = def.header;
        const QString& d = def.detail;
        // Only the uncompleted headers of the branch bound to :SArea are listed.
        setup(*head,
              head == &QuoteDS ? QStringLiteral("select * from Quote\r\nwhere (EComplete=0) and (SArea=:SArea)")
                               : QStringLiteral("select %1.* from %1\r\nwhere (EComplete=0) and (SArea=:SArea)").arg(h),
              h);
        head->setRuleColumns({QStringLiteral("EComplete")});
        QString lineCols = cols;
        // Only the order lines also read the book's location column for the branch.
        if (lines == &OrderDDS)
            lineCols += QStringLiteral(",Book.Loc%1 as Loc").arg(code);
        // The :SArea and :PNO of lines and totals are left to the master set by setMaster; the
        // last loop binds SArea only on datasets without one.
        setup(*lines,
              QStringLiteral("Select %1.*, %2\r\nFROM %1 left OUTER JOIN Book on (%1.BookNo=Book.BookNo)\r\n"
                             "where %1.SArea=:SArea and %1.PNO=:PNO\r\norder by %1.ETime\r\n")
                  .arg(d, lineCols),
              d);
        lines->setMaster(head);
        QString total;
        // Quote and export totals come from views; the others sum the lines, each priced as
        // Round(UnSum*rate,0), so UnSum 12.5 at rate 30.1 counts 376.25 rounded to 376. On SQLite
        // that Round is the one installSqliteFunctions replaces.
        if (totals == &QuoteTDS)
            total = QStringLiteral("select * from SumQuoteDetail\r\nwhere SArea=:SArea and PNo=:PNo");
        else if (totals == &ExportTDS)
            total = QStringLiteral("Select * from SumExpDetail\r\nwhere SArea=:SArea and PNO=:PNO");
        else
            total = QStringLiteral("Select SArea,PNo,SUM(qty) AS SumQty, SUM(Round(UnSum*rate,0)) AS SumPrice\r\n"
                                   "from %1\r\nwhere SArea=:SArea and PNO=:PNO\r\nGROUP BY SArea,PNo")
                        .arg(d);
        setup(*totals, total, QString());
        totals->setMaster(head);
    }

    setup(IWOffDS, QStringLiteral("select ImpWOff.* from  ImpWOff\r\nwhere (ImpWOff.EComplete=0) and (SArea=:SArea)"),
          QStringLiteral("ImpWOff"));
    setup(EWOffDS, QStringLiteral("select * \r\nfrom  ExpWOff\r\nwhere EComplete=0 and (SArea=:SArea)"),
          QStringLiteral("ExpWOff"));
    // The write-off headers got their SQL above; this loop only adds the rule column, and the
    // lines and totals bound to them.
    for (const DocKindDef& def : Schema::docKinds()) {
        if (def.family != DocFamily::WriteOff)
            continue;
        TDataSet* head = DataSetByName(def.headerDataSet);
        TDataSet* lines = DataSetByName(def.detailDataSet);
        TDataSet* totals = DataSetByName(def.totalsDataSet);
        head->setRuleColumns({QStringLiteral("EComplete")});
        setup(*lines,
              QStringLiteral("SELECT * \r\nFROM %1\r\nwhere SArea=:SArea and PNo=:PNo\r\norder by EDate").arg(def.detail),
              def.detail);
        lines->setMaster(head);
        // Totals per document: the sums of the lines' SPay, SumPay and OffMoney under the names
        // SumSPay, SumTPay and SumOff.
        setup(*totals,
              QStringLiteral("SELECT SArea,PNo, SUM(SPay) AS SumSPay, SUM(SumPay) AS SumTPay, SUM(OffMoney) AS SumOff\r\n"
                             "FROM %1\r\nwhere SArea=:SArea and PNO=:PNO\r\nGROUP BY SArea,PNo\r\n")
                  .arg(def.detail),
              QString());
        totals->setMaster(head);
    }

    // Unlike the other headers, the head office's inquiries are not filtered by branch and have no
    // :SArea.
    setup(InquireMDS, QStringLiteral("select InquireM.* from  InquireM\r\nwhere  (InquireM.EComplete=0)\r\norder by PNo"),
          QStringLiteral("InquireM"));
    InquireMDS.setRuleColumns({QStringLiteral("EComplete")});
    setup(InquireDDS, QStringLiteral("select *\r\nfrom  InqDetail\r\nwhere PNO=:PNO"), QStringLiteral("InqDetail"));
    InquireDDS.setMaster(&InquireMDS);
    setup(SubInqMDS,
          QStringLiteral("select SubInquireM.* from  SubInquireM\r\nwhere (SubInquireM.EComplete=0) and (SArea=:SArea)\r\n"
                         "order by SArea,PNo"),
          QStringLiteral("SubInquireM"));
    SubInqMDS.setRuleColumns({QStringLiteral("EComplete")});
    setup(SubInqDDS, QStringLiteral("select *\r\nfrom  SubInqDetail\r\nwhere SArea=:SArea and PNO=:PNO"),
          QStringLiteral("SubInqDetail"));
    SubInqDDS.setMaster(&SubInqMDS);

    setup(CounterMDS, QStringLiteral("select * from CounterM\r\nwhere 0=1"), QStringLiteral("CounterM"));
    CounterMDS.setRuleColumns({QStringLiteral("EComplete")});
    // The buffer's columns: the counter lines joined with the book columns, without the discount
    // class and edition that CountDDS adds.
    const QString countLines = QStringLiteral("Select CountDetail.*, %1\r\nFROM CountDetail left OUTER JOIN Book on "
                                              "(CountDetail.BookNo=Book.BookNo)\r\n")
                                   .arg(cols);
    // The day's sheet reads each book's discount class and edition from the posted lines.
    setup(CountDDS,
          QStringLiteral("Select CountDetail.*, %1,Book.KDiscount,Book.EKind\r\nFROM CountDetail left OUTER JOIN "
                         "Book on (CountDetail.BookNo=Book.BookNo)\r\n")
                  .arg(cols)
              + QStringLiteral("where CountDetail.SArea=:SArea and CountDetail.PNO=:PNO\r\norder by CountDetail.ETime\r\n"),
          QStringLiteral("CountDetail"));
    CountDDS.setMaster(&CounterMDS);
    // The counter's totals price each line as Round(UnSum*rate,0), like the trade totals.
    setup(CountTDS,
          QStringLiteral("Select SArea,PNo,SUM(qty) AS SumQty, SUM(Round(UnSum*rate,0)) AS SumPrice\r\n"
                         "from CountDetail\r\nwhere SArea=:SArea and PNO=:PNO\r\nGROUP BY SArea,PNo"),
          QString());
    CountTDS.setMaster(&CounterMDS);
    // The lines being entered are held here and sent as one batch: no table of their own.
    setup(CTempDS, countLines + QStringLiteral("where 0=1"), QString());

    setup(BRStockDS,
          QStringLiteral("select BRStock.*,UserPass.UsName\r\nfrom BRStock left outer join UserPass on "
                         "(BRStock.UsCode=UserPass.UsCode)\r\nwhere 0=1"),
          QStringLiteral("BRStock"));
    // CustDS and VenDS read one partner by key; ApplyDataSetAccess keeps them read-only.
    setup(CustDS,
          QStringLiteral("select CustNo, CustName,Contact, DiscA, DiscB, DiscC, DiscD,  DiscE,  DiscF, CAddress, CTel, "
                         "CFax, CLock, Uniform_id, CEMail, VIPNo\r\nfrom Customer\r\nwhere CustNo = :CustNo"),
          QString());
    setup(VenDS,
          QStringLiteral("select VNo, VName, Contact, VTel, DiscA, DiscB, DiscC, DiscD, DiscE, DiscF,  MKind, VAddress, "
                         "VFax\r\nfrom Vendor\r\nwhere VNo = :VNo"),
          QString());
    // ChBookDS gets no SQL here; CheckBook fills it with the rows a procedure returns.
    ChBookDS.close();
    setup(SubCompDS, QStringLiteral("Select VNo,VName\r\nfrom Vendor\r\nwhere Alliance=1\r\nOrder by VNo"), QString());
    ComDS.close();

    // Branch-scoped lists read the login's branch unless a window binds another.
    for (const auto& ds : m_dataSets) {
        // Detail datasets are skipped: their SArea comes from the master.
        if (!ds->master() && ds->paramNames().contains(QStringLiteral("SArea"), Qt::CaseInsensitive))
            ds->setParam(QStringLiteral("SArea"), area);
    }
}

// Runs after SetupQueries both at construction and at login, since the privileges it reads change
// with the account.
void TMainDM::ApplyDataSetAccess()
{
    // Totals, partners, lookups and the general query never write; the rates only while their
    // window opens them for a user with rights.
    QList<TDataSet*> alwaysReadOnly = {&CustDS, &VenDS, &ChBookDS, &SubCompDS, &ComDS, &RateDS};
    // Every document kind's totals dataset is read-only as well.
    for (const DocKindDef& def : Schema::docKinds()) {
        if (!def.totalsDataSet.isEmpty())
            alwaysReadOnly << DataSetByName(def.totalsDataSet);
    }
    // A dataset is also read-only when the account's privileges name it.
    for (const auto& ds : m_dataSets)
        ds->setReadOnly(alwaysReadOnly.contains(ds.get()) || IsDataSetReadOnly(ds->name()));
}

void TMainDM::CloseSharedDataSets()
{
    ChBookDS.close();
    ComDS.close();
    RateDS.close();
}

int TMainDM::KindOf(const TDataSet& ds) const
{
    // The branches' inquiries (SubInqMDS, kind 10) and the head office's (InquireMDS, kind 11)
    // are numbered by their own rows, whichever window was active last.
    const DocKindDef* def = Schema::docKindOfDataSet(ds.name());
    // -1 for a dataset that belongs to no document kind.
    return def ? def->kind : -1;
}

QString TMainDM::LogItemOf(const TDataSet& ds) const
{
    // Master tables are matched by table, documents by dataset name; anything else logs under an
    // empty item.
    if (const MasterRemark* rule = masterRemark(ds.table()))
        return *rule->item;
    const DocKindDef* def = Schema::docKindOfDataSet(ds.name());
    return def ? def->logItem : QString();
}

bool TMainDM::LineBookChanged(const TDataSet& line) const
{
    // Set by a trade line's beforePost and read by its afterPost; false when no save of this line
    // was recorded.
    const auto it = m_saveLogs.find(&line);
    return it != m_saveLogs.end() && it->second.lineBookChanged;
}

// --- shared operations -------------------------------------------------------------------------

bool TMainDM::WriteLog(const QString& item, const QString& kind, const QString& remark,
                       DbError* error)
{
    // The log record carries the signed-in branch, code and name; error receives the procedure's
    // error only when a pointer is given.
    const auto r = Procedures::InsLogRec(MainADOCon, m_loginArea, m_loginCode, m_loginName, item,
                                         kind, remark);
    if (error)
        *error = r.error;
    return r.ok();
}

bool TMainDM::PostWithRemark(TDataSet& ds, const QString& remark)
{
    // BeginSave, run inside post, finds the remark here; it is removed afterwards, so the next
    // ordinary post builds its own remark.
    m_givenRemarks[&ds] = remark;
    const bool ok = ds.post();
    m_givenRemarks.erase(&ds);
    return ok;
}

bool TMainDM::AssignPNo(TDataSet& ds)
{
    // The number comes from the server per branch and document kind; on failure any open
    // transaction, such as the one BeginSave opened, is rolled back before the caller aborts.
    const auto r = Procedures::AutoPNo(MainADOCon, m_loginArea, KindOf(ds));
    if (!r.ok() || !ds.fieldByName(QStringLiteral("PNo")).setValue(r.pno)) {
        TDialogs::error(
            MainADOCon.failure(r.error).told(QStringLiteral("目前無法設定編號，請稍待再作業")));
        RollbackIfOpen();
        return false;
    }
    return true;
}

void TMainDM::UndoComplete(TDataSet& ds)
{
    // Does nothing without a current row, a number, or a completed state.
    if (!ds.isActive() || ds.recNo() < 0 || ds.fieldByName(QStringLiteral("PNo")).isNull()
        || !ds.fieldByName(QStringLiteral("EComplete")).asBoolean())
        return;
    if (!TDialogs::confirm(QStringLiteral("確定取消完成？")))
        return;
    if (!ds.edit())
        return;
    if (!ds.fieldByName(QStringLiteral("EComplete")).setValue(false)) {
        ds.cancel();
        return;
    }
    // Posting runs the header's own rules: with EComplete changed, a header with stock calls
    // UpdateStock with 0 in PostStock, and the remark is the first two fields followed by /取消完成.
    PostWithRemark(ds, Columns(ds, 2) + QStringLiteral("/取消完成"));
}

bool TMainDM::ExecCommand(const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q(MainADOCon.database());
    // Values are bound by position, in order; preparing, binding and running stop at the first
    // failure, whose text goes to error when given.
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    ok = ok && q.exec();
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

// Runs the server's book check for the signed-in branch with op and text.
bool TMainDM::CheckBook(const QString& op, const QString& text)
{
    const auto r = Procedures::CheckBook(MainADOCon, m_loginArea, op, text);
    if (!r.ok())
        return false;
    // False when the procedure fails or its rows cannot be loaded into ChBookDS.
    return ChBookDS.loadRows(r.rows.columns, r.rows.rows);
}

// --- rules ---------------------------------------------------------------------------------------

QString TMainDM::Columns(TDataSet& ds, int count, const QString& separator)
{
    QStringList parts;
    // Fields are taken in query order, and count is clipped to the number of fields.
    for (int i = 0; i < count && i < ds.fieldCount(); ++i)
        parts << ds.field(i).asString();
    return parts.join(separator);
}

void TMainDM::RollbackIfOpen()
{
    // Does nothing when no transaction is open, so failure paths can call it after an earlier
    // rollback.
    if (MainADOCon.inTransaction())
        MainADOCon.rollback();
}

// Opens a save: records what the change log will need, then begins the write transaction; a
// failure to begin aborts the post.
void TMainDM::BeginSave(TDataSet& ds)
{
    SaveLog log;
    log.item = LogItemOf(ds);
    // Any state other than Insert is logged as an update.
    log.kind = ds.state() == TDataSet::State::Insert ? Insert : Update;
    if (const auto given = m_givenRemarks.find(&ds); given != m_givenRemarks.end()) {
        log.hasGiven = true;
        log.given = given->second;
    }
    // The record keeps its new key after the write: the old one is read while it is still known.
    if (ds.state() == TDataSet::State::Edit) {
        if (const MasterRemark* rule = masterRemark(ds.table()); rule && rule->renames) {
            const TField& key = ds.fieldByName(QLatin1String(rule->key));
            // Only a changed key is recorded, so an edit that keeps the key logs key/name as
            // usual.
            if (key.isChanged())
                log.renamedFrom = key.oldValue().toString();
        }
    }
    // Kept until LogAndCommit or PostStock takes it; assigning replaces any entry an earlier
    // refused save left behind.
    m_saveLogs[&ds] = log;
    // The transaction opened here is committed in LogAndCommit, or rolled back by the error hooks.
    if (!MainADOCon.beginWrite()) {
        TDialogs::error(transactionFailure(MainADOCon));
        TDataSet::abort();
    }
}

// Opens a delete like BeginSave, with the remark taken at once, while the row still holds its
// values.
void TMainDM::BeginDelete(TDataSet& ds)
{
    SaveLog log;
    log.item = LogItemOf(ds);
    log.kind = Delete;
    log.hasGiven = true;
    log.given = Columns(ds, 2);
    m_saveLogs[&ds] = log;
    if (!MainADOCon.beginWrite()) {
        TDialogs::error(transactionFailure(MainADOCon));
        TDataSet::abort();
    }
}

QString TMainDM::RemarkOf(TDataSet& ds, const SaveLog& log) const
{
    // A given remark is used as it is, followed by any suffix the save added.
    if (log.hasGiven)
        return log.given + log.suffix;
    const auto text = [&ds](const char* field) { return ds.fieldByName(QLatin1String(field)).asString(); };
    QString remark;
    if (const MasterRemark* rule = masterRemark(ds.table())) {
        // For example, a customer C01 named Abc reads C01/Abc; the same record renamed from C01 to
        // C02 reads 編號C01修改為C02.
        remark = log.renamedFrom.isNull()
                     ? text(rule->key) + QStringLiteral("/") + text(rule->name)
                     : QStringLiteral("編號") + log.renamedFrom + QStringLiteral("修改為") + text(rule->key);
    } else if (&ds == &CounterMDS) {
        // The counter header names itself by its first three fields, taken by position.
        remark = ds.field(0).asString() + QStringLiteral("/Pno:") + ds.field(1).asString() + QStringLiteral("/Date:")
                 + ds.field(2).asString();
    } else if (&ds == &BRStockDS) {
        remark = text("PNo") + QStringLiteral("/") + text("BookNo") + QStringLiteral("/") + text("Qty");
    } else if (const DocKindDef* def = Schema::docKindOfDataSet(ds.name()); def && def->madeElsewhere()) {
        // Headers made elsewhere: branch and number.
        remark = Columns(ds, 2);
    } else {
        // Numbered document headers: branch, number and partner.
        remark = Columns(ds, 3);
    }
    return remark + log.suffix;
}

// Ends a save or delete: writes the change-log record from the entry BeginSave or BeginDelete
// left, then commits; either failure aborts.
void TMainDM::LogAndCommit(TDataSet& ds)
{
    // The entry is taken out first, so a save that fails here leaves nothing for the next one;
    // without an entry an empty SaveLog is used.
    const auto it = m_saveLogs.find(&ds);
    const SaveLog log = it != m_saveLogs.end() ? it->second : SaveLog{};
    if (it != m_saveLogs.end())
        m_saveLogs.erase(it);
    DbError error;
    // The log is written inside the save's transaction, so a failed log takes the row back with
    // it.
    if (!WriteLog(log.item, log.kind, RemarkOf(ds, log), &error)) {
        error = MainADOCon.failure(error);
        RollbackIfOpen();
        TDialogs::error(error.told(
            SaveError + (error.nativeCode.isEmpty() ? QStringLiteral("0") : error.nativeCode)));
        TDataSet::abort();
    }
    if (!MainADOCon.commit()) {
        TDialogs::error(transactionFailure(MainADOCon));
        TDataSet::abort();
    }
}

// Runs on a refused post: rolls back, then tells the user the first reason that applies.
void TMainDM::DuplicateCheck(TDataSet& ds, const QString& duplicateText)
{
    const DbError e = MainADOCon.failure(ds.lastError());
    // PostgreSQL refuses every statement after a failure until the transaction ends, and the
    // messages below look the row's references up.
    RollbackIfOpen();
    QString text;
    // A conflict is checked first, then a duplicate key, a missing reference and an empty required
    // value; any case that yields no text falls back to the error's own wording with its native
    // code.
    if (ds.isConflict())
        text = ChangedMeanwhile;
    else if (e.isDuplicate())
        text = duplicateText;
    else if (e.kind == DbError::Kind::MissingReference)
        text = MissingReference(ds);
    else if (e.kind == DbError::Kind::MissingValue)
        text = MissingValue(ds);
    if (text.isEmpty())
        text = e.told(SaveError + (e.nativeCode.isEmpty() ? QStringLiteral("0") : e.nativeCode));
    TDialogs::error(text);
}

// Finds the first foreign key whose values name no row in the referenced table and describes it;
// empty when every key is found or the table is not in the schema.
QString TMainDM::MissingReference(TDataSet& ds)
{
    const TableDef* table = Schema::table(ds.table());
    if (!table)
        return {};
    for (const ForeignKeyDef& fk : table->foreignKeys) {
        QStringList where;
        QStringList labels;
        QStringList texts;
        QVariantList values;
        // For a key whose column VNo refers to Vendor.VNo, a row holding VNo X runs select
        // count(*) from Vendor where VNo=? bound to X; a count of 0 returns the column's label, X
        // and the table's label.
        for (qsizetype i = 0; i < fk.columns.size(); ++i) {
            const TField* f = ds.findField(fk.columns.at(i));
            // A column that is missing, detached or null stops the key here, and the size check
            // below then skips it.
            if (!f || !f->isAttached() || f->isNull())
                break;
            where << fk.refColumns.at(i) + QStringLiteral("=?");
            labels << Schema::columnLabel(fk.columns.at(i));
            texts << f->asString();
            values << f->value();
        }
        // A reference holding NULL points at nothing and is allowed.
        if (where.size() != fk.columns.size())
            continue;
        // Names come from the schema; the row's values are bound.
        QSqlQuery q(MainADOCon.database());
        bool found = q.prepare(QStringLiteral("select count(*) from %1 where %2").arg(fk.refTable, where.join(QStringLiteral(" and "))));
        for (qsizetype i = 0; found && i < values.size(); ++i)
            q.bindValue(int(i), values.at(i));
        // A query that cannot run counts as not found, so the key is reported.
        found = found && q.exec() && q.next() && q.value(0).toInt() > 0;
        q.finish();
        if (!found)
            return labels.join(QStringLiteral("/")) + QStringLiteral(" ") + texts.join(QStringLiteral("/"))
                   + QStringLiteral(" 不存在") + TableLabel(fk.refTable) + QStringLiteral("中");
    }
    return {};
}

// Names the first required column left empty; empty when none is, or when the table is unknown.
QString TMainDM::MissingValue(TDataSet& ds) const
{
    const TableDef* table = Schema::table(ds.table());
    if (!table)
        return {};
    for (const ColumnDef& c : table->columns) {
        // Identity columns are filled by the database and never reported.
        if (!c.notNull || c.type == ColType::Identity)
            continue;
        const TField* f = ds.findField(c.name);
        if (f && f->isAttached() && f->isNull())
            return Schema::columnLabel(c.name) + QStringLiteral("不可空白，請重新輸入");
    }
    return {};
}

// After a header's post: moves stock when the header's completion changed, then logs and commits.
void TMainDM::PostStock(TDataSet& ds)
{
    // completeChanged was set by AttachHeaderRules' beforePost: true for an insert or a changed
    // EComplete.
    SaveLog& log = m_saveLogs[&ds];
    if (log.completeChanged) {
        const int pno = int(ds.fieldByName(QStringLiteral("PNo")).asInteger());
        if (&ds == &ImportDS) {
            // An import also writes its date into its books before the stock moves.
            const auto r = Procedures::ImpUpdateBook(MainADOCon, m_loginArea, pno,
                                                     ds.fieldByName(QStringLiteral("EDate")).asDateTime());
            if (!r.ok()) {
                TDialogs::error(
                    MainADOCon.failure(r.error).told(QStringLiteral("無法修改書籍檔的進貨日期")));
                RollbackIfOpen();
                TDataSet::abort();
            }
        }
        // -1 when the document is now complete, 0 when it is not; the procedure receives it with
        // the kind, number and branch.
        const int complete = ds.fieldByName(QStringLiteral("EComplete")).asBoolean() ? -1 : 0;
        const auto r = Procedures::UpdateStock(MainADOCon, complete, KindOf(ds), pno, m_loginArea);
        if (!r.ok()) {
            TDialogs::error(MainADOCon.failure(r.error).told(QStringLiteral("無法修改庫存")));
            RollbackIfOpen();
            TDataSet::abort();
        }
        log.suffix += QStringLiteral("/修改庫存");
    }
    const bool stockMoved = log.completeChanged;
    LogAndCommit(ds);
    // The lines show their books' stock as just posted: one read of all the lines.
    const DocKindDef* kind = Schema::docKindOfDataSet(ds.name());
    // The lines are read again after the commit, and only when stock moved and they are open under
    // this header.
    TDataSet* lines = stockMoved && kind ? DataSetByName(kind->detailDataSet) : nullptr;
    if (lines && lines->isActive() && lines->master() == &ds)
        lines->requery();
}

// Runs as the header's beforeDelete: deletes the document through the server procedure together
// with its log record, in one transaction of its own.
void TMainDM::DocumentDelete(TDataSet& ds)
{
    // In every case the dataset's own delete is abandoned: the row leaves the list only through
    // the server procedure and the re-read.
    if (ds.fieldByName(QStringLiteral("EComplete")).asBoolean())
        TDataSet::abort();
    const QString item = LogItemOf(ds);
    if (!TDialogs::confirm(QStringLiteral("確定刪除") + item + QStringLiteral("及相關資料？")))
        TDataSet::abort();
    const QString remark = Columns(ds, 2);
    const int pno = int(ds.fieldByName(QStringLiteral("PNo")).asInteger());
    // The delete and its log record are committed together, the log only after the delete.
    DbError error;
    // Each step runs only if the ones before succeeded, and error keeps the failure of the step
    // that stopped the chain.
    bool ok = MainADOCon.beginWrite();
    if (!ok)
        error = DbError::from(MainADOCon.lastError());
    if (ok) {
        const auto r = Procedures::MasterDelete(MainADOCon, m_loginArea, KindOf(ds), pno);
        ok = r.ok();
        error = r.error;
    }
    ok = ok && WriteLog(item, Delete, remark, &error);
    if (ok && !MainADOCon.commit()) {
        ok = false;
        error = DbError::from(MainADOCon.lastError());
    }
    if (!ok) {
        error = MainADOCon.failure(error);
        RollbackIfOpen();
        TDialogs::error(error.told(CannotDelete));
    }
    // Re-read in every case, so the list shows what the server holds; the abort then stops the
    // dataset's own delete.
    ds.requery();
    TDataSet::abort();
}

// Hangs the document, master and line rules on their datasets; the order matters because later
// plain assignments replace earlier hooks.
void TMainDM::AttachRules()
{
    // A hook that refuses the operation outright.
    const auto refuse = [](TDataSet&) { TDataSet::abort(); };

    // A book's subject class and supplier must exist: the user hears it while the record is still
    // in front of him, before anything is written.
    BookDS.beforePost = [this](TDataSet& d) {
        const QString missing = MissingReference(d);
        if (!missing.isEmpty()) {
            TDialogs::error(missing);
            TDataSet::abort();
        }
        // A scan finds the book by the keys of its identifiers, whoever saved it.
        BookRules::FillIdentifiers(d);
        BookRules::SetIdentifierKeys(d);
    };
    // The customer rules come first and include AttachMasterRules; the loop below chains BeginSave
    // onto BookDS.beforePost, keeping the reference check set just above.
    AttachCustomerRules();
    for (TDataSet* ds : {&VendorDS, &ForwarderDS, &BookDS, &UserDS})
        AttachMasterRules(*ds);
    AttachClasesRules();
    AttachRateRules();
    AttachInquiryRules();

    // Charges left empty count as nothing, before anything else of the save.
    ExportDS.beforePost = [](TDataSet& ds) {
        for (const char* charge : {"FCharge", "Sundries"}) {
            TField& f = ds.fieldByName(QLatin1String(charge));
            if (f.isAttached() && f.isNull())
                f.setValue(0);
        }
    };
    // Write-offs are made by the conversion: the user settles them by their allowance, remark
    // and completion, and each line by its payment and remark. An allowance cleared to blank is
    // no allowance.
    for (const DocKindDef& def : Schema::docKinds()) {
        if (def.family != DocFamily::WriteOff)
            continue;
        TDataSet& header = *DataSetByName(def.headerDataSet);
        for (const QString& made : {QStringLiteral("PNo"), def.partner, QStringLiteral("BDate"),
                                    QStringLiteral("EDate")})
            header.fieldByName(made).setReadOnly(true);
        TDataSet& lines = *DataSetByName(def.detailDataSet);
        for (const char* made : {"PDNo", "SArea", "PNo", "SKind", "SNo", "EDate", "SPay", "SumPay"})
            lines.fieldByName(QLatin1String(made)).setReadOnly(true);
        // The remaining write-off rules come from the loop below, which chains its save steps onto
        // this hook.
        header.beforePost = [](TDataSet& d) {
            TField& f = d.fieldByName(QStringLiteral("POff"));
            if (f.isAttached() && f.isNull())
                f.setValue(0);
        };
    }
    for (const DocKindDef& def : Schema::docKinds()) {
        // The counter and the stock adjustment keep rules of their own.
        if (def.family == DocFamily::Counter || def.family == DocFamily::Adjustment)
            continue;
        TDataSet& header = *DataSetByName(def.headerDataSet);
        // Numbered headers get a server number on insert; headers with stock move it in PostStock.
        AttachHeaderRules(header, !def.madeElsewhere(), def.stockSign != 0);
        // Chained after AttachHeaderRules, whose plain assignment of onNewRecord would otherwise
        // drop these defaults.
        if (def.family == DocFamily::Trade)
            TDataSet::chain(header.onNewRecord, newTradeDefaults);
        // Headers made elsewhere cannot be added here.
        if (def.madeElsewhere())
            header.beforeInsert = refuse;
    }
    AttachCounterRules();
    AttachBRStockRules();
    AttachFieldRules();

    for (const DocKindDef& def : Schema::docKinds()) {
        if (def.family == DocFamily::Trade)
            AttachDetailRules(*DataSetByName(def.detailDataSet), def.detail);
    }
    const auto confirm = [](TDataSet&) {
        if (!TDialogs::confirm(ConfirmDelete))
            TDataSet::abort();
    };
    for (TDataSet* ds : {&IWOffDDS, &EWOffDDS}) {
        ds->beforeInsert = refuse;
        ds->beforeDelete = confirm;
    }
    CTempDS.beforeDelete = confirm;
    // Posted counter lines can be neither added nor deleted here; a delete tells the user why.
    CountDDS.beforeInsert = refuse;
    CountDDS.beforeDelete = [](TDataSet&) {
        TDialogs::error(QStringLiteral("已完成資料不可刪除"));
        TDataSet::abort();
    };
}

// The save and delete rules of a master file: each change and its change-log record commit
// together, and a refused write is explained to the user.
void TMainDM::AttachMasterRules(TDataSet& ds)
{
    // Chained, so a beforePost the dataset already had, such as the book's reference check, still
    // runs.
    TDataSet::chain(ds.beforePost, [this](TDataSet& d) { BeginSave(d); });
    ds.afterPost = [this](TDataSet& d) { LogAndCommit(d); };
    ds.onPostError = [this](TDataSet& d) { DuplicateCheck(d, Duplicate); };
    // The delete and its log record are committed together: a failing log takes the delete back.
    ds.beforeDelete = [this](TDataSet& d) {
        if (!TDialogs::confirm(ConfirmDelete))
            TDataSet::abort();
        // BeginDelete follows the confirmation, so a refusal opens no transaction.
        BeginDelete(d);
    };
    ds.afterDelete = [this](TDataSet& d) { LogAndCommit(d); };
    // Rolls back the transaction BeginDelete opened.
    ds.onDeleteError = [this](TDataSet&) {
        RollbackIfOpen();
        TDialogs::error(CannotDelete);
    };
}

void TMainDM::AttachCustomerRules()
{
    AttachMasterRules(CustomerDS);
    // The customer's subject links go with it, in the same transaction.
    CustomerDS.beforeDelete = [this](TDataSet& d) {
        if (!TDialogs::confirm(ConfirmDelete))
            TDataSet::abort();
        // This hook replaces the beforeDelete of AttachMasterRules; the links are removed after
        // BeginDelete opens the transaction and before the customer row itself.
        BeginDelete(d);
        QSqlQuery q(MainADOCon.database());
        q.prepare(QStringLiteral("Delete from CustClsNo where CustNo=?"));
        q.bindValue(0, d.fieldByName(QStringLiteral("CustNo")).value());
        if (!q.exec()) {
            TDialogs::error(QStringLiteral("刪除所屬科別檔錯誤"));
            RollbackIfOpen();
            TDataSet::abort();
        }
    };
}

// Subject classes add privilege checks to the master rules, and renumbering needs its own right
// and a confirmation.
void TMainDM::AttachClasesRules()
{
    AttachMasterRules(ClasesDS);
    // Position 5 of the privileges is read as one hex digit: 1 allows insert, 2 edit, 4 delete,
    // and N nothing; with 3, insert and edit are allowed but not delete.
    const auto right = [this](int mask) {
        const int v = QString(PrivAt(5)).toInt(nullptr, 16);
        return PrivAt(5) != QLatin1Char('N') && (v & mask) != 0;
    };
    ClasesDS.beforeInsert = [right](TDataSet&) {
        if (!right(1))
            TDataSet::abort();
    };
    ClasesDS.beforeEdit = [this, right](TDataSet&) {
        // Edit is also allowed without bit 2 when the digit is above 7: C (12) has no bit 2 but
        // may edit, while N reads as 0 and is refused.
        if (!right(2) && QString(PrivAt(5)).toInt(nullptr, 16) <= 7)
            TDataSet::abort();
    };
    // Replaces the beforePost AttachMasterRules chained, so it calls BeginSave itself after its
    // checks.
    ClasesDS.beforePost = [this](TDataSet& d) {
        TField& no = d.fieldByName(QStringLiteral("ClsNo"));
        // The number is trimmed before the empty check, so spaces alone count as empty.
        if (no.asString().trimmed() != no.asString())
            no.setValue(no.asString().trimmed());
        if (no.asString().isEmpty()) {
            TDialogs::warning(QStringLiteral("請輸入科目編號"));
            TDataSet::abort();
        }
        if (d.state() == TDataSet::State::Edit && no.isChanged()) {
            if (!Privileges::canChangeNumber(PrivAt(5))) {
                TDialogs::warning(QStringLiteral("無權修改科目編號"));
                // The record's edit is cancelled altogether before aborting.
                d.cancel();
                TDataSet::abort();
            }
            if (!TDialogs::confirm(QStringLiteral("編號是否確定修改？")))
                no.setValue(no.oldValue());
        }
        BeginSave(d);
    };
    ClasesDS.beforeDelete = [this, right](TDataSet& d) {
        if (!right(4) || !TDialogs::confirm(ConfirmDelete))
            TDataSet::abort();
        BeginDelete(d);
    };
}

// Exchange rates add privilege checks to the master rules and keep currency codes trimmed in
// capitals.
void TMainDM::AttachRateRules()
{
    AttachMasterRules(RateDS);
    const auto right = [this](int mask) {
        const QChar c = PrivAt(Privileges::ExchangeRates);
        // The digit 1-7 works as a mask, as for subject classes: 5 allows insert and delete but
        // not edit; any other character allows nothing.
        return QStringLiteral("1234567").contains(c) && (QString(c).toInt() & mask) != 0;
    };
    RateDS.beforeInsert = [right](TDataSet&) {
        if (!right(1))
            TDataSet::abort();
    };
    RateDS.beforeEdit = [right](TDataSet&) {
        if (!right(2))
            TDataSet::abort();
    };
    // Like ClasesDS, replaces the chained beforePost and calls BeginSave itself.
    RateDS.beforePost = [this](TDataSet& d) {
        TField& cr = d.fieldByName(QStringLiteral("ORI_CR"));
        const QString code = cr.asString().trimmed().toUpper();
        // A code is stored trimmed and in capitals; an empty one is refused.
        if (code != cr.asString())
            cr.setValue(code);
        if (code.isEmpty()) {
            TDialogs::error(QStringLiteral("請輸入幣別"));
            TDataSet::abort();
        }
        BeginSave(d);
    };
    // A currency code is kept trimmed and in capitals from the moment it is typed, so blanks
    // around a three-letter code do not make it too long.
    RateDS.fieldByName(QStringLiteral("ORI_CR")).onValidate = [](TField&, QVariant& v) {
        if (!v.isNull())
            v = v.toString().trimmed().toUpper();
        return true;
    };
    // Every change is logged, a rate's delete too: the delete and its record commit together.
    RateDS.beforeDelete = [this, right](TDataSet& d) {
        if (!right(4) || !TDialogs::confirm(ConfirmDelete))
            TDataSet::abort();
        BeginDelete(d);
    };
    RateDS.afterDelete = [this](TDataSet& d) { LogAndCommit(d); };
    RateDS.onDeleteError = [this](TDataSet&) {
        RollbackIfOpen();
        TDialogs::error(CannotDelete);
    };
}

// The rules of a document header: defaults for a new one, the save transaction, and for headers
// with stock a stock move after the post.
void TMainDM::AttachHeaderRules(TDataSet& ds, bool numbered, bool stock)
{
    // Assigned outright; AttachRules chains the trade defaults onto it afterwards.
    ds.onNewRecord = [this](TDataSet& d) { newHeaderDefaults(d, m_loginArea); };
    TDataSet::chain(ds.beforePost, [this, numbered, stock](TDataSet& d) {
        BeginSave(d);
        // The number is fetched inside the transaction BeginSave opened, and only for new
        // documents.
        if (numbered && d.state() == TDataSet::State::Insert && !AssignPNo(d))
            TDataSet::abort();
        // An insert or a change of EComplete moves stock in PostStock; any other edit only logs.
        if (stock)
            m_saveLogs[&d].completeChanged = d.state() == TDataSet::State::Insert ||
                                             d.isFieldChanged(QStringLiteral("EComplete"));
    });
    if (stock)
        ds.afterPost = [this](TDataSet& d) { PostStock(d); };
    else
        ds.afterPost = [this](TDataSet& d) { LogAndCommit(d); };
    // Deletion goes through DocumentDelete, which deletes on the server and always abandons the
    // dataset's own delete.
    ds.beforeDelete = [this](TDataSet& d) { DocumentDelete(d); };
    ds.onPostError = [this](TDataSet& d) { DuplicateCheck(d, Duplicate); };
}

// The counter header is numbered like a document but moves no stock and cannot be deleted.
void TMainDM::AttachCounterRules()
{
    CounterMDS.onNewRecord = [this](TDataSet& d) { newHeaderDefaults(d, m_loginArea); };
    CounterMDS.beforePost = [this](TDataSet& d) {
        BeginSave(d);
        if (d.state() == TDataSet::State::Insert && !AssignPNo(d))
            TDataSet::abort();
    };
    CounterMDS.afterPost = [this](TDataSet& d) { LogAndCommit(d); };
    CounterMDS.onPostError = [this](TDataSet& d) {
        DuplicateCheck(d, CounterDuplicate);
        // After the user is told, the counter header's unsaved edit is dropped.
        d.cancel();
    };
    CounterMDS.beforeDelete = [](TDataSet&) {
        TDialogs::error(QStringLiteral("已完成資料不可刪除"));
        TDataSet::abort();
    };
}

// A stock adjustment moves stock when it is first saved, in the same transaction as its row and
// its log.
void TMainDM::AttachBRStockRules()
{
    TDataSet::chain(BRStockDS.beforePost, [this](TDataSet& d) {
        BeginSave(d);
        // Here completeChanged marks a new adjustment.
        m_saveLogs[&d].completeChanged = d.state() == TDataSet::State::Insert;
    });
    TDataSet::chain(BRStockDS.afterPost, [this](TDataSet& d) {
        // Only a new adjustment moves stock; a later edit of its reason only logs.
        SaveLog& log = m_saveLogs[&d];
        if (log.completeChanged) {
            // A branch code that fails the check leaves the statement unprepared, and the save
            // fails with the stock message.
            const QString area = Schema::isValidBranchCode(m_loginArea) ? m_loginArea : QString();
            QSqlQuery q(MainADOCon.database());
            bool ok = !area.isEmpty()
                      && q.prepare(QStringLiteral("Update Book set Stock%1=Stock%1+(?) where BookNo=?").arg(area));
            if (ok) {
                q.bindValue(0, d.fieldByName(QStringLiteral("Qty")).asInteger());
                q.bindValue(1, d.fieldByName(QStringLiteral("BookNo")).value());
                ok = q.exec();
            }
            if (!ok) {
                TDialogs::error(
                    MainADOCon.failure(q.lastError()).told(QStringLiteral("無法修改庫存")));
                RollbackIfOpen();
                TDataSet::abort();
            }
            log.suffix += QStringLiteral("/調整庫存");
        }
        const bool isNew = log.completeChanged;
        // The record is refreshed after the commit, from the row as stored.
        LogAndCommit(d);
        // A new adjustment shows its book's title and its adjuster's name at once.
        if (isNew)
            d.refreshRecord(
                QStringLiteral("select UserPass.UsName, Book.BookName from BRStock "
                               "left outer join UserPass on (BRStock.UsCode=UserPass.UsCode "
                               "and BRStock.SArea=UserPass.SArea) left outer join Book on "
                               "(BRStock.BookNo=Book.BookNo) where BRStock.PNo=?"),
                {d.fieldByName(QStringLiteral("PNo")).value()});
    });
    BRStockDS.beforeDelete = [](TDataSet&) {
        TDialogs::error(QStringLiteral("已修改庫存資料不可刪除"));
        TDataSet::abort();
    };
}

// The rules of a trade document's lines: the book's columns are read again after a save that set
// or changed the book, and a delete asks first.
void TMainDM::AttachDetailRules(TDataSet& ds, const QString& detailTable)
{
    ds.beforePost = [this](TDataSet& d) {
        // Lines log nothing: the entry only carries lineBookChanged to afterPost, replacing any
        // earlier one.
        SaveLog line;
        line.lineBookChanged =
            d.state() == TDataSet::State::Insert || d.isFieldChanged(QStringLiteral("BookNo"));
        m_saveLogs[&d] = line;
        // LineCheck runs only when set.
        if (LineCheck)
            LineCheck(d);
    };
    // The insert already read back the line as stored (the server's PDNo included): only the
    // joined book columns of a new or changed book are read again, whoever set the book.
    ds.afterPost = [this, detailTable, isOrder = &ds == &OrderDDS](TDataSet& d) {
        if (!LineBookChanged(d))
            return;
        // These are the same columns SetupQueries joins, so the refreshed line matches the others.
        QString cols = m_loggedIn ? m_bookCols : BookColsFor(Privileges::HeadOffice);
        if (isOrder) {
            const QString area = m_loggedIn ? m_loginArea : Privileges::HeadOffice;
            cols += QStringLiteral(",Book.Loc%1 as Loc").arg(Schema::isValidBranchCode(area) ? area : QString());
        }
        d.refreshRecord(QStringLiteral("select %2 from %1 Left outer join Book on (%1.Bookno=Book.Bookno) "
                                       "where %1.PDNO=?")
                            .arg(detailTable, cols),
                        {d.fieldByName(QStringLiteral("PDNo")).value()});
    };
    ds.beforeDelete = [](TDataSet&) {
        if (!TDialogs::confirm(ConfirmDelete))
            TDataSet::abort();
    };
    // A line the database refused stays in the grid unsaved, and the user is told why.
    ds.onPostError = [this](TDataSet& d) { DuplicateCheck(d, Duplicate); };
}

// Starting values for new rows, and value checks on discounts and loyalty-card numbers.
void TMainDM::AttachFieldRules()
{
    // Starting values of new master rows.
    CustomerDS.onNewRecord = [this](TDataSet& d) {
        PartnerRules::applyStartingValues(d, PartnerRules::Side::Customer, m_loginArea);
    };
    VendorDS.onNewRecord = [this](TDataSet& d) {
        PartnerRules::applyStartingValues(d, PartnerRules::Side::Supplier, m_loginArea);
    };
    BookDS.onNewRecord = [](TDataSet& d) {
        for (const auto& [column, value] : BookRules::StartingValues())
            d.fieldByName(column).setValue(value);
    };
    RateDS.onNewRecord = [](TDataSet& d) { d.fieldByName(QStringLiteral("rate")).setValue(1); };
    UserDS.onNewRecord = [this](TDataSet& d) {
        // A new account starts with the fixed privilege string and the signed-in branch.
        d.fieldByName(QStringLiteral("UsPriv")).setValue(QStringLiteral("0000N00000000000"));
        d.fieldByName(QStringLiteral("SArea")).setValue(m_loginArea);
    };
    BRStockDS.onNewRecord = [this](TDataSet& d) {
        d.fieldByName(QStringLiteral("SArea")).setValue(m_loginArea);
        d.fieldByName(QStringLiteral("EDate")).setValue(QDate::currentDate().startOfDay());
        d.fieldByName(QStringLiteral("UsCode")).setValue(m_loginCode);
        d.fieldByName(QStringLiteral("Qty")).setValue(0);
    };

    // Discount factors lie in (0, 1]; the field keeps its value otherwise.
    const TField::ValidateHook discount = [](TField&, QVariant& v) {
        if (v.isNull())
            return true;
        const double d = v.toDouble();
        if (d > 0 && d <= 1)
            return true;
        TDialogs::error(QStringLiteral("折扣應介於1~0.0001"));
        return false;
    };
    for (TDataSet* ds : {&CustomerDS, &VendorDS}) {
        // QByteArrayLiteral holds six characters with no terminator, giving DiscA to DiscF.
        for (const char c : QByteArrayLiteral("ABCDEF"))
            ds->fieldByName(QStringLiteral("Disc") + QLatin1Char(c)).onValidate = discount;
    }
    for (const DocKindDef& def : Schema::docKinds()) {
        if (def.family == DocFamily::Trade)
            DataSetByName(def.detailDataSet)->fieldByName(QStringLiteral("Disc")).onValidate = discount;
    }

    // A loyalty-card number belongs to one customer; the search includes the row being edited.
    CustomerDS.fieldByName(QStringLiteral("VIPNo")).onValidate = [this](TField&, QVariant& v) {
        const QString text = v.toString().trimmed();
        // The trimmed text replaces the value while null stays null; an empty number needs no
        // check.
        v = v.isNull() ? QVariant() : QVariant(text);
        if (text.isEmpty())
            return true;
        QSqlQuery q(MainADOCon.database());
        q.prepare(QStringLiteral("Select VIPNo from Customer where VIPNo=?"));
        q.bindValue(0, text);
        // If the query cannot run, the number is accepted.
        if (q.exec() && q.next()) {
            TDialogs::error(QStringLiteral("此VIP號碼已存在"));
            return false;
        }
        return true;
    };
}
