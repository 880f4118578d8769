// What a host remembers of the board between starts decides which notices pop up after time
// away: none twice, none missed when ids commit out of order, the operator's own never. And a
// burst of datagrams is looked up on the board in one read, each judged on its own.

#include "DbFixture.h"
#include "office/NoticeWatchWorker.h"
#include "office/SeenNotices.h"
#include "TestHome.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
QList<StoredNotice> Notices(const QList<qint64> &ids, const QString &publisher = "bob")
{
    QList<StoredNotice> notices;
    for (const qint64 id : ids)
        notices.push_back({id, publisher, QStringLiteral("text %1").arg(id)});
    return notices;
}

QList<qint64> Ids(const QList<StoredNotice> &notices)
{
    QList<qint64> ids;
    for (const StoredNotice &notice : notices)
        ids << notice.Id;
    return ids;
}
} // namespace

class tst_SeenNotices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newOnceOwnNeverLateCommitsCaught()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("seen.ini"));
        const QString connection = QStringLiteral("postgresql://ann:s3cret@db1/staff");
        SeenNotices seen(connection, QStringLiteral(" ann "), file);
        QVERIFY(!seen.Known());
        seen.Begin(5);
        QCOMPARE(Ids(seen.TakeNew(Notices({3, 4, 5}))), QList<qint64>());
        // 6 was handed out before 7 but committed after it had been shown.
        QCOMPARE(Ids(seen.TakeNew(Notices({3, 4, 5, 7}) + Notices({8}, "ann"))), QList<qint64>{7});
        QCOMPARE(Ids(seen.TakeNew(Notices({3, 4, 5, 6, 7, 8, 9}))), (QList<qint64>{6, 9}));
        QString error;
        QVERIFY(seen.Save(&error));

        SeenNotices again(connection, QStringLiteral("ann"), file);
        QVERIFY(again.Known());
        QCOMPARE(again.From(), 9 - SeenNotices::Overlap + 1);
        QCOMPARE(Ids(again.TakeNew(Notices({6, 7, 9, 10}))), QList<qint64>{10});
        QVERIFY(!SeenNotices(connection, QStringLiteral("bob"), file).Known());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(!text.contains("s3cret") && !text.contains("staff"));
    }

    void burstReadOnceJudgedEach()
    {
        const TestHome home;
        qputenv("XDG_STATE_HOME", home.file(QStringLiteral("state")).toUtf8());
        const DbFixture db;
        QVERIFY2(db.ready(), qPrintable(db.problem()));
        db.addNotice(QStringLiteral("2024-05-01 10:00:00"), "bob", "Lunch at noon");
        NoticeWatchWorker worker({db.connection(), QStringLiteral("ann")});
        const QSignalSpy found(&worker, &NoticeWatchWorker::found);
        const QSignalSpy forged(&worker, &NoticeWatchWorker::notFound);
        QVERIFY(worker.queue({"director", "Lunch at", "10.0.0.1:1"}));
        QVERIFY(!worker.queue({"bob", "Lunch at", "10.0.0.2:2"}));
        QVERIFY(!worker.queue({"bob", "Dinner", "10.0.0.3:3"}));
        QVERIFY(!worker.queue({"ann", "mine", "10.0.0.4:4"}));
        worker.verifyQueued();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0][0].value<StoredNotice>().Content, "Lunch at noon");
        QCOMPARE(forged.size(), 2);
        QCOMPARE(forged[1][0].toString(), "10.0.0.3:3");
        QVERIFY(worker.queue({"bob", "Lunch", "10.0.0.2:5"})); // the burst was taken
    }
};

QTEST_GUILESS_MAIN(tst_SeenNotices)
#include "tst_seennotices.moc"
