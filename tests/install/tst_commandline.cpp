/*
 * Runs table-driven checks of CommandLine::parseClient and CommandLine::parseAdmin. Each row gives
 * the arguments that follow a fixed program name and checks four things: the returned exit code,
 * the options or command the parser fills in, and the text written to two QTextStreams over local
 * QStrings. Because the text goes to those strings, it can be read back without touching the
 * process's real console. Rows that let the program go on expect -1, and rows that end after
 * printing expect 0 or 2.
 */
#include <QtTest>

#include "tools/CommandLine.h"

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void client_data();
    void client();
    void admin_data();
    void admin();
};

void TestCommandLine::client_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("workspace");
    // An empty outContains or errContains means that stream must stay empty. client() enforces
    // this in both directions.
    QTest::addColumn<QString>("outContains");
    QTest::addColumn<QString>("errContains");

    QTest::newRow("plain_start_keeps_current_folder") << QStringList{} << -1 << false << "" << "";
    QTest::newRow("desktop_menu_start") << QStringList{"--workspace"} << -1 << true << "" << "";
    // Adjacent string literals join here, so HEYU_PROJECT_VERSION has to expand to a string
    // literal for this row to compile.
    QTest::newRow("version") << QStringList{"--version"} << 0 << false
                             << "heyu-stock " HEYU_PROJECT_VERSION "\n" << "";
    QTest::newRow("help_names_workspace") << QStringList{"--help"} << 0 << false << "--workspace"
                                          << "";
    QTest::newRow("help_all_does_not_start") << QStringList{"--help-all"} << 0 << false
                                             << "--workspace" << "";
    // Both this row and the next expect exit code 2. Nothing goes to out; only the error text goes
    // to err.
    QTest::newRow("unknown_option") << QStringList{"--bogus"} << 2 << false << ""
                                    << "Unknown option 'bogus'";
    QTest::newRow("stray_argument") << QStringList{"DBSet.INI"} << 2 << false << ""
                                    << "unexpected argument DBSet.INI";
}

void TestCommandLine::client()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, workspace);
    QFETCH(QString, outContains);
    QFETCH(QString, errContains);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The options are default-constructed, so rows that never give --workspace rely on the parser
    // leaving the flag false, even when it stops early.
    CommandLine::ClientOptions options;
    // The program path goes first, in the place argv[0] would hold, so the rows list only the real
    // arguments.
    QCOMPARE(CommandLine::parseClient(QStringList{"/usr/bin/heyu-stock"} + arguments, &options,
                                      outStream, errStream),
             exitCode);
    QCOMPARE(options.workspace, workspace);
    QVERIFY2(out.contains(outContains), qPrintable(out));
    QVERIFY2(err.contains(errContains), qPrintable(err));
    // contains("") is always true. These two comparisons are what fail a row whose stream got text
    // it did not expect, or stayed empty when text was expected.
    QCOMPARE(out.isEmpty(), outContains.isEmpty());
    QCOMPARE(err.isEmpty(), errContains.isEmpty());
}

void TestCommandLine::admin_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("outContains");

    // The command's own options reach it untouched.
    QTest::newRow("command_with_options")
        << QStringList{"demo", "--sqlite", "heyu-demo.db"} << -1
        << QStringList{"demo", "--sqlite", "heyu-demo.db"} << "";
    QTest::newRow("generate_keeps_its_numbers")
        << QStringList{"generate", "--sqlite", "f.db", "--scale", "0.001"} << -1
        << QStringList{"generate", "--sqlite", "f.db", "--scale", "0.001"} << "";
    QTest::newRow("no_command_goes_on_to_usage") << QStringList{} << -1 << QStringList{} << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringList{}
                             << "heyu-db " HEYU_PROJECT_VERSION "\n";
    QTest::newRow("help_lists_commands") << QStringList{"--help"} << 0 << QStringList{}
                                         << "usage: heyu-db add-branch";
}

void TestCommandLine::admin()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, command);
    QFETCH(QString, outContains);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QStringList parsed;
    // The usage text is passed in by the caller. The help row expects exactly this text in out,
    // after the option help.
    QCOMPARE(CommandLine::parseAdmin(QStringList{"heyu-db"} + arguments,
                                     QStringLiteral("usage: heyu-db add-branch CODE NAME\n"),
                                     &parsed, outStream, errStream),
             exitCode);
    QCOMPARE(parsed, command);
    QVERIFY2(out.contains(outContains), qPrintable(out));
    // No admin row expects anything on err, including the rows that end with exit code 0.
    QVERIFY2(err.isEmpty(), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
