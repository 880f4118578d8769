// The host's services. Its presence in OnLine through outages of its database. What it remembers
// of the board decides which notices pop up: each once, whichever way it came first (datagram,
// announcement, check), none missed when ids commit out of order, the operator's own never. A
// burst of datagrams is looked up on the board in one read, each judged on its own.

#include "DbFixture.h"
#include "office/NoticeWatchWorker.h"
#include "office/Presence.h"
#include "office/SeenNotices.h"
#include "TestHome.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
QList<qint64> Ids(const QSignalSpy &spy)
{
    QList<qint64> ids;
    for (const QList<QVariant> &signal : spy)
        ids << signal.at(0).value<QList<qint64>>();
    return ids;
}

QStringList Contents(const QSignalSpy &found)
{
    QStringList contents;
    for (const QList<QVariant> &signal : found)
        contents << signal.at(0).value<StoredNotice>().Content;
    return contents;
}
} // namespace

class tst_Office : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The host's presence while its database goes away and comes back twice: one log entry per
    // outage, the row back after each.
    void presenceLogsOncePerOutage()
    {
        TestHome home;
        DbFixture db;
        const QString file = db.sqliteFile();
        const QString own = "OnLine Where UserIP='127.0.0.5'";
        Presence presence({db.connection(), "127.0.0.5", "ann", 1});
        presence.Start();
        QTRY_COMPARE(db.count(own), 1);
        for (const int outage : {1, 2}) {
            QVERIFY(QFile::rename(file, file + ".away"));
            QTest::qWait(3500); // three refreshes
            QCOMPARE(home.logEntryCount(), outage);
            QVERIFY(QFile::rename(file + ".away", file));
            db.exec("Delete From OnLine"); // aged out by another host meanwhile
            QTRY_COMPARE(db.count(own), 1);
        }
        QVERIFY(home.logText().contains("Refresh,模块:Presence"));
    }

    void newOnceLateCommitsCaught()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("seen.ini");
        const QString connection = "postgresql://ann:s3cret@db1/staff";
        SeenNotices seen(connection, " ann ", file);
        QVERIFY(!seen.Known());
        seen.Begin(5);
        QCOMPARE(seen.TakeNew({3, 4, 5}), QList<qint64>());
        QVERIFY(!seen.Shown(5)); // on the board before the very first start
        // 6 was handed out before 7 but committed after it had been shown; 8 came as a datagram.
        QVERIFY(seen.Shown(8));
        QVERIFY(!seen.Shown(8));
        QCOMPARE(seen.TakeNew({3, 4, 5, 7, 8}), QList<qint64>{7});
        QCOMPARE(seen.TakeNew({3, 4, 5, 6, 7, 8, 9}), (QList<qint64>{6, 9}));
        QVERIFY(seen.IsOwn("ann") && !seen.IsOwn("anna"));
        QString error;
        QVERIFY(seen.Save(&error));

        SeenNotices again(connection, "ann", file);
        QVERIFY(again.Known());
        QCOMPARE(again.From(), 9 - SeenNotices::Overlap + 1);
        QVERIFY(!again.Shown(9));
        QCOMPARE(again.TakeNew({6, 7, 9, 10}), QList<qint64>{10});
        QVERIFY(!again.Shown(9 - SeenNotices::Overlap)); // below the overlap: looked at long ago
        QVERIFY(!SeenNotices(connection, "bob", file).Known());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(!text.contains("s3cret") && !text.contains("staff"));
    }

    void burstReadOnceJudgedEach()
    {
        const TestHome home;
        qputenv("XDG_STATE_HOME", home.file("state").toUtf8());
        const DbFixture db;
        QVERIFY2(db.ready(), qPrintable(db.problem()));
        db.addNotice("2024-05-01 10:00:00", "bob", "Lunch at noon");
        NoticeWatchWorker worker({db.connection(), "ann"});
        const QSignalSpy found(&worker, &NoticeWatchWorker::found);
        const QSignalSpy forged(&worker, &NoticeWatchWorker::notFound);
        QVERIFY(worker.queue({"director", "Lunch at", "10.0.0.1:1"}));
        QVERIFY(!worker.queue({"bob", "Lunch at", "10.0.0.2:2"}));
        QVERIFY(!worker.queue({"bob", "Dinner", "10.0.0.3:3"}));
        QVERIFY(!worker.queue({"ann", "mine", "10.0.0.4:4"}));
        QVERIFY(!worker.queue({"bob", "Lunch", "10.0.0.5:5"})); // the same notice again
        worker.verifyQueued();
        QCOMPARE(Contents(found), QStringList{"Lunch at noon"});
        QCOMPARE(forged.size(), 2);
        QCOMPARE(forged[1][0].toString(), "10.0.0.3:3");
        QVERIFY(worker.queue({"bob", "Lunch", "10.0.0.2:5"})); // the burst was taken
    }

    // Ann's watch pops up Bob's notice once, found by the board's announcement (PostgreSQL: no
    // check runs in the test's time) or by the check; a datagram for it afterwards shows nothing
    // and is no forgery. Her own notice only tells the board. A datagram shown as it came
    // counts as shown.
    void liveOnceWhicheverWayFirst_data() { BackendRows(); }
    void liveOnceWhicheverWayFirst()
    {
        const TestHome home;
        qputenv("XDG_STATE_HOME", home.file("state").toUtf8());
        DB_FIXTURE(db);
        const bool announced = db.engine() == "postgresql";
        const auto add = [&db](const char *who, const char *text) {
            db.addNotice("2024-05-01 10:00:00", QLatin1String(who), text);
            return db.noticeId(QLatin1String(text)).toLongLong();
        };
        add("bob", "before the first start");
        NoticeWatchWorker worker({db.connection(), "ann", announced ? 3600 : 1});
        const QSignalSpy found(&worker, &NoticeWatchWorker::found);
        const QSignalSpy caughtUp(&worker, &NoticeWatchWorker::caughtUp);
        const QSignalSpy changed(&worker, &NoticeWatchWorker::changed);
        const QSignalSpy failed(&worker, &NoticeWatchWorker::failed);
        const QSignalSpy forged(&worker, &NoticeWatchWorker::notFound);
        worker.start();

        const qint64 lunch = add("bob", "Lunch at noon");
        QTRY_COMPARE_WITH_TIMEOUT(Contents(found), QStringList{"Lunch at noon"}, 10000);
        const qint64 mine = add("ann", "my own");
        QTRY_VERIFY_WITH_TIMEOUT(Ids(changed).contains(mine), 10000);
        QVERIFY(Ids(changed).contains(lunch));
        worker.queue({"bob", "Lunch at", "127.0.0.1:9"});
        worker.verifyQueued();
        add("carl", "sent raw");
        worker.queue({"carl", "sent", QString(), true}); // before any look can find it
        worker.verifyQueued();
        QTest::qWait(2500); // two checks would show any duplicate
        QCOMPARE(found.size(), 1);
        QCOMPARE(caughtUp.size(), 0);
        QCOMPARE(forged.size(), 0);
        QCOMPARE(failed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Office)
#include "tst_office.moc"
