#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "data/Rankings.h"

/**
 * @brief The ranking pages (產生網頁): the rows of a ranking written into its HTML template and
 * saved in Big5 into the data folder's "HTML".
 *
 * A template is an HTML file holding the marker `<!--heyu:rows-->` where the list goes, inside a
 * `<table>`: the marker becomes a title row and one row per listed row. Templates are found by
 * name in the per-user "HtmlTemplete" folder first, then in the program's (TemplateFolders).
 * They may be saved in UTF-8 or in Big5 and should declare Big5, the code page of the page.
 *
 * The data's "<", ">" and "&" are written as entities, so no title can break the page, and a
 * character Big5 cannot hold as its numeric reference, so none is lost. The page is written to a
 * temporary file and then renamed over the old one: a failed write leaves the old page whole.
 *
 * @code
 * HtmlPage::Publish(lastTable);   // tells the user either way
 * @endcode
 */
namespace HtmlPage {

/// The marker a template holds where the rows go.
extern const QString RowsMarker;

/// The folders searched for templates, first match wins.
QStringList templateFolders();

/// The template text with the table's title row and rows at the marker, values escaped; empty
/// when the template has no marker.
QString fill(const QString& templateText, const Rankings::Table& table);

/// The text in Big5 bytes; each character Big5 cannot hold becomes "&#N;" (its code point).
QByteArray toBig5(const QString& text);

/// Writes the table's page and tells the user: information "<page>網頁產生完成", the warning
/// "無法產生相關網頁，請檢查查詢條件" when there is no page for it or no template, or an error
/// saying the page could not be written and why. The path written, empty on failure.
QString Publish(const Rankings::Table& table);

} // namespace HtmlPage
