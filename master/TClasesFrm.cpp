#include "master/TClasesFrm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/LogItems.h"
#include "data/Privileges.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "reports/desktop/ProgressBarAdapter.h"
#include "widgets/Buttons.h"
#include "widgets/TSouGrid.h"

namespace {

constexpr int SubjectModule = 5;
constexpr int SubjectListKind = 4;

struct SearchField
{
    const char* caption;
    const char* column;
};
const SearchField SearchFields[] = {
    {"查詢科目編號", "ClsNo"}, {"英文名稱", "ClsENm"}, {"中文名稱", "ClsCNm"}};

} // namespace

TClasesFrm::TClasesFrm(const TWindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_source(&context.mainDM.ClasesDS)
{
    setObjectName(QStringLiteral("ClasesFrm"));
    // The grid takes typing only after 新增 or 修改.
    m_source.setAutoEdit(false);
    FormCreate();
}

TClasesFrm::~TClasesFrm() = default;

TDataSet& TClasesFrm::master() const
{
    return m_context.mainDM.ClasesDS;
}

void TClasesFrm::FormCreate()
{
    setWindowTitle(QStringLiteral("科目基本資料"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    auto* search = new QHBoxLayout(header);
    search->setContentsMargins(0, 0, 0, 0);
    for (const SearchField& f : SearchFields) {
        search->addWidget(new QLabel(QString::fromUtf8(f.caption), header));
        auto* edit = new QLineEdit(header);
        edit->setObjectName(QStringLiteral("F%1Edit").arg(QLatin1String(f.column)));
        connect(edit, &QLineEdit::returnPressed, this, &TClasesFrm::FindBitBtnClick);
        search->addWidget(edit);
        m_searchEdits << edit;
    }
    QPushButton* find = Widgets::button(QStringLiteral("查詢"), QStringLiteral("FindBitBtn"), header);
    QPushButton* clear =
        Widgets::button(QStringLiteral("清除"), QStringLiteral("ClearBitBtn"), header);
    connect(find, &QPushButton::clicked, this, &TClasesFrm::FindBitBtnClick);
    connect(clear, &QPushButton::clicked, this, &TClasesFrm::ClearBitBtnClick);
    search->addWidget(find);
    search->addWidget(clear);
    search->addStretch(1);
    root->addWidget(header);

    m_grid = new TSouGrid(&master(), QStringLiteral("DBGrid1"), this);
    m_grid->setColumns({QStringLiteral("ClsNo"), QStringLiteral("ClsENm"), QStringLiteral("ClsCNm")},
                       {QStringLiteral("編號"), QStringLiteral("英文名稱"),
                        QStringLiteral("中文名稱")});
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::EditKeyPressed);
    connect(m_grid, &TSouGrid::titleClicked, m_grid, &TSouGrid::titleClick);
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout();
    m_navigator = new QWidget(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* name;
        const char* text;
        bool (TDataSet::*move)();
    } moves[] = {{"First", "|<", &TDataSet::first},
                 {"Prior", "<", &TDataSet::prior},
                 {"Next", ">", &TDataSet::next},
                 {"Last", ">|", &TDataSet::last}};
    for (const auto& m : moves) {
        auto* b = new QToolButton(m_navigator);
        b->setObjectName(QLatin1String(m.name));
        b->setText(QLatin1String(m.text));
        connect(b, &QToolButton::clicked, this, [this, move = m.move] {
            if (master().isActive())
                (master().*move)();
        });
        nav->addWidget(b);
    }
    buttons->addWidget(m_navigator);
    m_insertBtn = Widgets::button(QStringLiteral("新增"), QStringLiteral("InsertBitBtn"), this);
    m_editBtn = Widgets::button(QStringLiteral("修改"), QStringLiteral("EditBitBtn"), this);
    m_delBtn = Widgets::button(QStringLiteral("刪除"), QStringLiteral("DelBitBtn"), this);
    m_postBtn = Widgets::button(QStringLiteral("存檔"), QStringLiteral("PostBitBtn"), this);
    m_cancelBtn = Widgets::button(QStringLiteral("取消"), QStringLiteral("CancelBitBtn"), this);
    QPushButton* listPrint =
        Widgets::button(QStringLiteral("清單列印"), QStringLiteral("BPntBitBtn"), this);
    connect(m_insertBtn, &QPushButton::clicked, this, &TClasesFrm::InsertBitBtnClick);
    connect(m_editBtn, &QPushButton::clicked, this, &TClasesFrm::EditBitBtnClick);
    connect(m_delBtn, &QPushButton::clicked, this, &TClasesFrm::DelBitBtnClick);
    connect(m_postBtn, &QPushButton::clicked, this, &TClasesFrm::DataSetPost1Execute);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TClasesFrm::CancelBitBtnClick);
    connect(listPrint, &QPushButton::clicked, this, &TClasesFrm::BPntBitBtnClick);
    for (QPushButton* b : {m_insertBtn, m_editBtn, m_delBtn, m_postBtn, m_cancelBtn, listPrint})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(status);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    status->addWidget(m_statusPanel, 1);
    root->addWidget(status);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setTextVisible(false);
    root->addWidget(m_progressBar);
    m_progress = std::make_unique<ProgressBarAdapter>(m_progressBar);

    // Edit buttons by the user's right on subject classes, decided once.
    const QChar c = mainDM().PrivAt(SubjectModule);
    const bool canInsert = Privileges::canInsert(c);
    const bool canEdit = Privileges::canUpdateMaster(c);
    m_insertBtn->setVisible(canInsert);
    m_editBtn->setVisible(canEdit);
    m_postBtn->setVisible(canInsert || canEdit);
    m_cancelBtn->setVisible(canInsert || canEdit);
    m_delBtn->setVisible(Privileges::canDeleteMaster(c));

    // The customer or book window may have opened the classes already: they are shown as they are.
    if (!master().isActive()) {
        master().setSql(QStringLiteral("Select * from Clases where 0=1"));
        master().open();
    }
    connect(&m_source, &TDataSource::stateChanged, this, &TClasesFrm::MasterDSouStateChange);
    MasterDSouStateChange(master().state());
}

void TClasesFrm::MasterDSouStateChange(TDataSet::State state)
{
    const bool editing = state == TDataSet::State::Edit || state == TDataSet::State::Insert;
    m_grid->dataModel()->setEditable(editing);
    // Moving would save the class without the window's buttons: save or cancel first.
    m_navigator->setEnabled(!editing);
}

// --- activation and closing --------------------------------------------------------------------

void TClasesFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame != m_frame) {
        m_frame = frame;
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                        FormActivate();
                });
    }
    FormActivate();
}

void TClasesFrm::FormActivate()
{
    mainDM().LogItem = LogItems::Classes;
}

void TClasesFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TClasesFrm::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    master().close();
}

// --- search ------------------------------------------------------------------------------------

void TClasesFrm::FindBitBtnClick()
{
    SearchCondition condition(mainDM().MainADOCon.backend(), QStringLiteral("Clases"));
    for (int i = 0; i < m_searchEdits.size(); ++i)
        condition.addText(QLatin1String(SearchFields[i].column), m_searchEdits.at(i)->text());
    if (condition.isEmpty()) {
        TDialogs::warning(QStringLiteral("請輸入查詢條件"));
        return;
    }
    master().close();
    condition.applyTo(master(), QStringLiteral("Select * from Clases where "));
    if (!master().open()) {
        TDialogs::error(QStringLiteral("無法查詢，請檢查網路"));
        return;
    }
    if (master().isEmpty()) {
        m_statusPanel->clear();
        TDialogs::warning(QStringLiteral("查無資料，請重新查詢"));
        return;
    }
    m_statusPanel->setText(QStringLiteral("資料筆數: ") + QString::number(master().recordCount()));
}

void TClasesFrm::ClearBitBtnClick()
{
    for (QLineEdit* e : std::as_const(m_searchEdits))
        e->clear();
}

// --- editing -----------------------------------------------------------------------------------

QString TClasesFrm::currentKey() const
{
    if (!master().isActive() || master().recNo() < 0)
        return QString();
    return master().fieldByName(QStringLiteral("ClsNo")).asString().trimmed();
}

void TClasesFrm::InsertBitBtnClick()
{
    mainDM().LogItem = LogItems::Classes;
    if (!master().isActive() || master().isEditing())
        return;
    if (master().insert())
        m_grid->setFocus();
}

void TClasesFrm::EditBitBtnClick()
{
    mainDM().LogItem = LogItems::Classes;
    if (master().state() != TDataSet::State::Browse || currentKey().isEmpty())
        return;
    if (master().edit())
        m_grid->setFocus();
}

void TClasesFrm::DelBitBtnClick()
{
    mainDM().LogItem = LogItems::Classes;
    if (master().state() != TDataSet::State::Browse || currentKey().isEmpty())
        return;
    master().remove();
}

bool TClasesFrm::DataSetPost1Execute()
{
    if (!master().isEditing())
        return false;
    mainDM().LogItem = LogItems::Classes;
    // A cell still being typed belongs to the class: leaving the cell commits it.
    if (m_grid->state() == QAbstractItemView::EditingState)
        m_grid->setCurrentIndex(QModelIndex());
    if (!master().isEditing())
        return false;
    return master().post();
}

void TClasesFrm::CancelBitBtnClick()
{
    if (master().isEditing())
        master().cancel();
}

void TClasesFrm::BPntBitBtnClick()
{
    if (currentKey().isEmpty() || !m_context.reportDM)
        return;
    m_context.reportDM->PrintMasterList(master(), m_progress.get(), SubjectListKind);
}
