/*
 * Runs the shared steps of every report. A report opens a Word or Excel template, searching the
 * template folders in order, and fills the single document held in m_word or m_excel. It then
 * finishes that document: it is saved under a fresh timestamped name in the output folder, handed
 * to the desktop and dropped. Each open drops the held document first, so after a failed open
 * FinishWord or FinishExcel saves nothing and returns empty. Failures are shown in dialogs and
 * come back as empty paths. Static helpers format numbers in the C locale and total line amounts
 * per currency.
 */
#include "reports/TReportDM.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "reports/TemplateFolders.h"
#include "reports/office/OfficeError.h"

namespace {

/// Our templates keep the old names with the OOXML template suffix.
QString ooxmlName(const QString& fileName)
{
    // Only ".dot" and ".xlt", in any letter case, gain an "x": "Quote1F.DOT" becomes
    // "Quote1F.DOTx". Any other name, including one already ending in ".dotx", passes unchanged.
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".dot")) || lower.endsWith(QLatin1String(".xlt")))
        return fileName + QLatin1Char('x');
    return fileName;
}

} // namespace

TReportDM::TReportDM(TMainDM& mainDM, ReportDesktop& desktop, QObject* parent)
    : QObject(parent), m_mainDM(mainDM), m_desktop(desktop)
{
    m_templateFolders = TemplateFolders::search(QStringLiteral("Report"),
                                                qEnvironmentVariable("HEYU_REPORT_DIR"));
    // Falls back to the home folder when the platform reports no documents location.
    m_outputFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (m_outputFolder.isEmpty())
        m_outputFolder = QDir::homePath();
}

TReportDM::~TReportDM() = default;

QString TReportDM::TemplatePath(const QString& fileName) const
{
    const QString name = ooxmlName(fileName);
    // Folders are tried in list order and the first regular file of that name wins; a directory
    // with the name is passed over.
    for (const QString& folder : m_templateFolders) {
        const QFileInfo candidate(QDir(folder), name);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

bool TReportDM::OpenWordTemplate(const QString& fileName)
{
    // Dropping the previous document first means a failed open leaves m_word empty, so a later
    // FinishWord cannot save an earlier report's document.
    m_word.reset();
    if (!m_desktop.canOpen(QStringLiteral("docx"))) {
        TDialogs::error(QStringLiteral("請檢查Word是否已安裝"));
        return false;
    }
    auto document = std::make_unique<office::WordDocument>();
    QString error;
    const QString path = TemplatePath(fileName);
    // A missing template and one that fails to open get the same message; the error text from open
    // is not shown.
    if (path.isEmpty() || !document->open(path, &error)) {
        TDialogs::error(QStringLiteral("請檢查Word範本檔是否錯誤"));
        return false;
    }
    m_word = std::move(document);
    return true;
}

bool TReportDM::OpenExcelTemplate(const QString& fileName)
{
    // Same order as OpenWordTemplate: the old workbook is dropped before anything can fail.
    m_excel.reset();
    if (!m_desktop.canOpen(QStringLiteral("xlsx"))) {
        TDialogs::error(QStringLiteral("請檢查Excel是否已安裝"));
        return false;
    }
    auto workbook = std::make_unique<office::ExcelWorkbook>();
    QString error;
    const QString path = TemplatePath(fileName);
    if (path.isEmpty() || !workbook->open(path, &error)) {
        TDialogs::error(QStringLiteral("請檢查Excel範本檔是否錯誤"));
        return false;
    }
    m_excel = std::move(workbook);
    return true;
}

void TReportDM::ShowFillError(const std::exception& error)
{
    // The plain message box of a caught failure; our dialogs have no icon-less kind.
    if (const auto* office = dynamic_cast<const office::OfficeError*>(&error))
        TDialogs::information(office->text());
    else
        TDialogs::information(QString::fromUtf8(error.what()));
}

QString TReportDM::FileSafeName(const QString& name)
{
    // A name taken from data must not leave the folder or trip the file system.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = name;
    for (QChar& c : safe) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return safe;
}

QString TReportDM::FreshPath(const QString& folderPath, const QString& title,
                             const QString& suffix) const
{
    // The base is the safe title, '_' and the local time to the second, as in
    // "title_yyyyMMdd-HHmmss.docx"; an empty suffix gives a name with no dot, used for folders.
    const QString base = FileSafeName(title) + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString dot = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    const QDir folder(folderPath);
    QString path = folder.filePath(base + dot);
    // While the name exists, "_2", "_3", … are tried before the dot, so two reports in the same
    // second get different files.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(base + QStringLiteral("_%1").arg(n) + dot);
    return path;
}

QString TReportDM::SaveInto(const QString& folder, const QString& title, const QString& suffix,
                            bool word)
{
    // The result of mkpath is not checked; an unwritable folder shows up as a failed save below.
    QDir().mkpath(folder);
    QString error;
    // Another report may take the same name between the check and the write: try the next.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString path = FreshPath(folder, title, suffix);
        error.clear();
        // The caller must have the chosen document open; FinishWord and FinishExcel check this
        // before calling.
        const bool saved = word ? m_word->save(path, &error) : m_excel->save(path, &error);
        if (saved) {
            m_lastDocument = path;
            return path;
        }
        // A failed save whose path now exists means another writer took the name, so a new fresh
        // name is tried. Any other failure stops at once and its error text is shown.
        if (QFileInfo::exists(path))
            continue;
        break;
    }
    TDialogs::error(error);
    return {};
}

void TReportDM::HandOver(const QString& path)
{
    // Saved all the same: the user opens it by hand from where it is.
    if (!m_desktop.open(path))
        TDialogs::information(
            QStringLiteral("沒有可開啟此文件的應用程式，文件已儲存於：\n%1")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

QString TReportDM::SaveAndHandOver(const QString& title, const QString& suffix, bool word)
{
    // An empty path means the failure has already been shown, so nothing is handed over.
    const QString path = SaveInto(m_outputFolder, title, suffix, word);
    if (!path.isEmpty())
        HandOver(path);
    return path;
}

QString TReportDM::NewOutputFolder(const QString& title)
{
    // mkdir, not mkpath: a folder that appeared meanwhile is someone else's.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString path = FreshPath(m_outputFolder, title, QString());
        // mkpath creates the output folder itself when missing; mkdir then fails if the fresh name
        // already exists.
        if (QDir().mkpath(m_outputFolder) && QDir(m_outputFolder).mkdir(QFileInfo(path).fileName()))
            return path;
        // A failure where the path exists is a name clash and is retried; otherwise the output
        // folder cannot take a folder and the attempts stop.
        if (!QFileInfo::exists(path))
            break;
    }
    TDialogs::error(QStringLiteral("無法儲存文件：") + QDir::toNativeSeparators(m_outputFolder));
    return {};
}

QString TReportDM::FinishWord(const QString& title)
{
    if (!m_word)
        return {};
    const QString path = SaveAndHandOver(title, QStringLiteral("docx"), true);
    // The document is dropped whether or not it was saved, so the next report must open its own
    // template.
    m_word.reset();
    return path;
}

QString TReportDM::FinishExcel(const QString& title)
{
    if (!m_excel)
        return {};
    const QString path = SaveAndHandOver(title, QStringLiteral("xlsx"), false);
    m_excel.reset();
    return path;
}

void TReportDM::WriteLetterhead(office::WordTable& table, int row, int column, const QString& name,
                                const QString& address, const QString& tel, const QString& fax,
                                const QString& eMail)
{
    table.insertBefore(row, column, name);
    // The contact block is four lines: the address, then Tel, Fax and E-mail.
    table.insertAfter(row, column,
                      address + QStringLiteral("\nTel: ") + tel + QStringLiteral("\nFax: ") + fax +
                          QStringLiteral("\nE-mail: ") + eMail);
}

QString TReportDM::FormatF2(double value)
{
    QLocale c(QLocale::C);
    // The C locale marks groups with commas and decimals with a point on any user's system.
    // Setting DefaultNumberOptions turns grouping on: 1234.5 gives "1,234.50".
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', 2);
}

QString TReportDM::FormatF0(double value)
{
    QLocale c(QLocale::C);
    // With no decimals the value is rounded: 999.6 gives "1,000".
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', 0);
}

QString TReportDM::CurrencyBreakdown(ReportRecords& lines, bool plainLastMark)
{
    // Groups in ascending order of the currency code, as the lines sorted by it give them.
    QList<QPair<QString, double>> groups;
    // The walk starts at the first line and leaves the cursor at eof.
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString code = lines.text(QStringLiteral("ori_cr"));
        const double amount = lines.value(QStringLiteral("UnSum")).toDouble();
        // A binary search keeps the groups sorted by code with one entry each, whatever order the
        // lines arrive in.
        auto it = std::lower_bound(
            groups.begin(), groups.end(), code,
            [](const QPair<QString, double>& g, const QString& c) { return g.first < c; });
        if (it != groups.end() && it->first == code)
            it->second += amount;
        else
            groups.insert(it, {code, amount});
    }
    QString result;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const bool last = i == groups.size() - 1;
        // For lines US 1234 and NT 100 with plainLastMark, the result is "NT$100.00 ; US$ 1,234.00
        // ; ". Without it, both groups get "$ ". Every group, the last included, ends with " ; ",
        // and no lines give an empty text.
        const QString mark = (!plainLastMark || last) ? QStringLiteral("$ ") : QStringLiteral("$");
        result += groups.at(i).first + mark + FormatF2(groups.at(i).second) + QStringLiteral(" ; ");
    }
    return result;
}
