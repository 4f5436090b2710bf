/*
 * Keeps an OOXML package in memory as an ordered list of named byte arrays, which read fills from
 * a zip file and archive turns back into zip bytes, with libzip used only here. read loads every
 * entry except directories whole, and any failure leaves the list empty. The accessors find parts
 * by exact name, taking the first match, and setPart and remove edit the list in place. archive
 * writes the parts in list order, except that [Content_Types].xml goes first, deflated at the
 * fastest level into a buffer source whose bytes are read back after zip_close.
 */
#include "reports/office/ZipPackage.h"

#include <QFile>

#include <zip.h>

namespace office {

namespace {

// Turns a libzip error code, such as the one zip_open reports, into its message; the temporary
// zip_error_t must be finished again to release what strerror built.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

bool ZipPackage::read(const QString& path, QString* error)
{
    // Cleared up front, so a second read never mixes the parts of two files.
    m_entries.clear();
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        *error = path + ": " + zipErrorText(code);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = true;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Size and name must both be known: the size sizes the buffer and decides whether the read
        // was complete.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME)) {
            ok = false;
            break;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith('/'))
            continue; // directory entries carry no part
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) {
            ok = false;
            break;
        }
        // A short read, such as a damaged entry, fails the whole package rather than keeping a
        // truncated part.
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (got != zip_int64_t(stat.size)) {
            ok = false;
            break;
        }
        m_entries.append({name, data});
    }
    if (!ok)
        *error = path + ": " + QString::fromUtf8(zip_strerror(archive));
    // Discarding is enough because the archive was opened read-only and has nothing to write.
    zip_discard(archive);
    if (!ok)
        m_entries.clear();
    return ok;
}

bool ZipPackage::archive(QByteArray* bytes, QString* error) const
{
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &openError);
    // The buffer starts empty and ZIP_TRUNCATE makes a new archive in it, so nothing touches the
    // disk.
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &openError) : nullptr;
    if (!archive) {
        *error = QString::fromUtf8(zip_error_strerror(&openError));
        zip_error_fini(&openError);
        zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&openError);
    // The buffer outlives the archive: what zip_close leaves in it is the file.
    zip_source_keep(buffer);
    // Used only after zip_source_keep, so freeing here drops the extra reference and the discard
    // releases the rest.
    const auto failed = [&](const QString& text) {
        *error = text;
        zip_discard(archive);
        zip_source_free(buffer);
        return false;
    };
    // Office readers expect the content-type list first.
    QList<const Entry*> ordered;
    for (const Entry& entry : m_entries) {
        if (entry.name == QLatin1String("[Content_Types].xml"))
            ordered.prepend(&entry);
        else
            ordered.append(&entry);
    }
    for (const Entry* entry : ordered) {
        // The buffers stay alive until zip_close, which is when libzip reads them.
        zip_source_t* source = zip_source_buffer(archive, entry->data.constData(),
                                                 zip_uint64_t(entry->data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry->name.toUtf8().constData(),
                                                        source, ZIP_FL_ENC_UTF_8)
                                         : -1;
        // Markup compresses well even at the fastest level; long documents save much sooner.
        if (index < 0 ||
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0) {
            if (index < 0)
                zip_source_free(source); // not the archive's: it was never added
            return failed(QString::fromUtf8(zip_strerror(archive)));
        }
    }
    // On success zip_close has written the whole zip into the kept buffer and freed the archive.
    if (zip_close(archive) != 0)
        return failed(QString::fromUtf8(zip_strerror(archive)));

    zip_stat_t stat;
    zip_stat_init(&stat);
    bool read = zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
                zip_source_open(buffer) == 0;
    if (read) {
        bytes->resize(qsizetype(stat.size));
        read = zip_source_read(buffer, bytes->data(), stat.size) == zip_int64_t(stat.size);
        // The buffer is closed even after a short read, and both steps must succeed.
        read = zip_source_close(buffer) == 0 && read;
    }
    if (!read)
        *error = QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)));
    zip_source_free(buffer);
    return read;
}

bool ZipPackage::contains(const QString& name) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            return true;
    }
    return false;
}

QByteArray ZipPackage::part(const QString& name) const
{
    // A missing part and an empty part both give an empty array; use contains to tell them apart.
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            return entry.data;
    }
    return {};
}

void ZipPackage::setPart(const QString& name, const QByteArray& data)
{
    for (Entry& entry : m_entries) {
        // An existing part keeps its place in the list, so the order of the parts written out is
        // unchanged.
        if (entry.name == name) {
            entry.data = data;
            return;
        }
    }
    m_entries.append({name, data});
}

void ZipPackage::remove(const QString& name)
{
    // Removes every entry with that name, not only the first.
    m_entries.removeIf([&name](const Entry& entry) { return entry.name == name; });
}

QStringList ZipPackage::names() const
{
    QStringList result;
    for (const Entry& entry : m_entries)
        result.append(entry.name);
    return result;
}

} // namespace office
