#pragma once

#include <QDialog>

class QLabel;
class TWorkspace;

/// Offers what to do with a working folder that has no DBSet.INI.
class TWorkspaceDlg : public QDialog
{
    Q_OBJECT
public:
    TWorkspaceDlg(TWorkspace& workspace, QWidget* parent = nullptr);

private:
    void DemoBtnClick();
    void IniBtnClick();
    void FolderBtnClick();
    void showFolder();

    TWorkspace& m_workspace;
    QLabel* m_folderLabel;
};
