/*
 * Tests WholeFile's write, writeNew and canWrite inside a temporary folder, using FileFault to
 * make a disk full or a folder read-only for one block at a time. Each fault case checks the
 * returned error text, that canWrite predicted the failure only where the folder itself refuses,
 * that the old bytes stay and that no extra file, hidden ones included, is left in the folder.
 * Further cases check that a replaced file keeps its mode bits, that writeNew refuses an existing
 * file, and that a cause with no wording of its own keeps the system's text.
 */
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "data/WholeFile.h"
#include "tests/support/FileFault.h"

namespace {

// Yields an empty array when the file cannot be opened, so a missing file compares equal to an
// empty `old` row.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside a void helper records the failure and returns from the helper only, so the
// calling test carries on.
void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Shared by every case, so a file holding these bytes can only have come from a write under test.
const QByteArray NewBytes = "a new list, longer than any size limit the faults set\n";

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT
private slots:
    void faultLeavesTheFolderAsItWas_data();
    void faultLeavesTheFolderAsItWas();
    void replacedFileKeepsItsPermissions();
    void newFileNeverReplacesOne();
    void otherCauseKeepsTheSystemsText();
};

void TestWholeFile::faultLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<FileFault::Kind>("fault");
    QTest::addColumn<bool>("fresh");     // writeNew(), as documents are saved under fresh names
    QTest::addColumn<QByteArray>("old"); // empty: no file there before
    QTest::addColumn<QString>("cause");
    const QString full = QStringLiteral("磁碟空間不足");
    const QString readOnly = QStringLiteral("沒有寫入權限（唯讀）");
    QTest::newRow("disk_full_replacing")
        << FileFault::Kind::DiskFull << false << QByteArray("the old list\n") << full;
    QTest::newRow("disk_full_first_time")
        << FileFault::Kind::DiskFull << false << QByteArray() << full;
    QTest::newRow("disk_full_fresh_document")
        << FileFault::Kind::DiskFull << true << QByteArray() << full;
    QTest::newRow("read_only_folder_replacing")
        << FileFault::Kind::ReadOnlyFolder << false << QByteArray("the old list\n") << readOnly;
    QTest::newRow("read_only_folder_first_time")
        << FileFault::Kind::ReadOnlyFolder << false << QByteArray() << readOnly;
    QTest::newRow("read_only_folder_fresh_document")
        << FileFault::Kind::ReadOnlyFolder << true << QByteArray() << readOnly;
}

void TestWholeFile::faultLeavesTheFolderAsItWas()
{
    QFETCH(FileFault::Kind, fault);
    QFETCH(bool, fresh);
    QFETCH(QByteArray, old);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath("BookLocation.txt");
    if (!old.isEmpty())
        writePlain(path, old);
    // Hidden files are listed too, so a leftover hidden temporary copy would make the last
    // comparison fail.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    QString error;
    // Both flags start at the opposite of what the rows expect, so the checks below pass only if
    // the calls in the block set them.
    bool written = true;
    bool writable = true;
    {
        // The fault lasts until the closing brace, so the checks below read the folder with the
        // fault lifted; a fault this system cannot make skips the row.
        FileFault made(fault, dir.path());
        if (!made.notMade().isEmpty())
            QSKIP(qPrintable(made.notMade()));
        writable = WholeFile::canWrite(path);
        written = fresh ? WholeFile::writeNew(path, NewBytes, &error)
                        : WholeFile::write(path, NewBytes, &error);
    }
    QVERIFY(!written);
    // The message is the fixed prefix, the native form of the path, a full-width colon and the
    // row's cause.
    QCOMPARE(error, QStringLiteral("無法寫入%1：%2").arg(QDir::toNativeSeparators(path), cause));
    // A full disk shows only when the bytes go; a folder that takes none shows beforehand.
    QCOMPARE(writable, fault == FileFault::Kind::DiskFull);
    QCOMPARE(bytesOf(path), old);
    QCOMPARE(QFile::exists(path), !old.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

void TestWholeFile::replacedFileKeepsItsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("DBSet.INI");
    writePlain(path, "Provider=SQLite;\nold.db\n");
    const auto kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, kept));
    QString error;
    QVERIFY2(WholeFile::write(path, NewBytes, &error), qPrintable(error));
    QCOMPARE(bytesOf(path), NewBytes);
    // The user bits reflect the running user rather than the stored mode, so they are masked out
    // before comparing with the bits set above.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kept);
    // Only the target is left in the folder, so whatever the write used on the way is gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"DBSet.INI"});
}

void TestWholeFile::newFileNeverReplacesOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("報價單.docx");
    writePlain(path, "another report's document");
    QString error;
    QVERIFY(!WholeFile::writeNew(path, NewBytes, &error));
    QVERIFY2(error.startsWith("無法寫入" + QDir::toNativeSeparators(path) + "："),
             qPrintable(error));
    QCOMPARE(bytesOf(path), QByteArray("another report's document"));
}

void TestWholeFile::otherCauseKeepsTheSystemsText()
{
    // A cause without words of its own: the system's text is kept for whoever helps the clerk.
    QTemporaryDir dir;
    // The parent folder does not exist, so the write fails with ENOENT, which has no wording of
    // its own.
    const QString path = dir.filePath("gone/BookLocation.txt");
    QString error;
    QVERIFY(!WholeFile::write(path, NewBytes, &error));
    QCOMPARE(error, QStringLiteral("無法寫入%1：檔案無法寫入（系統訊息：%2）")
                        .arg(QDir::toNativeSeparators(path), qt_error_string(ENOENT)));
    QVERIFY(!WholeFile::canWrite(path, &error));
    // Neither call created anything, not even the missing parent folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
