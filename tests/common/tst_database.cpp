// GetRecordset/ExcuteSQL on every backend, the connection strings and the dialect adapter that
// make the module's statements run there.

#include "common/ArdentaError.h"
#include "common/Convert.h"
#include "db/ConnectionPool.h"
#include "db/ConnectionString.h"
#include "db/Database.h"
#include "db/FieldColumn.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "DbFixture.h"
#include "office/Presence.h"
#include "TestHome.h"

#include <QFile>
#include <QTest>

class tst_Database : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionStrings_data()
    {
        // "backend|database|host|port|user|password", or "invalid".
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("parsed");
        static const char *const rows[][3] = {
            {"data_source", "Data Source=/tmp/a b.db", "sqlite|/tmp/a b.db||-1||"},
            {"provider_sqlite_quoted", "Provider=SQLite; data source = \"/tmp/x;y.db\"",
             "sqlite|/tmp/x;y.db||-1||"},
            {"pg_uri", "postgresql://ann:p%40ss@127.0.0.1:5433/staff",
             "pg|staff|127.0.0.1|5433|ann|p@ss"},
            {"pg_uri_socket", "postgres://ann@%2Ftmp%2Fpg/staff", "pg|staff|/tmp/pg|-1|ann|"},
            {"pg_keys",
             "Provider=PostgreSQL;Host=/tmp/s;Port=5432;Database=d;User ID=u;Password='a;b'",
             "pg|d|/tmp/s|5432|u|a;b"},
            {"pg_service", "Provider=PostgreSQL;Service=ardenta", "pg|||-1||"},
            {"jet_provider", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", "invalid"},
            {"bad_port", "Provider=PostgreSQL;Host=h;Port=x", "invalid"},
            {"plain_path", "/tmp/a.db", "invalid"},
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString(row[1]) << QString(row[2]);
    }
    void connectionStrings()
    {
        QFETCH(QString, connection);
        const ConnectionSettings s = ParseConnectionString(connection);
        const char *const backends[] = {"invalid", "sqlite", "pg", "odbc"};
        QString parsed = QLatin1String(backends[int(s.backend)]);
        if (s.isValid())
            parsed = QStringList({parsed, s.databaseName, s.hostName, QString::number(s.port),
                                  s.userName, s.password})
                         .join(u'|');
        QVERIFY(s.isValid() || !s.error.isEmpty());
        QTEST(parsed, "parsed");
    }

    // Batches as the SQLite adapter splits them. A literal alone stays a statement: on both
    // engines in fuzz/corpus/dialect/found-literal-alone.
    void dialectAdapter_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("cr_and_semicolon_in_literal")
            << "Insert Into A Values('x\ry;z')\rInsert Into A Values('it''s')"
            << QStringList{"Insert Into A Values('x\ry;z')", "Insert Into A Values('it''s')"};
        // A function body and a parameter: only the body is one literal.
        QTest::newRow("dollar_quoted_body")
            << "Do $b$ Begin Perform 1; End $b$\rSelect $1;Select $$a;b$$ || 'c'"
            << QStringList{"Do $b$ Begin Perform 1; End $b$", "Select $1", "Select $$a;b$$ || 'c'"};
        QTest::newRow("comment_only_dropped")
            << "Delete From A\r-- done; really\r" << QStringList{"Delete From A"};
        QTest::newRow("date_literals")
            << "T>=#2024-1-5 00:00:00# And T<=#2024/01/06 23:59:59# And U<#1/2/2024#"
            << QStringList{"T>='2024-01-05 00:00:00' And T<='2024-01-06 23:59:59' And "
                           "U<'2024-01-02 00:00:00'"};
    }
    void dialectAdapter()
    {
        QFETCH(QString, sql);
        QTEST(AdaptBatch(sql, SqlEngine::SQLite), "statements");
    }

    void connectionFailureTravels_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("description");
        QTest::newRow("missing_sqlite_file") << "Data Source=/nonexistent/ardenta.db"
                                             << "\"/nonexistent/ardenta.db\" does not exist";
        QTest::newRow("no_postgresql_server")
            << "Provider=PostgreSQL;Host=/nonexistent;Port=5;Database=x;User ID=u"
            << "/nonexistent/.s.PGSQL.5";
        QTest::newRow("unknown_form") << "Server=127.0.0.1;Database=x"
                                      << "is not understood";
    }
    void connectionFailureTravels()
    {
        QFETCH(QString, connection);
        QFETCH(QString, description);
        TestHome home;
        // nothing to run: the database is not asked
        QVERIFY(ExcuteSQL(connection, QStringLiteral("   ")));
        QVERIFY(!GetRecordset(connection, QStringLiteral("  ")));
        QVERIFY_THROWS_EXCEPTION(ConnectionError,
                                 ExcuteSQL(connection, QStringLiteral("Delete From Clerk")));
        QCOMPARE(home.logEntryCount(), 0);
        // The query side logs instead, saying what is wrong.
        QVERIFY(!GetRecordset(connection, QStringLiteral("Select 1")));
        QCOMPARE(home.logEntryCount(), 1);
        QVERIFY2(home.logText().contains(description), qPrintable(home.logText()));
        // no connection: false, nothing logged
        QVERIFY(!ExcuteSQL(QStringLiteral("   "), QStringLiteral("Delete From Clerk")));
        QCOMPARE(home.logEntryCount(), 1);
    }

    // Rows on the client, a null apart from empty text; a failing query logs the masked
    // connection and the statement.
    void recordsetsAndFailures_data() { BackendRows(); }
    void recordsetsAndFailures()
    {
        TestHome home;
        DB_FIXTURE(db);
        db.addStaff({QStringLiteral("E1")});
        db.addNames({QString()});
        QString connection = db.connection();
        const auto rows =
            GetRecordset(connection, QStringLiteral("  Select '' as List,* From Vw_Clerk  "));
        QVERIFY(rows);
        QCOMPARE(rows->RecordCount(), 2);
        QCOMPARE(rows->ColumnCount(), 16);
        QVERIFY(!rows->Fields(QStringLiteral("List")).isNull());
        QVERIFY(rows->Fields(QStringLiteral("Clerk_Memo")).isNull());
        rows->MoveNext();
        rows->MoveNext();
        QVERIFY(rows->Eof());
        QVERIFY_THROWS_EXCEPTION(ArdentaError, rows->MoveNext());
        QVERIFY_THROWS_EXCEPTION(ArdentaError, rows->Fields(QStringLiteral("Clerk_NO")));

        if (db.onPostgreSql())
            connection += QStringLiteral(";Password=s3cret"); // trust ignores it
        const QString query = QStringLiteral(" Select * From Nowhere");
        QVERIFY(!GetRecordset(connection, query));
        QVERIFY(home.logText().contains(QStringLiteral("\r\n") + MaskPasswords(connection) + u':' +
                                        query + QStringLiteral("\r\n")));
        QVERIFY(!home.logText().contains(QStringLiteral("s3cret")));
    }

    // Values come back as they went in, whatever way the column holds them: by kind, texts in a
    // dictionary or packed, mixed kinds as variants, cells as a grid writes and removes them.
    void fieldColumns()
    {
        const QVariantList values{42,
                                  qlonglong(1) << 40,
                                  0.1 + 0.2,
                                  QDate(2024, 3, 5),
                                  QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
                                  QStringLiteral("2024-03-05 14:07:09"),
                                  QStringLiteral(""),
                                  true};
        for (const QVariant &value : values) {
            FieldColumn column;
            for (const QVariant &each : {QVariant(), value, QVariant(QStringLiteral("other"))})
                column.append(each);
            QVERIFY(column.value(0).isNull() && column.text(0).isNull());
            QCOMPARE(column.value(1), value);
            QCOMPARE(column.text(1), DatabaseValueText(value));
            QCOMPARE(column.value(2), QVariant(QStringLiteral("other")));
        }
        FieldColumn texts;
        QStringList expected;
        for (int i = 0; i < 40000; ++i) {
            expected << (i % 1000 == 0 ? QString(40000, u'x') : QStringLiteral("name %1").arg(i));
            texts.append(expected.last());
        }
        texts.setText(7, QStringLiteral("seven"));
        expected[7] = QStringLiteral("seven");
        texts.remove(0);
        expected.removeFirst();
        texts.appendText(QStringLiteral("last"));
        expected << QStringLiteral("last");
        QCOMPARE(texts.size(), qsizetype(expected.size()));
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(texts.text(i), expected[i]);
        texts.numberRows();
        QCOMPARE(texts.text(39999), QStringLiteral("40000"));
        // Rows dropped from the end (an undone paste) leave the others as they were, whether
        // the texts are in the dictionary or packed; appending goes on after them.
        for (const int distinct : {3, 5000}) {
            FieldColumn column;
            QStringList kept;
            for (int i = 0; i < 5000; ++i) {
                kept << QStringLiteral("text %1").arg(i % distinct);
                column.append(kept.last());
            }
            column.truncate(3000);
            column.appendText(QStringLiteral("after"));
            kept = kept.mid(0, 3000) << QStringLiteral("after");
            QCOMPARE(column.size(), qsizetype(kept.size()));
            for (int i = 0; i < kept.size(); ++i)
                QCOMPARE(column.text(i), kept[i]);
        }
    }

    // A thousand calls open one connection; a backend terminated between calls, a connection
    // idle too long and a replaced SQLite file are opened afresh, unnoticed by the caller.
    void connectionsAreKept_data() { BackendRows(); }
    void connectionsAreKept()
    {
        TestHome home;
        DB_FIXTURE(db);
        db.addNames({QStringLiteral("Anna")});
        const bool odbc = db.engine().startsWith(QLatin1String("odbc"));
        const QString connection = db.connection();
        const int opened = ConnectionPool::OpenCount();
        for (int i = 0; i < 500; ++i) {
            QVERIFY(GetRecordset(connection, QStringLiteral("Select * From Clerk")));
            QVERIFY(
                ExcuteSQL(connection, QStringLiteral("Update Clerk Set Clerk_NO='1' Where 1=0")));
        }
        QCOMPARE(ConnectionPool::OpenCount(), opened + 1);
        if (db.onPostgreSql()) {
            for (const bool query : {true, false}) {
                const QString pid =
                    GetRecordset(connection, QStringLiteral("Select pg_backend_pid()"))
                        ->value(0, 0)
                        .toString();
                db.exec(QStringLiteral("Select pg_terminate_backend(%1)").arg(pid));
                QTRY_COMPARE(db.count(QStringLiteral("pg_stat_activity Where pid=") + pid), 0);
                const auto call = [query, &connection] {
                    return query ? bool(GetRecordset(connection,
                                                     QStringLiteral("Select * From Clerk")))
                                 : ExcuteSQL(connection,
                                             QStringLiteral("Update Clerk Set Clerk_NO='2'"));
                };
                // Behind ODBC the loss shows only as a failed call; the next one works.
                QVERIFY(odbc ? !call() && call() : call());
            }
            QCOMPARE(ConnectionPool::OpenCount(), opened + 3);
        } else {
            // Behind ODBC the file is the driver's business.
            const bool direct = !odbc;
            if (direct) {
                DbFixture other;
                other.addNames({QStringLiteral("Dan"), QStringLiteral("Ivan")});
                QVERIFY(QFile::remove(db.sqliteFile()) &&
                        QFile::copy(other.sqliteFile(), db.sqliteFile()));
                QCOMPARE(
                    GetRecordset(connection, QStringLiteral("Select * From Clerk"))->RecordCount(),
                    2);
            }
            ConnectionPool::SetIdleSeconds(0);
            QVERIFY(ExcuteSQL(connection, QStringLiteral("Update Clerk Set Clerk_NO='2'")));
            ConnectionPool::SetIdleSeconds(60);
            QCOMPARE(ConnectionPool::OpenCount(), opened + (direct ? 3 : 2));
        }
        QCOMPARE(home.logEntryCount(), odbc && db.onPostgreSql() ? 2 : 0);
    }

    // The host's presence while its database goes away and comes back twice: one log entry per
    // outage, the row back after each.
    void presenceLogsOncePerOutage()
    {
        TestHome home;
        DbFixture db;
        const QString file = db.sqliteFile();
        const QString own = QStringLiteral("OnLine Where UserIP='127.0.0.5'");
        Presence presence({db.connection(), QStringLiteral("127.0.0.5"), QStringLiteral("ann"), 1});
        presence.Start();
        QTRY_COMPARE(db.count(own), 1);
        for (const int outage : {1, 2}) {
            QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
            QTest::qWait(3500); // three refreshes
            QCOMPARE(home.logEntryCount(), outage);
            QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
            db.exec(QStringLiteral("Delete From OnLine")); // aged out by another host meanwhile
            QTRY_COMPARE(db.count(own), 1);
        }
        QVERIFY(home.logText().contains(QStringLiteral("Refresh,模块:Presence")));
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
