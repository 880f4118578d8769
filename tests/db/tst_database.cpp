// GetRecordset/ExcuteSQL on every backend, the connection strings and the dialect adapter that
// make the module's statements run there; the schema scripts, InitDatabase and the demo database.
// Values: FormatStr and Nulltostr, which make the literals every statement is built from and the
// display texts; and the columns a record set and a grid keep their cells in: whatever a column
// holds, by kind or as texts in any of its stores, and however it changes (values appended, cells
// written or set null, widened to variants or texts, narrowed to row numbers), it reads back what
// went in.

#include "common/ArdentaError.h"
#include "common/Clock.h"
#include "common/Convert.h"
#include "db/ClerkFields.h"
#include "db/ConnectionPool.h"
#include "db/ConnectionString.h"
#include "db/Database.h"
#include "db/FieldColumn.h"
#include "db/FieldTexts.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/Security.h"
#include "db/SqlDialect.h"
#include "db/ValueFormat.h"
#include "DbFixture.h"
#include "office/DemoData.h"
#include "TestHome.h"

#include <ctime>
#include <QFile>
#include <QLocale>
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

using Store = FieldTexts::Store;
const QVariant Null;

// A value reads back as the QVariant it came as, its text is DatabaseValueText of it.
QString Mismatch(const FieldColumn &column, const QVariantList &expected)
{
    if (column.size() != expected.size())
        return QStringLiteral("%1 rows, not %2").arg(column.size()).arg(expected.size());
    for (qsizetype row = 0; row < expected.size(); ++row) {
        const QVariant &want = expected[row];
        const QVariant got = column.value(row);
        const bool zone = want.typeId() != QMetaType::QDateTime ||
                          got.toDateTime().timeSpec() == want.toDateTime().timeSpec();
        if (got.typeId() != want.typeId() || got != want || !zone ||
            column.isNull(row) != want.isNull() || column.text(row) != DatabaseValueText(want))
            return QStringLiteral("row %1: %2 \"%3\", not %4 \"%5\"")
                .arg(row)
                .arg(QLatin1String(got.typeName()), column.text(row),
                     QLatin1String(want.typeName()), DatabaseValueText(want));
    }
    return {};
}

#define COMPARE_COLUMN(column, expected)                                                           \
    do {                                                                                           \
        const QString mismatch = Mismatch(column, expected);                                       \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                        \
    } while (false)

} // namespace

class tst_Database : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Away from UTC, where 02:30 on 2024-03-10 does not exist: typed, it is still a valid value.
    void initTestCase() { qputenv("TZ", "America/New_York"), tzset(); }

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

    void formatStr_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank_is_null") << "  " << true << "Null";
        QTest::newRow("unquoted") << " it's " << false << "it''s";
        QTest::newRow("number_exponent") << "-2.5E-3" << true << "'-2.5E-3'";
        QTest::newRow("eight_digits_stay_number") << "20240105" << true << "'20240105'";
        QTest::newRow("quote_doubled") << "O'Neil" << true << "'O''Neil'";
        QTest::newRow("only_quotes") << "'''" << true << "''''''''";
        QTest::newRow("date_short") << "2024-1-5" << true << "'2024-01-05 00:00:00'";
        QTest::newRow("date_slashes_time") << "2024/1/5 9:07" << true << "'2024-01-05 09:07:00'";
        QTest::newRow("time_alone_zero_date") << "13:45" << true << "'1899-12-30 13:45:00'";
        QTest::newRow("tab_is_not_a_blank") << "\tx " << true << "'\tx'";
        QTest::newRow("daylight_saving_gap") << "2024-3-10 2:30" << true << "'2024-03-10 02:30:00'";
    }

    // The same texts count as numbers and dates whatever the machine's locale.
    void formatStr()
    {
        QFETCH(QString, value);
        QFETCH(bool, quote);
        TestHome home;
        QTEST(FormatStr(value, quote), "expected");
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "," decimals, d.M.yyyy
        const QString german = FormatStr(value, quote);
        QLocale::setDefault(previous);
        QTEST(german, "expected");
        QCOMPARE(home.logEntryCount(), 0);
    }

    void nulltostr_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null_field") << QVariant() << "";
        QTest::newRow("typed_null") << QVariant(QMetaType::fromType<QString>()) << "";
        QTest::newRow("trimmed") << QVariant("  abc ") << "abc";
        QTest::newRow("number") << QVariant(7) << "7";
        QTest::newRow("timestamp")
            << QVariant(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7))) << "2024-01-05 09:03:07";
        QTest::newRow("date") << QVariant(QDate(2024, 12, 31)) << "2024-12-31";
        QTest::newRow("boolean") << QVariant(true) << "True";
        QTest::newRow("no_text_form") << QVariant(QVariantMap{{"a", 1}}) << "";
    }

    // A value with no text form gives "" and one log entry; the others log nothing.
    void nulltostr()
    {
        QFETCH(QVariant, value);
        TestHome home;
        QTEST(Nulltostr(value), "expected");
        const bool logged = value.typeId() == QMetaType::QVariantMap;
        QCOMPARE(home.logText().startsWith(u"函数/过程:Nulltostr,模块:modPublic\r\n"), logged);
        QCOMPARE(home.logEntryCount(), logged ? 1 : 0);
    }

    void kinds_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("holdsTexts"); // as a grid sees it: an empty cell is ""
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9));
        const QDateTime utc(QDate(2024, 3, 5), QTime(23, 59, 59), Qt::UTC);
        const QString moment = "2024-03-05 14:07:09";
        const QString chinese = "李娜";
        const auto row = [](const char *tag, const QVariantList &values, bool holdsTexts = false) {
            QTest::newRow(tag) << values << holdsTexts;
        };
        row("integers", {Null, 42, -7, Null});
        row("long_longs", {qlonglong(1) << 40, Null});
        row("unsigned", {7u, 4000000000u, Null});
        row("reals", {0.1 + 0.2, Null, -1e300});
        row("floats", {1.5f, Null});
        row("dates", {QDate(2024, 2, 29), Null, QDate(999, 12, 31)});
        row("moments_local", {local, Null, QDateTime(QDate(999, 1, 1), QTime(1, 2, 3))});
        row("moments_utc", {utc, utc.addDays(1)});
        row("moment_texts", {moment, Null, "2024-02-29 00:00:00"});
        row("texts", {QString(""), "O'Neil", chinese, Null, QString(40000, u'x')}, true);
        // Widened: to texts while nothing else is held, else to variants.
        row("nulls_then_text", {Null, Null, chinese}, true);
        row("moment_texts_then_text", {moment, "2024-13-01 00:00:00", Null}, true);
        row("text_then_moment_text", {"x", moment}, true);
        row("integer_then_text", {1, "one", Null});
        row("integer_then_long_long", {1, qlonglong(2)});
        row("real_then_float", {2.5, 1.5f});
        row("date_then_moment", {QDate(2024, 3, 5), local});
        row("moment_then_moment_text", {local, moment});
        row("moment_zones", {local, utc, local});
        row("moment_offset", {QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, 3600)});
        row("text_then_integer", {"a", 1, Null, chinese});
        row("variants_take_all", {true, 1, 2.5, "x", QDate(2024, 1, 1), Null, QByteArray("b")});
    }

    // Appended, then as a grid writes: an empty cell, a row removed, the last rows dropped (an
    // undone paste), a text written, a cell set null, row numbers, and a text over a row number.
    void kinds()
    {
        QFETCH(QVariantList, values);
        QFETCH(bool, holdsTexts);
        FieldColumn column;
        for (const QVariant &value : values)
            column.append(value);
        COMPARE_COLUMN(column, values);

        column.appendText(QString());
        values << (holdsTexts ? QVariant(QString("")) : Null);
        column.remove(0);
        values.removeFirst();
        COMPARE_COLUMN(column, values);
        column.append(Null);
        column.truncate(values.size());
        COMPARE_COLUMN(column, values);
        // A record read in between, as a board puts a new notice where its time belongs.
        const auto taken = std::find_if(values.cbegin(), values.cend(),
                                        [](const QVariant &value) { return !value.isNull(); });
        const QVariant inserted = taken == values.cend() ? Null : *taken;
        column.insert(1, inserted);
        values.insert(1, inserted);
        COMPARE_COLUMN(column, values);

        const qsizetype last = values.size() - 1;
        for (QVariant &value : values) // widened to texts
            value = value.isNull() ? Null : QVariant(DatabaseValueText(value));
        values[last] = "it's 李";
        column.setText(last, values[last].toString());
        column.setNull(0);
        values[0] = Null;
        COMPARE_COLUMN(column, values);

        column.numberRows();
        column.appendText(QString());
        column.setText(0, "1");
        QVariantList numbers;
        for (qsizetype row = 0; row <= values.size(); ++row)
            numbers << QString::number(row + 1);
        COMPARE_COLUMN(column, numbers);
        column.setText(1, "x");
        numbers[1] = "x";
        COMPARE_COLUMN(column, numbers);
    }

    void textStores_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<Store>("store");
        QTest::addColumn<QString>("written");  // into row 5
        QTest::addColumn<Store>("storeAfter"); // the text written, then row 0 removed
        const auto distinct = [](int count, int length = 0) {
            QStringList texts;
            for (int i = 0; i < count; ++i)
                texts << QStringLiteral("李 O'Neil %1").arg(i).leftJustified(length, u'.');
            return texts;
        };
        const QStringList repeated = distinct(100) + distinct(100) + distinct(100);
        const QString longText(int(FieldTexts::BlockChars) + 1, u'x');
        QTest::newRow("repeated") << repeated << Store::Dictionary << repeated[3]
                                  << Store::Dictionary;
        QTest::newRow("repeated_new_text")
            << repeated + QStringList{QString()} << Store::Dictionary << "new" << Store::Dictionary;
        QTest::newRow("dictionary_full")
            << repeated + distinct(FieldTexts::DictionaryLimit).mid(100) << Store::Dictionary
            << "new" << Store::Strings;
        QTest::newRow("dictionary_overflows")
            << repeated + distinct(5000) << Store::Packed << repeated[3] << Store::Strings;
        QTest::newRow("mostly_different")
            << distinct(40000) + QStringList{QString()} << Store::Packed << "" << Store::Strings;
        // Texts that do not fit the rest of a block start the next one.
        QTest::newRow("across_blocks")
            << distinct(300, 1000) + QStringList{QString(FieldTexts::BlockChars, u'b'), "e"}
            << Store::Packed << "new" << Store::Strings;
        QTest::newRow("long_text_in_dictionary")
            << QStringList{longText} + distinct(300) << Store::Strings << "new" << Store::Strings;
        QTest::newRow("long_text_after_packing") << distinct(300) + QStringList{longText, "e"}
                                                 << Store::Strings << "new" << Store::Strings;
    }
    void textStores()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, written);
        FieldTexts stored;
        for (const QString &text : texts)
            stored.append(text);
        QTEST(stored.store(), "store");
        // The last rows dropped (an undone paste), and one appended after them.
        stored.truncate(texts.size() - 2);
        texts.resize(texts.size() - 2);
        stored.append(texts.front());
        texts << texts.front();
        QTEST(stored.store(), "store");
        stored.append(texts[1]);
        stored.moveLastTo(1);
        texts.insert(1, texts[1]);
        for (qsizetype row = 0; row < texts.size(); ++row)
            QCOMPARE(stored.at(row), texts[row]);
        stored.set(5, written);
        texts[5] = written;
        stored.remove(0);
        texts.removeFirst();
        QTEST(stored.store(), "storeAfter");
        QCOMPARE(stored.size(), texts.size());
        for (qsizetype row = 0; row < texts.size(); ++row)
            QCOMPARE(stored.at(row), texts[row]);
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
