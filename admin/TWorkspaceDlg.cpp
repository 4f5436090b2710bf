/*
 * Dialog that TWorkspace::enter shows while the working folder lacks DBSet.INI. Each button calls
 * into the shared TWorkspace, and the dialog is accepted only once the folder has a DBSet.INI. A
 * failed creation or copy has already shown its reason, so the dialog stays open for another
 * choice.
 */
#include "admin/TWorkspaceDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TWorkspace.h"

TWorkspaceDlg::TWorkspaceDlg(TWorkspace& workspace, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_folderLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("WorkspaceDlg"));
    setWindowTitle(QStringLiteral("禾嶼圖書出版社庫存系統－工作資料夾"));
    m_folderLabel->setObjectName(QStringLiteral("FolderLabel"));
    // Lets the user select and copy the shown path.
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* demo = new QPushButton(QStringLiteral("建立示範資料庫"), this);
    demo->setObjectName(QStringLiteral("DemoBtn"));
    auto* ini = new QPushButton(QStringLiteral("選擇 DBSet.INI…"), this);
    ini->setObjectName(QStringLiteral("IniBtn"));
    auto* other = new QPushButton(QStringLiteral("變更工作資料夾…"), this);
    other->setObjectName(QStringLiteral("FolderBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(demo, &QPushButton::clicked, this, &TWorkspaceDlg::DemoBtnClick);
    connect(ini, &QPushButton::clicked, this, &TWorkspaceDlg::IniBtnClick);
    connect(other, &QPushButton::clicked, this, &TWorkspaceDlg::FolderBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {demo, ini, other, cancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_folderLabel);
    layout->addLayout(buttons);
    showFolder();
}

void TWorkspaceDlg::showFolder()
{
    // Reads folder() on each call, so the text follows any folder picked with the folder button.
    m_folderLabel->setText(
        QStringLiteral("工作資料夾 %1 沒有 DBSet.INI。\n請建立示範資料庫，或選擇貴公司的 DBSet.INI。")
            .arg(QDir::toNativeSeparators(m_workspace.folder())));
}

void TWorkspaceDlg::DemoBtnClick()
{
    // On failure the error has been shown and the dialog stays open.
    if (m_workspace.createDemo())
        accept();
}

void TWorkspaceDlg::IniBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("選擇 DBSet.INI"), QDir::homePath(),
                       QStringLiteral("DBSet.INI (*.INI *.ini);;*"));
    dialog.setObjectName(QStringLiteral("IniFileDlg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling or selecting nothing leaves the dialog unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (m_workspace.copyIni(dialog.selectedFiles().constFirst()))
        accept();
}

void TWorkspaceDlg::FolderBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("選擇工作資料夾"), m_workspace.folder());
    dialog.setObjectName(QStringLiteral("FolderDlg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Remembered at once, so even if the user cancels afterwards, later starts use the new folder.
    m_workspace.remember(dialog.selectedFiles().constFirst());
    // A folder that already has DBSet.INI ends the dialog; otherwise the label is refreshed for
    // the new folder.
    if (m_workspace.hasIni())
        accept();
    else
        showFolder();
}
