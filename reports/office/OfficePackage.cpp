/*
 * Wraps the zip archive of an Office Open XML package. load reads the archive and accepts it only
 * if it has a content-types part and a main-document relationship. parsePart turns a named part
 * into an XmlPart, and relationshipTarget and mainPart turn relationship targets into zip part
 * names. removePart drops a part together with the content-type override and relationships that
 * name it, and saveAs retypes template main parts as document main parts before archiving. Part
 * names in the zip carry no leading slash, while targets and overrides may, so each lookup strips
 * or adds it.
 */
#include "reports/office/OfficePackage.h"

#include <QDir>

#include "data/WholeFile.h"

namespace office {

namespace {

// The relationships of a part live in a "_rels" folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". With no slash, lastIndexOf gives -1, so "doc.xml" gives
// "_rels/doc.xml.rels".
QString relsPathOf(const QString& part)
{
    const int slash = part.lastIndexOf('/');
    return part.left(slash + 1) + "_rels/" + part.mid(slash + 1) + ".rels";
}

} // namespace

bool OfficePackage::load(const QString& path, QString* error)
{
    if (!m_zip.read(path, error))
        return false;
    // An empty main part means the package relationships are missing or none has the
    // officeDocument type.
    if (!m_zip.contains("[Content_Types].xml") || mainPart().isEmpty()) {
        *error = path + ": not an Office Open XML package";
        return false;
    }
    return true;
}

bool OfficePackage::saveAs(const QString& path, QString* error)
{
    // A document made from a template is a document: its main part changes content type.
    QByteArray types = m_zip.part("[Content_Types].xml");
    // Both replacements work on the raw bytes of the whole part, so every matching content type is
    // renamed, not only the main part's.
    types.replace("wordprocessingml.template.main+xml", "wordprocessingml.document.main+xml");
    types.replace("spreadsheetml.template.main+xml", "spreadsheetml.sheet.main+xml");
    m_zip.setPart("[Content_Types].xml", types);
    QByteArray bytes;
    QString zipError;
    if (!m_zip.archive(&bytes, &zipError)) {
        *error = QStringLiteral("無法儲存文件%1：%2").arg(QDir::toNativeSeparators(path), zipError);
        return false;
    }
    return WholeFile::writeNew(path, bytes, error);
}

bool OfficePackage::parsePart(const QString& name, XmlPart* part, QString* error) const
{
    if (name.isEmpty() || !m_zip.contains(name)) {
        *error = "missing part " + name;
        return false;
    }
    QString parseError;
    if (!part->parse(m_zip.part(name), &parseError)) {
        *error = name + ": " + parseError;
        return false;
    }
    return true;
}

QString OfficePackage::relationshipTarget(const QString& sourcePart, const QString& id) const
{
    // An empty source part asks for the package-level relationships.
    const QString relsName =
        sourcePart.isEmpty() ? QStringLiteral("_rels/.rels") : relsPathOf(sourcePart);
    XmlPart rels;
    QString error;
    // Any failure, an empty id included, gives an empty name; the parse message is dropped.
    if (id.isEmpty() || !parsePart(relsName, &rels, &error))
        return {};
    for (const XmlNode& rel : rels.root().children("Relationship")) {
        if (rel.attribute("Id") != id)
            continue;
        const QString target = rel.attribute("Target");
        // A leading slash means a path from the package root. Otherwise the target is relative to
        // the source part's folder: source "word/document.xml" with "../customXml/item1.xml"
        // cleans to "customXml/item1.xml".
        if (target.startsWith('/'))
            return target.mid(1);
        const QString base = sourcePart.left(sourcePart.lastIndexOf('/') + 1);
        return QDir::cleanPath(base + target);
    }
    return {};
}

QString OfficePackage::mainPart() const
{
    XmlPart rels;
    QString error;
    if (!parsePart("_rels/.rels", &rels, &error))
        return {};
    for (const XmlNode& rel : rels.root().children("Relationship")) {
        // The first officeDocument relationship wins; package-level targets are relative to the
        // root, so no base folder is added.
        if (rel.attribute("Type").endsWith("/officeDocument")) {
            const QString target = rel.attribute("Target");
            return target.startsWith('/') ? target.mid(1) : QDir::cleanPath(target);
        }
    }
    return {};
}

void OfficePackage::removePart(const QString& name)
{
    // An absent part changes nothing, not even the content types or relationships.
    if (!m_zip.contains(name))
        return;
    m_zip.remove(name);
    QString error;
    XmlPart types;
    // Only Override entries are matched, by PartName with its leading slash; Default entries by
    // extension stay.
    if (parsePart("[Content_Types].xml", &types, &error)) {
        XmlNode root = types.root();
        for (const XmlNode& entry : root.children("Override")) {
            if (entry.attribute("PartName") == "/" + name)
                root.removeChild(entry);
        }
        m_zip.setPart("[Content_Types].xml", types.serialize());
    }
    // Every relationships part in the zip is checked, the package-level "_rels/.rels" included,
    // whose source becomes empty and whose base is the root.
    for (const QString& relsName : m_zip.names()) {
        if (!relsName.endsWith(".rels"))
            continue;
        XmlPart rels;
        if (!parsePart(relsName, &rels, &error))
            continue;
        // The source part of "xl/_rels/workbook.xml.rels" is "xl/workbook.xml".
        QString source = relsName;
        source.remove("_rels/");
        source.chop(5);
        bool changed = false;
        XmlNode root = rels.root();
        for (const XmlNode& rel : root.children("Relationship")) {
            // External targets are addresses outside the package, never part names.
            if (rel.attribute("TargetMode") == "External")
                continue;
            const QString target = rel.attribute("Target");
            const QString base = source.left(source.lastIndexOf('/') + 1);
            const QString resolved =
                target.startsWith('/') ? target.mid(1) : QDir::cleanPath(base + target);
            if (resolved == name) {
                root.removeChild(rel);
                changed = true;
            }
        }
        // A relationships part is rewritten only when one of its entries was dropped.
        if (changed)
            m_zip.setPart(relsName, rels.serialize());
    }
}

} // namespace office
