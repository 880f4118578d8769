// GetRecordset/ExcuteSQL on real SQLite and PostgreSQL databases, the connection strings and the
// dialect adapter that make the module's statements run on both.

#include "ArdentaError.h"
#include "ConnectionString.h"
#include "Database.h"
#include "DbFixture.h"
#include "Recordset.h"
#include "Session.h"
#include "SqlDialect.h"
#include "TestHelpers.h"
#include "ValueFormat.h"

#include <QDateTime>
#include <QTest>

namespace {

const QString clerkColumns = QStringLiteral(
    "Clerk_NO,Clerk_Ext,Clerk_UserName,Clerk_Dept,Clerk_Address,Clerk_Phone,Clerk_Mobile,"
    "Clerk_Email,Clerk_IP,Clerk_QQ,Clerk_MSN,Clerk_SKP,Clerk_Computer,Clerk_Memo");

// The staff window's statements, built the way it builds them.
QString clerkInsert(const QStringList &values)
{
    QStringList literals;
    for (const QString &value : values)
        literals << FormatStr(value);
    return QStringLiteral("Insert Into Clerk(") + clerkColumns + QStringLiteral(") Values(") +
           literals.join(QLatin1Char(',')) + QStringLiteral(")\r");
}

QString clerkUpdate(const QStringList &values, const QString &id)
{
    const QStringList columns = clerkColumns.split(QLatin1Char(','));
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i)
        sets << columns.at(i) + QLatin1Char('=') + FormatStr(values.value(i));
    return QStringLiteral("Update Clerk Set ") + sets.join(QLatin1Char(',')) +
           QStringLiteral("  Where Clerk_ID=") + id + QLatin1Char('\r');
}

QString noticeInsert(int dialect, const QString &publisher, const QString &content,
                     const QDateTime &clientTime = QDateTime())
{
    const QString time = dialect == 0
                             ? QStringLiteral("Getdate(),")
                             : QLatin1Char('\'') + clientTime.toString(u"yyyy-MM-dd HH:mm:ss") +
                                   QStringLiteral("',");
    return QStringLiteral("Insert Into Notice(Notice_DateTime,Notice_Publisher,Notice_Content) "
                          "Values(") +
           time + FormatStr(publisher) + QLatin1Char(',') + FormatStr(content) + QLatin1Char(')');
}

QStringList person(const QString &name)
{
    QStringList values(14);
    values[0] = QStringLiteral("E01");
    values[2] = name;
    values[3] = QStringLiteral("研发部");
    return values;
}

} // namespace

class tst_Database : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionStrings_data();
    void connectionStrings();
    void passwordsMasked_data();
    void passwordsMasked();
    void dialectAdapter_data();
    void dialectAdapter();

    void blankInputTouchesNothing();
    void connectionFailureTravels_data();
    void connectionFailureTravels();

    void failuresLogOnce_data() { AddEngineColumn(), AddEngineRows(); }
    void failuresLogOnce();
    void staffStatementsBothDialects_data() { AddEngineColumn(), AddEngineRows(); }
    void staffStatementsBothDialects();
    void noticeStatementsBothDialects_data() { AddEngineColumn(), AddEngineRows(); }
    void noticeStatementsBothDialects();
    void injectionLeavesTablesUnharmed_data();
    void injectionLeavesTablesUnharmed();
};

void tst_Database::connectionStrings_data()
{
    // "backend|database|host|port|user|password", or "invalid" with an error description.
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("parsed");
    static const char *const rows[][3] = {
        {"data_source", "Data Source=/tmp/a b.db", "sqlite|/tmp/a b.db||-1||"},
        {"provider_sqlite_quoted", "Provider=SQLite; data source = \"/tmp/x;y.db\"",
         "sqlite|/tmp/x;y.db||-1||"},
        {"sqlite_with_version", "Data Source=a.db;Version=3", "sqlite|a.db||-1||"},
        {"sqlite_scheme", "sqlite:/var/lib/a.sqlite", "sqlite|/var/lib/a.sqlite||-1||"},
        {"pg_uri", "postgresql://ann:p%40ss@127.0.0.1:5433/staff",
         "pg|staff|127.0.0.1|5433|ann|p@ss"},
        {"pg_uri_socket", "postgres://ann@%2Ftmp%2Fpg/staff", "pg|staff|/tmp/pg|-1|ann|"},
        {"pg_uri_host_param", "postgresql:///staff?host=/run/pg&port=6000",
         "pg|staff|/run/pg|6000||"},
        {"pg_keys", "Provider=PostgreSQL;Host=/tmp/s;Port=5432;Database=d;User ID=u;Password='a;b'",
         "pg|d|/tmp/s|5432|u|a;b"},
        {"odbc_driver", "Driver={SQL Server};Server=127.0.0.1;Pwd=x",
         "odbc|Driver={SQL Server};Server=127.0.0.1;Pwd=x||-1||"},
        {"odbc_dsn", "DSN=staff", "odbc|DSN=staff||-1||"},
        {"jet_provider", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", "invalid"},
        {"bad_port", "Provider=PostgreSQL;Host=h;Port=x", "invalid"},
        {"plain_path", "/tmp/a.db", "invalid"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString(row[1]) << QString(row[2]);
}

void tst_Database::connectionStrings()
{
    QFETCH(QString, connection);
    const ConnectionSettings s = ParseConnectionString(connection);
    if (s.backend == DbBackend::Invalid) {
        QVERIFY(!s.error.isEmpty());
        QTEST(QStringLiteral("invalid"), "parsed");
        return;
    }
    const QString backend = s.backend == DbBackend::SQLite       ? QStringLiteral("sqlite")
                            : s.backend == DbBackend::PostgreSQL ? QStringLiteral("pg")
                                                                 : QStringLiteral("odbc");
    QTEST(QStringList({backend, s.databaseName, s.hostName, QString::number(s.port), s.userName,
                       s.password})
              .join(u'|'),
          "parsed");
}

void tst_Database::passwordsMasked_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("masked");
    static const char *const rows[][3] = {
        {"key", "Host=h;Password=secret;User ID=u", "Host=h;Password=***;User ID=u"},
        {"pwd_braced", "Driver={X};PWD={se;cret};UID=u", "Driver={X};PWD=***;UID=u"},
        {"quoted", "Password = \"a;b\";Host=h", "Password = ***;Host=h"},
        {"uri", "postgresql://ann:secret@127.0.0.1/db", "postgresql://ann:***@127.0.0.1/db"},
        {"uri_query", "postgresql:///db?user=a&password=secret",
         "postgresql:///db?user=a&password=***"},
        {"none", "sqlite:/tmp/password.db", "sqlite:/tmp/password.db"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString(row[1]) << QString(row[2]);
}

void tst_Database::passwordsMasked()
{
    QFETCH(QString, connection);
    QTEST(MaskPasswords(connection), "masked");
}

void tst_Database::dialectAdapter_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QStringList>("statements");
    const int sqlite = int(SqlEngine::SQLite), pg = int(SqlEngine::PostgreSQL);
    QTest::newRow("cr_batch") << "Delete From A\rDelete From B\r" << sqlite
                              << QStringList{"Delete From A", "Delete From B"};
    QTest::newRow("cr_and_semicolon_in_literal")
        << "Insert Into A Values('x\ry;z')\rInsert Into A Values('it''s')" << sqlite
        << QStringList{"Insert Into A Values('x\ry;z')", "Insert Into A Values('it''s')"};
    QTest::newRow("semicolon_splits")
        << "Delete From A; Delete From B" << pg << QStringList{"Delete From A", "Delete From B"};
    QTest::newRow("comment_only_dropped")
        << "Delete From A\r-- done; really\r" << sqlite << QStringList{"Delete From A"};
    QTest::newRow("getdate_sqlite")
        << "Values(GetDate ( ),'Getdate()')" << sqlite
        << QStringList{"Values(strftime('%Y-%m-%d %H:%M:%S','now','localtime'),'Getdate()')"};
    QTest::newRow("getdate_pg") << "Values(getdate())" << pg
                                << QStringList{"Values(date_trunc('second',LOCALTIMESTAMP))"};
    QTest::newRow("date_literals")
        << "T>=#2024-1-5 00:00:00# And T<=#2024/01/06 23:59:59# And U<#1/2/2024#" << sqlite
        << QStringList{"T>='2024-01-05 00:00:00' And T<='2024-01-06 23:59:59' And "
                       "U<'2024-01-02 00:00:00'"};
    QTest::newRow("hash_in_literal_kept")
        << "Values('#2024-1-5#')" << sqlite << QStringList{"Values('#2024-1-5#')"};
    QTest::newRow("like_ignores_case_on_pg")
        << "Where P Like '%a%' And Q Not Like 'Like'" << pg
        << QStringList{"Where P ILIKE '%a%' And Q Not ILIKE 'Like'"};
    QTest::newRow("odbc_unchanged")
        << "Delete From A\rInsert Into B Values(Getdate())" << int(SqlEngine::Passthrough)
        << QStringList{"Delete From A\rInsert Into B Values(Getdate())"};
}

void tst_Database::dialectAdapter()
{
    QFETCH(QString, sql);
    QFETCH(int, engine);
    QTEST(AdaptBatch(sql, SqlEngine(engine)), "statements");
}

void tst_Database::blankInputTouchesNothing()
{
    TestHome home;
    gstrConnection = QStringLiteral("sqlite:") + home.file(QStringLiteral("missing.db"));
    QVERIFY(ExcuteSQL(QString()));
    QVERIFY(ExcuteSQL(QStringLiteral("   "))); // would throw if it tried the missing file
    QVERIFY(!GetRecordset(QStringLiteral("  ")));
    gstrConnection = QStringLiteral("   ");
    QVERIFY(!ExcuteSQL(QStringLiteral("Delete From Clerk")));
    QVERIFY(!GetRecordset(QStringLiteral("Select 1")));
    QCOMPARE(home.logEntryCount(), 0);
}

void tst_Database::connectionFailureTravels_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing_sqlite_file") << "Data Source=/nonexistent/ardenta.db"
                                         << QString("\"/nonexistent/ardenta.db\" does not exist");
    QTest::newRow("no_postgresql_server")
        << "Provider=PostgreSQL;Host=/nonexistent;Port=5;Database=x;User ID=u"
        << "/nonexistent/.s.PGSQL.5";
    QTest::newRow("unknown_form") << "Server=127.0.0.1;Database=x" << QString("is not understood");
}

void tst_Database::connectionFailureTravels()
{
    QFETCH(QString, connection);
    TestHome home;
    gstrConnection = connection;
    QVERIFY_THROWS_EXCEPTION(ConnectionError, ExcuteSQL(QStringLiteral("Delete From Clerk")));
    QCOMPARE(home.logEntryCount(), 0);
    // The query side logs instead, with a description that says what is wrong.
    QVERIFY(!GetRecordset(QStringLiteral("Select 1")));
    QCOMPARE(home.logEntryCount(), 1);
    QFETCH(QString, description);
    QVERIFY2(home.logText().contains(description), qPrintable(home.logText()));
}

// A failing query logs the masked connection string and the statement; a failing insert in a
// batch leaves none of the batch and logs the whole batch, once.
void tst_Database::failuresLogOnce()
{
    TestHome home;
    DB_FIXTURE(db);
    if (db.engine() == QLatin1String("postgresql"))
        gstrConnection += QStringLiteral(";Password=s3cret"); // trust login ignores it
    const QString query = QStringLiteral(" Select * From Nowhere");
    QVERIFY(!GetRecordset(query));
    QCOMPARE(home.logEntryCount(), 1);
    QVERIFY(home.logText().contains(QStringLiteral("GetRecordset,模块:QLX_Ardenta")));
    QVERIFY(home.logText().contains(QStringLiteral("\r\n") + MaskPasswords(gstrConnection) +
                                    QLatin1Char(':') + query + QStringLiteral("\r\n")));
    QVERIFY(!home.logText().contains(QStringLiteral("s3cret")));

    const QString batch = clerkInsert(person(QStringLiteral("Anna"))) +
                          clerkInsert(person(QStringLiteral("Dan"))) +
                          QStringLiteral("Insert Into Clerk(NoSuchColumn) Values('x')\r");
    QVERIFY(!ExcuteSQL(batch));
    QCOMPARE(db.count(QStringLiteral("Clerk")), 0);
    QCOMPARE(home.logEntryCount(), 2);
    QVERIFY(home.logText().contains(QStringLiteral("ExcuteSQL,模块:modPublic")));
    QVERIFY(home.logText().contains(batch));
}

// Dialect 0 sends one batch, dialect 1 one statement per call; the rows read back through a
// record set held on the client.
void tst_Database::staffStatementsBothDialects()
{
    TestHome home;
    DB_FIXTURE(db);
    QVERIFY(ExcuteSQL(clerkInsert(person(QStringLiteral("Anna"))) +
                      clerkInsert(QStringList(14, QStringLiteral(" ")))));
    QVERIFY(ExcuteSQL(clerkInsert(person(QStringLiteral("O'Neil 欧尼尔")))));
    QCOMPARE(db.scalar(QStringLiteral("Select Count(*) From Clerk Where ") +
                       clerkColumns.split(QLatin1Char(',')).join(QStringLiteral(" Is Null And ")) +
                       QStringLiteral(" Is Null"))
                 .toInt(),
             1);

    const auto rows = GetRecordset(QStringLiteral("  Select '' as List,* From Vw_Clerk  "));
    QVERIFY(rows);
    QCOMPARE(rows->RecordCount(), 3);
    QCOMPARE(rows->ColumnNames().join(QLatin1Char(',')).toLower(),
             QStringLiteral("list,clerk_id,") + clerkColumns.toLower());
    QStringList names;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        names << rows->Fields(QStringLiteral("CLERK_USERNAME")).toString();
    QCOMPARE(names, (QStringList{"Anna", "", "O'Neil 欧尼尔"}));
    QVERIFY_THROWS_EXCEPTION(ArdentaError, rows->MoveNext());
    rows->MoveFirst();
    QVERIFY(!rows->Fields(QStringLiteral("List")).isNull()); // empty text is not null
    QVERIFY(rows->Fields(QStringLiteral("Clerk_Memo")).isNull());
    const QString anna = rows->Fields(QStringLiteral("Clerk_ID")).toString();
    rows->MoveNext();
    const QString blank = rows->Fields(QStringLiteral("Clerk_ID")).toString();

    QStringList changed = person(QStringLiteral("Anna Li"));
    changed[13] = QStringLiteral("a\rmemo; with -- marks");
    QVERIFY(ExcuteSQL(clerkUpdate(changed, anna) +
                      QStringLiteral("Delete From Clerk Where Clerk_ID=") + blank +
                      QLatin1Char('\r')));
    QCOMPARE(db.rows(QStringLiteral("Select Clerk_UserName,Clerk_Memo From Clerk Order By "
                                    "Clerk_ID")),
             (QList<QVariantList>{{QStringLiteral("Anna Li"), changed[13]},
                                  {QStringLiteral("O'Neil 欧尼尔"), QVariant()}}));
    QVERIFY(ExcuteSQL(QStringLiteral("Delete From Clerk")));
    QCOMPARE(db.count(QStringLiteral("Clerk")), 0);
    QCOMPARE(home.logEntryCount(), 0);
}

// Dialect 0 inserts with the server's time, dialect 1 with the client's; the search bounds of
// both dialects take whole days.
void tst_Database::noticeStatementsBothDialects()
{
    TestHome home;
    DB_FIXTURE(db);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(ExcuteSQL(noticeInsert(0, QStringLiteral("O'Brien"), QStringLiteral("server time"))));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QStringList times{"2024-01-04 23:59:59", "2024-01-05 00:00:00", "2024-01-06 23:59:59",
                            "2024-01-07 00:00:00"};
    for (const QString &time : times)
        QVERIFY(ExcuteSQL(noticeInsert(1, QStringLiteral("Admin"), time,
                                       QDateTime::fromString(time, u"yyyy-MM-dd HH:mm:ss"))));
    const auto newest = GetRecordset(
        QStringLiteral("Select Notice_ID,Notice_DateTime,Notice_Publisher From Notice Order By "
                       "Notice_DateTime Desc"));
    QVERIFY(newest);
    QCOMPARE(newest->Fields(QStringLiteral("Notice_Publisher")).toString(),
             QStringLiteral("O'Brien"));
    const QDateTime serverTime = QDateTime::fromString(
        Nulltostr(newest->Fields(QStringLiteral("Notice_DateTime"))), u"yyyy-MM-dd HH:mm:ss");
    QVERIFY2(serverTime >= before && serverTime <= after, qPrintable(serverTime.toString()));

    // Notice updates run in the injection test below.
    QVERIFY(ExcuteSQL(QStringLiteral("Delete From Notice Where Notice_ID=") +
                      newest->Fields(QStringLiteral("Notice_ID")).toString()));
    QCOMPARE(db.count(QStringLiteral("Notice")), 4);

    const QString base = QStringLiteral(
        "Select '' as list,Notice_ID,Notice_DateTime,Notice_Publisher From Notice  Where ");
    const QString quoted = QStringLiteral("Notice_Publisher Like '%adm%' And  Notice_DateTime>=") +
                           FormatStr(QStringLiteral("2024-1-5 00:00:00")) +
                           QStringLiteral(" And Notice_DateTime<=") +
                           FormatStr(QStringLiteral("2024-1-6 23:59:59"));
    const QString hashed = QStringLiteral(
        "Notice_DateTime>=#2024-01-05 00:00:00# And Notice_DateTime<=#2024-01-06 23:59:59#");
    for (const QString &where : {quoted, hashed}) {
        const auto found =
            GetRecordset(base + where + QStringLiteral(" Order By Notice_DateTime Desc"));
        QVERIFY2(found, qPrintable(home.logText()));
        QStringList got;
        for (; !found->Eof(); found->MoveNext())
            got << Nulltostr(found->Fields(QStringLiteral("Notice_DateTime")));
        QCOMPARE(got, (QStringList{times[2], times[1]}));
    }
}

void tst_Database::injectionLeavesTablesUnharmed_data()
{
    AddEngineColumn();
    QTest::addColumn<QString>("text");
    for (const QString &engine : TestEngines()) {
        AddEngineRow(QStringLiteral("close_and_delete"), engine) << "x'); Delete From Clerk; --";
        AddEngineRow(QStringLiteral("or_true"), engine) << "' Or '1'='1";
        AddEngineRow(QStringLiteral("cr_batch"), engine) << "'\rDelete From Notice\r'";
        AddEngineRow(QStringLiteral("hash_and_drop"), engine)
            << "#2024-1-1#'); Drop Table OnLine; --";
    }
}

// The text goes through FormatStr into every statement shape and stays a mere value.
void tst_Database::injectionLeavesTablesUnharmed()
{
    QFETCH(QString, text);
    TestHome home;
    DB_FIXTURE(db);
    db.exec(QStringLiteral("Insert Into OnLine(UserIP) Values('127.0.0.2')"));
    QStringList values = person(text);
    values[13] = text;
    QVERIFY(ExcuteSQL(clerkInsert(person(QStringLiteral("keep"))) + clerkInsert(values)));
    const QString id = db.scalar(QStringLiteral("Select Max(Clerk_ID) From Clerk")).toString();
    QVERIFY(ExcuteSQL(clerkUpdate(values, id)));
    QVERIFY(ExcuteSQL(noticeInsert(0, text, text)));
    QVERIFY(
        ExcuteSQL(noticeInsert(1, text, QStringLiteral("y"), QDateTime(QDate(2024, 1, 1), {}))));
    const QString noticeId =
        db.scalar(QStringLiteral("Select Max(Notice_ID) From Notice")).toString();
    QVERIFY(ExcuteSQL(QStringLiteral("Update Notice Set Notice_Content=") + FormatStr(text) +
                      QStringLiteral(" Where Notice_ID=") + noticeId));
    const auto online =
        GetRecordset(QStringLiteral("Select * From OnLine Where UserIP<>") + FormatStr(text));
    QVERIFY(online);
    QCOMPARE(online->RecordCount(), 1); // the text is only a value: every row differs from it
    const auto search = GetRecordset(
        QStringLiteral("Select '' as list,Notice_ID From Notice  Where Notice_DateTime>=") +
        FormatStr(text) + QStringLiteral(" And Notice_DateTime<=") + FormatStr(text));
    // PostgreSQL refuses to compare a time with such a text (logged); nothing may match.
    QVERIFY(!search || search->RecordCount() == 0);

    QCOMPARE(db.count(QStringLiteral("OnLine")), 1);
    QCOMPARE(
        db.rows(QStringLiteral("Select Clerk_UserName,Clerk_Memo From Clerk Order By Clerk_ID")),
        (QList<QVariantList>{{QStringLiteral("keep"), QVariant()}, {text, text}}));
    QCOMPARE(db.rows(QStringLiteral("Select Notice_Publisher,Notice_Content From Notice")),
             (QList<QVariantList>{{text, text}, {text, text}}));
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
