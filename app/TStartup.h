#pragma once

class QApplication;
class QCoreApplication;

/// Installs Qt's own Traditional Chinese texts (standard buttons, the edit menus) whatever the
/// machine's locale, from Qt's translations folder. False when the translation is not installed.
bool InstallQtTranslation(QCoreApplication& app);

/// The program from start-up to shutdown: TMainDM, the main window, the report module, the
/// login, then the message loop until the main window closes. Returns the exit code.
int RunProgram(QApplication& app);
