/*
 * Lets a clerk import an ONIX catalogue file through OnixImport: the form gathers the file,
 * supplier, book-number prefix and currency, and Preview and Import both call run, which differ
 * only in the dry-run flag. OnixImport reports each product through onOutcome, which appends a
 * preview row, and its progress through onProgress, which moves the bar; the totals end up in the
 * window title. The subject-mapping grid is an editable copy of what readSubjectMap returns,
 * filled on construction and written only when the clerk saves, after which it is reread.
 */
#include "master/TOnixFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/OnixImport.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"

namespace {

// Gives the text for the preview's first column; Deleted breaks out of the switch, so it and any
// value outside the listed cases get the text returned after it.
QString kindText(OnixImport::Kind kind)
{
    switch (kind) {
    case OnixImport::Kind::New:
        return QStringLiteral("新增");
    case OnixImport::Kind::Updated:
        return QStringLiteral("更新");
    case OnixImport::Kind::Unchanged:
        return QStringLiteral("不變");
    case OnixImport::Kind::Refused:
        return QStringLiteral("拒絕");
    case OnixImport::Kind::Deleted:
        break;
    }
    return QStringLiteral("刪除通知");
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TOnixFrm::TOnixFrm(TMainDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("OnixFrm"));
    setWindowTitle(QStringLiteral("書目匯入 (ONIX)"));

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("FileEdit"));
    m_fileButton = button(QStringLiteral("FileBtn"), QStringLiteral("選擇檔案..."), this);
    m_supplier = new QLineEdit(this);
    m_supplier->setObjectName(QStringLiteral("SupplierEdit"));
    m_supplier->setMaxLength(10);
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("PrefixEdit"));
    m_prefix->setMaxLength(10);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("CurrencyCombo"));
    // Editable, so a currency code outside the seven listed can be typed; run reads currentText,
    // not a selected index.
    m_currency->setEditable(true);
    m_currency->addItems({QStringLiteral("US"), QStringLiteral("GBP"), QStringLiteral("EUR"),
                          QStringLiteral("HK"), QStringLiteral("RMB"), QStringLiteral("CHF"),
                          QStringLiteral("DM")});

    // The three columns follow SubjectMapping's fields (scheme, code, class number), an order that
    // loadMap and MapSaveBtnClick both rely on.
    m_map = new QTableWidget(0, 3, this);
    m_map->setObjectName(QStringLiteral("MapGrid"));
    m_map->setHorizontalHeaderLabels(
        {QStringLiteral("分類法"), QStringLiteral("主題代碼"), QStringLiteral("科目代號")});
    m_mapAdd = button(QStringLiteral("MapAddBtn"), QStringLiteral("新增對照"), this);
    m_mapDelete = button(QStringLiteral("MapDeleteBtn"), QStringLiteral("刪除對照"), this);
    m_mapSave = button(QStringLiteral("MapSaveBtn"), QStringLiteral("儲存對照"), this);

    // One column per entry of the cells list built in run's onOutcome callback; a new Outcome
    // field needs a header here and a cell there.
    m_preview = new QTableWidget(0, 7, this);
    m_preview->setObjectName(QStringLiteral("PreviewGrid"));
    m_preview->setHorizontalHeaderLabels({QStringLiteral("結果"), QStringLiteral("行"),
                                          QStringLiteral("產品參考"), QStringLiteral("ISBN"),
                                          QStringLiteral("書碼"), QStringLiteral("書名"),
                                          QStringLiteral("原因")});
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setRange(0, 100);
    m_previewButton = button(QStringLiteral("PreviewBtn"), QStringLiteral("預覽"), this);
    m_importButton = button(QStringLiteral("ImportBtn"), QStringLiteral("匯入"), this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_fileButton);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ONIX 檔案"), fileRow);
    form->addRow(QStringLiteral("供應商"), m_supplier);
    form->addRow(QStringLiteral("書碼字首"), m_prefix);
    form->addRow(QStringLiteral("幣別"), m_currency);
    auto* mapButtons = new QHBoxLayout;
    mapButtons->addWidget(m_mapAdd);
    mapButtons->addWidget(m_mapDelete);
    mapButtons->addWidget(m_mapSave);
    mapButtons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(new QLabel(QStringLiteral("主題對照"), this));
    left->addWidget(m_map);
    left->addLayout(mapButtons);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_progress);
    actions->addWidget(m_previewButton);
    actions->addWidget(m_importButton);
    auto* right = new QVBoxLayout;
    right->addWidget(m_preview);
    right->addLayout(actions);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right, 3);

    connect(m_fileButton, &QPushButton::clicked, this, &TOnixFrm::FileBtnClick);
    connect(m_supplier, &QLineEdit::editingFinished, this, &TOnixFrm::SupplierEditExit);
    connect(m_mapAdd, &QPushButton::clicked, this, &TOnixFrm::MapAddBtnClick);
    connect(m_mapDelete, &QPushButton::clicked, this, &TOnixFrm::MapDeleteBtnClick);
    connect(m_mapSave, &QPushButton::clicked, this, &TOnixFrm::MapSaveBtnClick);
    connect(m_previewButton, &QPushButton::clicked, this, &TOnixFrm::PreviewBtnClick);
    connect(m_importButton, &QPushButton::clicked, this, &TOnixFrm::ImportBtnClick);
    loadMap();
}

void TOnixFrm::FileBtnClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("ONIX 檔案"), QString(),
                                                      QStringLiteral("ONIX (*.xml *.onx)"));
    if (!file.isEmpty())
        m_file->setText(file);
}

void TOnixFrm::SupplierEditExit()
{
    // The supplier's usual currency, when the clerk has not chosen one yet for it.
    const QString currency =
        OnixImport::supplierCurrency(m_dm.MainADOCon, m_supplier->text().trimmed().toUpper());
    if (!currency.isEmpty())
        m_currency->setCurrentText(currency);
}

void TOnixFrm::loadMap()
{
    QList<OnixImport::SubjectMapping> rows;
    QString error;
    // On a read failure the grid keeps its rows, unsaved edits included, because the return comes
    // before the clear.
    if (!OnixImport::readSubjectMap(m_dm.MainADOCon, &rows, &error)) {
        TDialogs::error(error);
        return;
    }
    m_map->setRowCount(0);
    for (const OnixImport::SubjectMapping& row : std::as_const(rows)) {
        const int r = m_map->rowCount();
        m_map->insertRow(r);
        m_map->setItem(r, 0, new QTableWidgetItem(row.scheme));
        m_map->setItem(r, 1, new QTableWidgetItem(row.code));
        m_map->setItem(r, 2, new QTableWidgetItem(row.clsNo));
    }
}

void TOnixFrm::MapAddBtnClick()
{
    const int r = m_map->rowCount();
    m_map->insertRow(r);
    // A new row starts with the BISAC scheme and puts the cursor on the code column; its
    // class-number cell has no item until typed in.
    m_map->setItem(r, 0, new QTableWidgetItem(QStringLiteral("BISAC")));
    m_map->setCurrentCell(r, 1);
}

void TOnixFrm::MapDeleteBtnClick()
{
    // currentRow is -1 when nothing is selected, so the button then does nothing; only the grid
    // changes until the mapping is saved.
    if (m_map->currentRow() >= 0)
        m_map->removeRow(m_map->currentRow());
}

void TOnixFrm::MapSaveBtnClick()
{
    // A cell never typed in has no item and reads as an empty string, so a fresh row saved as is
    // gives {"BISAC", "", ""}.
    const auto cell = [this](int r, int c) {
        const QTableWidgetItem* item = m_map->item(r, c);
        return item ? item->text() : QString();
    };
    QList<OnixImport::SubjectMapping> rows;
    for (int r = 0; r < m_map->rowCount(); ++r)
        rows << OnixImport::SubjectMapping{cell(r, 0), cell(r, 1), cell(r, 2)};
    QString error;
    if (!OnixImport::saveSubjectMap(m_dm.MainADOCon, rows, &error)) {
        TDialogs::error(error);
        return;
    }
    // Rereading after a good save shows the table as stored; after a failed save the grid keeps
    // the clerk's rows for correction and another save.
    loadMap();
}

void TOnixFrm::PreviewBtnClick()
{
    run(true);
}

void TOnixFrm::ImportBtnClick()
{
    if (run(false))
        TDialogs::information(QStringLiteral("匯入完成"));
}

bool TOnixFrm::run(bool dryRun)
{
    QFile file(m_file->text().trimmed());
    if (!file.open(QIODevice::ReadOnly)) {
        TDialogs::error(QStringLiteral("無法開啟檔案：%1").arg(m_file->text()));
        return false;
    }
    OnixImport::Options options;
    options.supplier = m_supplier->text();
    options.prefix = m_prefix->text();
    options.currency = m_currency->currentText();
    options.dryRun = dryRun;
    // Only the file's name reaches OnixImport, so "/data/feed.xml" gives "feed.xml"; the opened
    // QFile itself is what run reads.
    options.fileName = QFileInfo(file).fileName();
    options.area = m_dm.LoginArea();
    options.userCode = m_dm.LoginCode();
    options.userName = m_dm.LoginName();
    OnixImport import(m_dm.MainADOCon, options);

    // Each run starts from an empty preview; repaints are held off while rows are appended one by
    // one and turned back on after the run, whatever its result.
    m_preview->setRowCount(0);
    m_preview->setUpdatesEnabled(false);
    import.onOutcome = [this](const OnixImport::Outcome& o) {
        const int r = m_preview->rowCount();
        m_preview->insertRow(r);
        const QStringList cells = {kindText(o.kind), QString::number(o.line), o.reference,
                                   o.isbn,           o.bookNo,                o.title,
                                   o.reason};
        for (int c = 0; c < cells.size(); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(cells[c]));
    };
    import.onProgress = [this](double share) {
        m_progress->setValue(int(share * 100));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_importButton->setEnabled(false);
    m_previewButton->setEnabled(false);
    const bool ok = import.run(&file);
    m_importButton->setEnabled(true);
    m_previewButton->setEnabled(true);
    m_preview->setUpdatesEnabled(true);
    m_preview->resizeColumnsToContents();
    // On failure the rows reported before the error stay, the bar stays at the last progress value
    // and the title is not updated.
    if (!ok) {
        TDialogs::error(import.errorString());
        return false;
    }
    const OnixImport::Totals& t = import.totals();
    // Success forces the bar to 100 in case the last share fell short, and writes the five totals
    // into the title.
    m_progress->setValue(100);
    setWindowTitle(QStringLiteral("書目匯入 (ONIX)：新增 %1、更新 %2、不變 %3、拒絕 %4、刪除通知 %5")
                       .arg(t.created)
                       .arg(t.updated)
                       .arg(t.unchanged)
                       .arg(t.refused)
                       .arg(t.deleted));
    return true;
}
