// GetRecordset/ExcuteSQL on every backend, the connection strings and the dialect adapter that
// make the module's statements run there; the schema scripts, InitDatabase and the demo database.

#include "common/ArdentaError.h"
#include "common/Clock.h"
#include "db/ClerkFields.h"
#include "db/ConnectionPool.h"
#include "db/ConnectionString.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/Security.h"
#include "db/SqlDialect.h"
#include "DbFixture.h"
#include "office/DemoData.h"
#include "TestHome.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>
#include <thread>

namespace {
// The view's columns as the grid, the statements and the report read them.
const QString viewColumns = "Clerk_ID," + ClerkFieldList();

QStringList column(const QString &connection, const QString &sql, const char *name)
{
    QStringList values;
    const auto rows = GetRecordset(connection, sql);
    for (; rows && !rows->Eof(); rows->MoveNext())
        values << rows->Fields(QLatin1String(name)).toString();
    return values;
}

// The ids announced on the notices' channel, as a host's watch hears them.
class Announcements : public QObject
{
public:
    explicit Announcements(const QString &connection)
    {
        QSqlDatabase db = OpenDatabase(ParseConnectionString(connection), m_name);
        db.driver()->subscribeToNotification("ardenta_notice");
        connect(db.driver(), &QSqlDriver::notification, this,
                [this](const QString &, QSqlDriver::NotificationSource, const QVariant &payload) {
                    ids << payload.toLongLong();
                });
    }
    ~Announcements() override { QSqlDatabase::removeDatabase(m_name); }
    QList<qint64> ids;

private:
    const QString m_name = UniqueConnectionName();
};

const QString Announcing = "the trigger that announces notice changes";

void EngineRows(std::initializer_list<const char *> engines)
{
    QTest::addColumn<QString>("engine");
    for (const char *engine : engines)
        QTest::newRow(engine) << engine;
}

} // namespace

class tst_Database : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each form as the driver gets it, and as the log shows it. "parsed" is
    // "backend|database|host|port|user|password", or "invalid|words of the reason"; "options"
    // lists driver options the row must carry; "masked" is empty where the log shows the
    // string unchanged.
    void connectionStrings_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("parsed");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("masked");
        const auto row = [](const char *tag, const char *connection, const char *parsed,
                            const char *options = "", const char *masked = "") {
            QTest::newRow(tag) << QString(connection) << QString(parsed) << QString(options)
                               << QString(masked);
        };
        row("data_source", "Data Source=/tmp/a b.db", "sqlite|/tmp/a b.db||-1||");
        row("provider_sqlite_quoted", "Provider=SQLite; data source = \"/tmp/x;y.db\"",
            "sqlite|/tmp/x;y.db||-1||");
        row("pg_uri", "postgresql://ann:p%40ss@127.0.0.1:5433/staff",
            "pg|staff|127.0.0.1|5433|ann|p@ss", "", "postgresql://ann:***@127.0.0.1:5433/staff");
        row("pg_uri_socket", "postgres://ann@%2Ftmp%2Fpg/staff", "pg|staff|/tmp/pg|-1|ann|");
        row("pg_uri_hosts", "postgresql://ann:pw@db1:5433,db2:5434/staff?target_session_attrs=any",
            "pg|staff|db1,db2|-1|ann|pw", "port=5433,5434 target_session_attrs=any",
            "postgresql://ann:***@db1:5433,db2:5434/staff?target_session_attrs=any");
        row("pg_uri_ipv6_and_no_port", "postgresql://ann@[::1]:5433,[fe80::2],db3/staff",
            "pg|staff|::1,fe80::2,db3|-1|ann|", "port=5433,, target_session_attrs=read-write");
        row("pg_uri_query_hosts",
            "postgresql:///staff?host=/tmp/a,/tmp/b&port=5432&password=x%26y&user=ann",
            "pg|staff|/tmp/a,/tmp/b|-1|ann|x&y", "port=5432",
            "postgresql:///staff?host=/tmp/a,/tmp/b&port=5432&password=***&user=ann");
        row("pg_uri_service", "postgresql:///?service=pair&keepalives_idle=30", "pg|||-1||",
            "service=pair keepalives_idle=30 target_session_attrs=read-write");
        row("pg_keys",
            "Provider=PostgreSQL;Host=/tmp/s;Port=5432;Database=d;User ID=u;Password='a;b'",
            "pg|d|/tmp/s|5432|u|a;b",
            "connect_timeout=3 keepalives=1 keepalives_idle=2 keepalives_interval=1 "
            "keepalives_count=2 tcp_user_timeout=4000 target_session_attrs=read-write",
            "Provider=PostgreSQL;Host=/tmp/s;Port=5432;Database=d;User ID=u;Password=***");
        row("pg_keys_hosts",
            "Provider=PostgreSQL;Host=h1,h2;Port=5433,5434;Pwd={x;y};Timeout=9;"
            "Target Session Attributes=prefer-standby",
            "pg||h1,h2|-1||x;y",
            "port=5433,5434 connect_timeout=9 target_session_attrs=prefer-standby",
            "Provider=PostgreSQL;Host=h1,h2;Port=5433,5434;Pwd=***;Timeout=9;"
            "Target Session Attributes=prefer-standby");
        row("pg_keys_one_port_for_all", "Provider=PostgreSQL;Host=h1,h2,h3;Port=6432",
            "pg||h1,h2,h3|-1||", "port=6432");
        row("pg_service", "Provider=PostgreSQL;Service=ardenta", "pg|||-1||",
            "service=ardenta target_session_attrs=read-write");
        row("ports_short_of_hosts", "Provider=PostgreSQL;Host=a,b,c;Port=1,2;Password=pw",
            "invalid|2 ports for 3 host", "",
            "Provider=PostgreSQL;Host=a,b,c;Port=1,2;Password=***");
        row("ports_beyond_hosts", "postgresql://:pw@h1/x?port=1,2", "invalid|2 ports for 1 host",
            "", "postgresql://:***@h1/x?port=1,2");
        row("unclosed_bracket", "postgresql://[::1:5432/x", "invalid|unclosed");
        row("jet_provider", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", "invalid|Jet");
        row("bad_port", "Provider=PostgreSQL;Host=h;Port=x", "invalid|bad port");
        row("plain_path", "/tmp/a.db", "invalid|not understood");
    }
    void connectionStrings()
    {
        QFETCH(QString, connection);
        QFETCH(QString, parsed);
        QFETCH(QString, options);
        QFETCH(QString, masked);
        const ConnectionSettings s = ParseConnectionString(connection);
        if (parsed.startsWith("invalid|")) {
            QVERIFY(!s.isValid());
            QVERIFY2(s.error.contains(parsed.mid(8)), qPrintable(s.error));
        } else {
            const char *const backends[] = {"invalid", "sqlite", "pg", "odbc"};
            QCOMPARE(QStringList({QLatin1String(backends[int(s.backend)]), s.databaseName,
                                  s.hostName, QString::number(s.port), s.userName, s.password})
                         .join(u'|'),
                     parsed);
        }
        for (const QString &option : options.split(u' ', Qt::SkipEmptyParts)) {
            const QString quoted =
                option.section(u'=', 0, 0) + "='" + option.section(u'=', 1) + '\'';
            QVERIFY2(s.connectOptions.split(u';').contains(quoted), qPrintable(s.connectOptions));
        }
        QCOMPARE(MaskPasswords(connection), masked.isEmpty() ? connection : masked);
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
        QVERIFY(ExcuteSQL(connection, "   "));
        QVERIFY(!GetRecordset(connection, "  "));
        QVERIFY_THROWS_EXCEPTION(ConnectionError, ExcuteSQL(connection, "Delete From Clerk"));
        QCOMPARE(home.logEntryCount(), 0);
        // The query side logs instead, saying what is wrong.
        QVERIFY(!GetRecordset(connection, "Select 1"));
        QCOMPARE(home.logEntryCount(), 1);
        QVERIFY2(home.logText().contains(description), qPrintable(home.logText()));
        // no connection: false, nothing logged
        QVERIFY(!ExcuteSQL("   ", "Delete From Clerk"));
        QCOMPARE(home.logEntryCount(), 1);
    }

    // An insert gives the key it took, also when another insert (a trigger's, a colleague's)
    // took one since from a sequence of its own.
    void insertGivesItsKey_data() { BackendRows(); }
    void insertGivesItsKey()
    {
        TestHome home;
        DB_FIXTURE(db);
        db.addNotice("2024-05-01 10:00:00", "ann", "first");
        if (db.onPostgreSql()) {
            db.exec("Create Table Audit(Id serial, Note_Id integer)");
            db.exec("Create Function Audited() Returns trigger As $$ Begin Insert Into "
                    "Audit(Note_Id) Values(NEW.Notice_ID); Return NEW; End $$ Language plpgsql");
            db.exec("Create Trigger Audited After Insert On Notice For Each Row "
                    "Execute Function Audited()");
        }
        qint64 key = 0;
        for (const DBType dialect : {DBType::TransactSql, DBType::Jet}) {
            QVERIFY(ExcuteInsert(db.connection(),
                                 "Insert Into Notice(Notice_Publisher,"
                                 "Notice_Content) Values('bob','it''s')",
                                 "Notice_ID", dialect, &key));
            QCOMPARE(key, db.scalar("Select Max(Notice_ID) From Notice").toLongLong());
        }
        QVERIFY(!ExcuteInsert(db.connection(), "Insert Into Nowhere Values(1)", "Notice_ID",
                              DBType::TransactSql, &key));
        QCOMPARE(key, 0);
        QCOMPARE(home.logEntryCount(), 1);
    }

    // Rows on the client, a null apart from empty text; a failing query logs the masked
    // connection and the statement.
    void recordsetsAndFailures_data() { BackendRows(); }
    void recordsetsAndFailures()
    {
        TestHome home;
        DB_FIXTURE(db);
        db.addStaff({"E1"});
        db.addNames({QString()});
        QString connection = db.connection();
        const auto rows = GetRecordset(connection, "  Select '' as List,* From Vw_Clerk  ");
        QVERIFY(rows);
        QCOMPARE(rows->RecordCount(), 2);
        QCOMPARE(rows->ColumnCount(), 16);
        QVERIFY(!rows->Fields("List").isNull());
        QVERIFY(rows->Fields("Clerk_Memo").isNull());
        rows->MoveNext();
        rows->MoveNext();
        QVERIFY(rows->Eof());
        QVERIFY_THROWS_EXCEPTION(ArdentaError, rows->MoveNext());
        QVERIFY_THROWS_EXCEPTION(ArdentaError, rows->Fields("Clerk_NO"));

        if (db.onPostgreSql())
            connection += ";Password=s3cret"; // trust ignores it
        const QString query = " Select * From Nowhere";
        QVERIFY(!GetRecordset(connection, query));
        QVERIFY(
            home.logText().contains("\r\n" + MaskPasswords(connection) + u':' + query + "\r\n"));
        QVERIFY(!home.logText().contains("s3cret"));
    }

    // A thousand calls open one connection; a backend terminated between calls, a connection
    // idle too long and a replaced SQLite file are opened afresh, unnoticed by the caller.
    void connectionsAreKept_data() { BackendRows(); }
    void connectionsAreKept()
    {
        TestHome home;
        DB_FIXTURE(db);
        db.addNames({"Anna"});
        const bool odbc = db.engine().startsWith("odbc");
        const QString connection = db.connection();
        const int opened = ConnectionPool::OpenCount();
        for (int i = 0; i < 500; ++i) {
            QVERIFY(GetRecordset(connection, "Select * From Clerk"));
            QVERIFY(ExcuteSQL(connection, "Update Clerk Set Clerk_NO='1' Where 1=0"));
        }
        QCOMPARE(ConnectionPool::OpenCount(), opened + 1);
        if (db.onPostgreSql()) {
            for (const bool query : {true, false}) {
                const QString pid =
                    GetRecordset(connection, "Select pg_backend_pid()")->value(0, 0).toString();
                db.exec(QStringLiteral("Select pg_terminate_backend(%1)").arg(pid));
                QTRY_COMPARE(db.count("pg_stat_activity Where pid=" + pid), 0);
                const auto call = [query, &connection] {
                    return query ? bool(GetRecordset(connection, "Select * From Clerk"))
                                 : ExcuteSQL(connection, "Update Clerk Set Clerk_NO='2'");
                };
                // Behind ODBC the loss shows only as a failed call; the next one works.
                QVERIFY(odbc ? !call() && call() : call());
            }
            QCOMPARE(ConnectionPool::OpenCount(), opened + 3);
        } else {
            if (!odbc) { // behind ODBC the file is the driver's business
                DbFixture other;
                other.addNames({"Dan", "Ivan"});
                QVERIFY(QFile::remove(db.sqliteFile()) &&
                        QFile::copy(other.sqliteFile(), db.sqliteFile()));
                QCOMPARE(GetRecordset(connection, "Select * From Clerk")->RecordCount(), 2);
            }
            ConnectionPool::SetIdleSeconds(0);
            QVERIFY(ExcuteSQL(connection, "Update Clerk Set Clerk_NO='2'"));
            ConnectionPool::SetIdleSeconds(60);
            QCOMPARE(ConnectionPool::OpenCount(), opened + (odbc ? 2 : 3));
        }
        QCOMPARE(home.logEntryCount(), odbc && db.onPostgreSql() ? 2 : 0);
    }

    // The server ends the connection under a call (57P01): a read runs again on a fresh
    // connection, unnoticed; a write fails with the server's reason and is not repeated, since
    // it may have committed; the call after it starts afresh.
    void connectionLostUnderACall_data() { EngineRows({"postgresql"}); }
    void connectionLostUnderACall()
    {
        TestHome home;
        DB_FIXTURE(db);
        const QString connection = db.connection();
        const auto underKill = [&db, &connection](const std::function<bool()> &call) {
            const QString pid =
                GetRecordset(connection, "Select pg_backend_pid()")->value(0, 0).toString();
            std::thread killer([&db, pid] {
                QTest::qSleep(300);
                db.exec(QStringLiteral("Select pg_terminate_backend(%1)").arg(pid));
            });
            const bool ok = call();
            killer.join();
            return ok;
        };
        const QString late = "Select 'late' From pg_sleep(1)";
        QVERIFY(underKill([&] { return GetRecordset(connection, late) != nullptr; }));
        QCOMPARE(home.logEntryCount(), 0);
        QVERIFY(!underKill(
            [&] { return ExcuteSQL(connection, "Insert Into Clerk(Clerk_NO) " + late); }));
        QVERIFY2(LastDatabaseFailure().contains("terminating connection"),
                 qPrintable(LastDatabaseFailure()));
        QCOMPARE(db.count("Clerk"), 0);
        QVERIFY(ExcuteSQL(connection, "Insert Into Clerk(Clerk_NO) Values('next')"));
        QVERIFY(LastDatabaseFailure().isEmpty());
        QCOMPARE(home.logEntryCount(), 1);
    }

    // The SQL Server script, which only this reads: the others run in initDatabase.
    void sqlServerScriptAgreesOnView()
    {
        QFile file(":/schema/sqlserver.sql");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList statements = SplitScript(QString::fromUtf8(file.readAll()));
        // SQL Server wants CREATE VIEW alone in its batch, so every statement is one CREATE;
        // comments are left out for drivers that look for ";" in them.
        for (const QString &statement : statements)
            QVERIFY(statement.count("CREATE ", Qt::CaseInsensitive) == 1 &&
                    !statement.contains("--"));
        const QString view = statements.filter("CREATE VIEW Vw_Clerk").value(0);
        static const QRegularExpression select(QStringLiteral(R"(SELECT\s+(.*?)\s+FROM)"),
                                               QRegularExpression::DotMatchesEverythingOption);
        QCOMPARE(select.match(view).captured(1).remove(QRegularExpression("\\s")), viewColumns);
    }

    // Made once on an empty database; a complete schema is left alone, a partial one refused.
    void initDatabase_data() { BackendRows(); }
    void initDatabase()
    {
        TestHome home;
        DB_FIXTURE_WITH(db, false);
        QString message;
        QVERIFY2(InitDatabase(db.connection(), &message), qPrintable(message));
        QVERIFY(ExcuteSQL(db.connection(), "Insert Into Clerk(Clerk_UserName) Values('Anna')\r"
                                           "Insert Into Clerk(Clerk_UserName) Values('Dan')"));
        const auto rows = GetRecordset(db.connection(), "Select * From Vw_Clerk");
        QVERIFY(rows && rows->RecordCount() == 2);
        QCOMPARE(rows->ColumnNames().join(u',').toLower(), viewColumns.toLower());
        QVERIFY(InitDatabase(db.connection(), &message));
        QCOMPARE(db.count("Clerk"), 2);

        // An OnLine made for the original gains the columns presence writes.
        db.exec("Drop Table OnLine");
        db.exec("Create Table OnLine(UserIP varchar(50) NOT NULL)");
        QVERIFY(InitDatabase(db.connection(), &message));
        QVERIFY2(message.endsWith("UserName, LoginTime, LastSeen to OnLine."), qPrintable(message));
        db.exec("Select UserName, LoginTime, LastSeen From OnLine");

        db.exec("Drop View Vw_Clerk");
        db.exec("Drop Table Clerk");
        QVERIFY(!InitDatabase(db.connection(), &message));
        QVERIFY2(message.contains("lacks Clerk, Vw_Clerk"), qPrintable(message));
        QCOMPARE(db.count("Notice"), 0);
    }

    // Every --init-db on PostgreSQL brings the trigger that announces notice changes: to a new
    // database, to one made before it, over an earlier version's body; once there, a run
    // changes nothing. Inserts, changes and deletes are announced with their ids at commit,
    // nothing for a rollback.
    void noticesAnnounced_data() { EngineRows({"postgresql", "odbc-postgresql"}); }
    void noticesAnnounced()
    {
        TestHome home;
        DB_FIXTURE_WITH(db, false);
        QString message;
        QVERIFY2(InitDatabase(db.connection(), &message), qPrintable(message));
        QVERIFY2(message.contains(Announcing), qPrintable(message));
        QVERIFY(InitDatabase(db.connection(), &message));
        QVERIFY2(message.endsWith("nothing was changed."), qPrintable(message));
        for (const char *older :
             {"Drop Trigger notice_announce On Notice",
              "Create Or Replace Function ardenta_notice_announce() Returns trigger Language "
              "plpgsql As $$Begin Return Null; End$$"}) {
            db.exec(QLatin1String(older));
            QVERIFY2(InitDatabase(db.connection(), &message), qPrintable(message));
            QVERIFY2(message.endsWith(u"; added " + Announcing + u'.'), qPrintable(message));
        }
        QCOMPARE(db.scalar("Select Count(*) From pg_trigger Where tgname='notice_announce'"), 1);
        if (db.engine() != "postgresql")
            return; // listening is the host's, on PostgreSQL reached directly

        const Announcements heard(db.connection());
        db.addNotice("2024-05-01 10:00:00", "bob", "first");
        db.addNotice("2024-05-01 10:00:00", "bob", "second");
        const qint64 first = db.noticeId("first").toLongLong();
        const qint64 second = db.noticeId("second").toLongLong();
        db.exec("Update Notice Set Notice_Content='changed' Where Notice_Content='first'");
        db.exec("Delete From Notice Where Notice_Content='second'");
        WithConnection(db.connection(), [](QSqlDatabase &writer) {
            writer.transaction();
            QSqlQuery(writer).exec("Insert Into Notice(Notice_Content) Values('x')");
            writer.rollback();
        });
        db.addNotice("2024-05-01 10:00:00", "bob", "last");
        const qint64 last = db.noticeId("last").toLongLong();
        QTRY_COMPARE(heard.ids, (QList<qint64>{first, second, first, second, last}));
    }

    // On a secured database a notice writer's insert is announced, and securing again leaves
    // the trigger alone.
    void announcedOnSecuredDatabase_data() { EngineRows({"postgresql"}); }
    void announcedOnSecuredDatabase()
    {
        TestHome home;
        DB_FIXTURE_WITH(db, false);
        const QString writer = QStringLiteral("writer_%1").arg(QCoreApplication::applicationPid());
        db.exec(QStringLiteral("Create Role %1 Login").arg(writer));
        QString message;
        for (int run = 0; run < 2; ++run)
            QCOMPARE(Security::SecureDatabase(db.connection(), &message), 0);
        QVERIFY2(message.contains("nothing was changed"), qPrintable(message));
        QCOMPARE(Security::Grant(db.connection(), writer, "notice", &message), 0);

        const Announcements heard(db.connection());
        ConnectionSettings login = ParseConnectionString(db.connection());
        login.userName = writer;
        WithConnection(PostgreSqlConnectionString(login), [](QSqlDatabase &as) {
            QSqlQuery insert(as);
            ExecStatement(insert, "Insert Into Notice(Notice_Publisher,"
                                  "Notice_Content) Values(session_user,'mine')");
        });
        QTRY_COMPARE(heard.ids, (QList<qint64>{db.noticeId("mine").toLongLong()}));
    }

    void demoDatabase()
    {
        TestHome home;
        SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        const QString path = home.file("data/demo.sqlite");
        QString message;
        const bool made = CreateDemoDatabase(path, &message);
        SetClock({});
        QVERIFY2(made, qPrintable(message));
        const QString demo = "sqlite:" + path;

        // About forty staff on loopback, notices of the last two months from three publishers
        // (admin among them), eight users online on loopback.
        const QStringList staffIPs = column(demo, "Select * From Clerk", "Clerk_IP");
        QVERIFY(staffIPs.size() >= 35 && staffIPs.size() == staffIPs.filter(u"127.").size());
        const QString notices = "Select * From Notice Order By Notice_DateTime";
        const QStringList publishers = column(demo, notices, "Notice_Publisher");
        QCOMPARE(QSet(publishers.cbegin(), publishers.cend()),
                 (QSet<QString>{"admin", "李娜", "Tom O'Neil"}));
        const QStringList times = column(demo, notices, "Notice_DateTime");
        QVERIFY(times.size() >= 25 && times.first() >= "2024-01-14" &&
                times.last() <= "2024-03-15");
        QCOMPARE(column(demo, "Select * From OnLine", "UserIP").filter(u"127.0.0.").size(), 8);

        // A second run keeps the existing database as it is.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        QVERIFY(CreateDemoDatabase(path, &message));
        QCOMPARE(file.seek(0) ? file.readAll() : QByteArray(), before);
        // One made by an earlier version gets what this one adds.
        QVERIFY(ExcuteSQL(demo, "Drop Table OnLine\rCreate Table OnLine(UserIP Text)"));
        QVERIFY(CreateDemoDatabase(path, &message));
        QVERIFY2(message.contains("added the columns"), qPrintable(message));
        QCOMPARE(home.logEntryCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
