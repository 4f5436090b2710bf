// The customer window opened from the main window's menu, as a user meets it.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "app/TMainFrm.h"
#include "master/TBookFrm.h"
#include "master/TCustomerFrm.h"
#include "master/TVendorFrm.h"
#include "widgets/TSouGrid.h"
#include "widgets/TEnglishDate.h"

class TestMasterWindows : public QObject
{
    Q_OBJECT
private slots:
    void openedFromTheMenu();
    void jumpWithoutTheDocumentWindow();
    void jumpBringsTheEditedWindowForward();
};

void TestMasterWindows::openedFromTheMenu()
{
    MessageRecorder recorder;
    DemoEnv env(Backend::Sqlite, "C0", "1" + QString("0") + "FFFF7777771727");
    TWindowRegistry registry = TWindowRegistry::programWindows();
    // Another working window to switch to.
    registry.add("VendorItem",
                 [](const TWindowContext&, QWidget*) -> QWidget* { return new QWidget; });
    TMainFrm frm(*env.dm, registry);
    frm.ApplyLogin();
    frm.show();

    frm.OpenItem("CustomerItem");
    auto* customers = qobject_cast<TCustomerFrm*>(frm.openedWindow("CustomerItem"));
    QVERIFY(customers);
    QVERIFY(frm.mdiArea()->activeSubWindow()->isMaximized());
    QCOMPARE(customers->windowTitle(), QStringLiteral("客戶基本資料"));
    // Privilege "0" for customers: no edit buttons.
    for (const char* b : {"InsertBitBtn", "EditBitBtn", "PostBitBtn", "CancelBitBtn", "DelBitBtn"})
        QVERIFY2(customers->findChild<QWidget*>(b)->isHidden(), b);

    frm.OpenItem("VendorItem");
    frm.OpenItem("CustomerItem");
    QCOMPARE(frm.openedWindow("CustomerItem"), customers);

    QVERIFY(env.dm->CustomerDS.isActive());
    QPointer<QWidget> guard(customers);
    frm.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(customers->parentWidget()));
    frm.mdiArea()->closeActiveSubWindow();
    QTRY_VERIFY(!guard);
    QVERIFY(!env.dm->CustomerDS.isActive());
    QVERIFY(!env.dm->SubCompDS.isActive());
    QVERIFY(recorder.messages().isEmpty());
}

void TestMasterWindows::jumpWithoutTheDocumentWindow()
{
    MessageRecorder recorder;
    DemoEnv env(Backend::Sqlite);
    TWindowRegistry registry = TWindowRegistry::programWindows();
    registry.remove("QuoteItem");
    TMainFrm frm(*env.dm, registry);
    frm.ApplyLogin();
    frm.show();
    frm.OpenItem("CustomerItem");
    auto* customers = qobject_cast<TCustomerFrm*>(frm.openedWindow("CustomerItem"));
    QVERIFY(customers);
    customers->findChild<QLineEdit*>("FCustNoEdit")->setText("A0002");
    customers->FindBitBtnClick();
    customers->findChild<TEnglishDate*>("EnglishDate1")->setText("2026/09/01");
    customers->findChild<TEnglishDate*>("EnglishDate2")->setText("2026/12/31");
    customers->QuBitBtnClick(1);
    auto* grid = customers->findChild<TSouGrid*>("DBGrid1");
    QVERIFY(grid->model()->rowCount() > 0);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    customers->DBGrid1DblClick();
    // The quotation is opened on the shared header; the window to show it does not exist yet.
    QCOMPARE(recorder.texts(), QStringList{TMainFrm::OpenFailedMessage});
    QCOMPARE(env.dm->QuoteDS.recordCount(), 1);
    QCOMPARE(env.dm->QuoteDS.fieldByName("CustNo").asString(), QStringLiteral("A0002"));
}

void TestMasterWindows::jumpBringsTheEditedWindowForward()
{
    MessageRecorder recorder;
    DemoEnv env(Backend::Sqlite);
    TMainFrm frm(*env.dm, TWindowRegistry::programWindows());
    frm.ApplyLogin();
    frm.show();
    TMainDM& dm = *env.dm;

    // The supplier window holds an unsaved change of V002.
    dm.VendorDS.setSql("select * from Vendor where VNo=:VNo");
    dm.VendorDS.setParam("VNo", "V002");
    QVERIFY(dm.VendorDS.open());
    frm.OpenItem("VendorItem");
    auto* suppliers = qobject_cast<TVendorFrm*>(frm.openedWindow("VendorItem"));
    QVERIFY(suppliers);
    QVERIFY(dm.VendorDS.edit());
    QVERIFY(dm.VendorDS.fieldByName("VName").setValue(QStringLiteral("未存的名稱")));

    // The book window's supplier button asks for the book's supplier V001.
    dm.BookDS.setSql("select * from Book where BookNo=:BookNo");
    dm.BookDS.setParam("BookNo", "QH0101");
    QVERIFY(dm.BookDS.open());
    frm.OpenItem("BookItem");
    auto* books = qobject_cast<TBookFrm*>(frm.openedWindow("BookItem"));
    QVERIFY(books);
    QCOMPARE(dm.BookDS.fieldByName("VNo").asString(), QStringLiteral("V001"));
    books->BitBtn3Click();

    QCOMPARE(frm.mdiArea()->activeSubWindow()->widget(), suppliers);
    QCOMPARE(dm.VendorDS.state(), TDataSet::State::Edit);
    QCOMPARE(dm.VendorDS.fieldByName("VNo").asString(), QStringLiteral("V002"));
    QCOMPARE(dm.VendorDS.fieldByName("VName").asString(), QStringLiteral("未存的名稱"));
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join('|')));

    // Once saved, the next jump shows the book's supplier.
    QVERIFY(dm.VendorDS.post());
    books->BitBtn3Click();
    QCOMPARE(dm.VendorDS.recordCount(), 1);
    QCOMPARE(dm.VendorDS.fieldByName("VNo").asString(), QStringLiteral("V001"));
    QCOMPARE(env.scalar("select VName from Vendor where VNo='V002'").toString(),
             QStringLiteral("未存的名稱"));
}

QTEST_MAIN(TestMasterWindows)
#include "tst_masterwindows.moc"
