#include "reports/HtmlPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include "data/Big5.h"
#include "data/DataFolder.h"
#include "data/TDialogs.h"
#include "data/WholeFile.h"
#include "reports/TemplateFolders.h"

using namespace Qt::StringLiterals;

namespace HtmlPage {

const QString RowsMarker = u"<!--heyu:rows-->"_s;

namespace {

const QString Failed = u"無法產生相關網頁，請檢查查詢條件"_s;

QString cell(const QVariant& value)
{
    if (value.isNull())
        return u"<td></td>"_s;
    const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
    return (number ? u"<td class=\"num\">"_s : u"<td>"_s) + value.toString().toHtmlEscaped() +
           u"</td>"_s;
}

/// A template saved in UTF-8 is read as such; anything else is taken as Big5, the code page
/// staff editors on the branches' workstations save in.
QString decodeTemplate(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder big5("Big5");
    return big5.isValid() ? big5.decode(bytes) : text;
}

QString templatePath(const QString& name)
{
    for (const QString& folder : templateFolders()) {
        const QFileInfo candidate(QDir(folder), name);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

} // namespace

QStringList templateFolders()
{
    // HEYU_HTML_TEMPLATE_DIR names a shared set of templates (and the build tree's, for tests).
    return TemplateFolders::search(u"HtmlTemplete"_s,
                                   qEnvironmentVariable("HEYU_HTML_TEMPLATE_DIR"));
}

QString fill(const QString& templateText, const Rankings::Table& table)
{
    const qsizetype at = templateText.indexOf(RowsMarker);
    if (at < 0)
        return {};
    QString rows = u"<tr>"_s;
    for (const QString& title : table.columns)
        rows += u"<th>"_s + title.toHtmlEscaped() + u"</th>"_s;
    rows += u"</tr>\n"_s;
    for (const QVariantList& row : table.rows) {
        rows += u"<tr>"_s;
        for (const QVariant& value : row)
            rows += cell(value);
        rows += u"</tr>\n"_s;
    }
    QString page = templateText;
    page.replace(at, RowsMarker.size(), rows);
    return page;
}

QByteArray toBig5(const QString& text)
{
    QStringEncoder whole("Big5");
    const QByteArray bytes = whole.encode(text);
    if (!whole.hasError())
        return bytes;
    // Some character is outside the code page: character by character, those as references.
    QByteArray out;
    out.reserve(bytes.size() + 16);
    QStringEncoder one("Big5");
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            out += char(c);
        } else if (Big5::canEncode(c)) {
            out += one.encode(QString::fromUcs4(&c, 1));
        } else {
            out += "&#" + QByteArray::number(uint(c)) + ';';
        }
    }
    return out;
}

QString Publish(const Rankings::Table& table)
{
    if (!table.hasPage()) {
        TDialogs::warning(Failed);
        return {};
    }
    const Rankings::KindDef& kind = Rankings::kinds().at(table.kind);
    QFile source(templatePath(kind.templateName));
    QString page;
    if (source.open(QIODevice::ReadOnly))
        page = fill(decodeTemplate(source.readAll()), table);
    if (page.isEmpty()) {
        TDialogs::warning(Failed);
        return {};
    }
    // A page that was made but cannot be put on the disk is told as such, with the cause.
    QString error;
    const QString folder = DataFolder::subfolder(u"HTML"_s, &error);
    const QString path = QDir(folder).absoluteFilePath(kind.pageName);
    if (folder.isEmpty() || !WholeFile::write(path, toBig5(page), &error)) {
        TDialogs::error(error);
        return {};
    }
    TDialogs::information(kind.pageName + u"網頁產生完成"_s);
    return path;
}

} // namespace HtmlPage
