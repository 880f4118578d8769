#include "db/ConnectionString.h"

#include "common/Convert.h"
#include "db/ConnectionText.h"
#include "db/PostgreSqlForms.h"

#include <QCryptographicHash>
#include <QList>
#include <QPair>

using namespace ConnectionText;

namespace {

ConnectionSettings parseSQLitePath(QStringView text)
{
    QStringView path = text.mid(7).trimmed();
    if (path.startsWith(QLatin1String("///"))) // sqlite:///abs/path
        path = path.mid(2);
    if (path.isEmpty())
        return Invalid(QStringLiteral("The SQLite connection string names no file."));
    ConnectionSettings settings;
    settings.backend = DbBackend::SQLite;
    settings.driver = QStringLiteral("QSQLITE");
    settings.databaseName = path.toString();
    return settings;
}

// "Provider=...;Data Source=..." and the PostgreSQL key-value form.
ConnectionSettings parseKeyValueString(QStringView text)
{
    const KeyValues pairs = ReadItems(text);
    bool hasProvider = false;
    const QString provider = ValueOf(pairs, {"provider"}, &hasProvider).toLower();
    bool hasSource = false;
    const QString source = ValueOf(pairs, {"data source", "datasource"}, &hasSource);

    if (provider == QLatin1String("postgresql") || provider == QLatin1String("postgres") ||
        provider == QLatin1String("pgsql") || provider == QLatin1String("npgsql"))
        return PostgreSqlForms::ParseKeys(pairs);

    if (!hasProvider || provider == QLatin1String("sqlite") ||
        provider == QLatin1String("sqlite3")) {
        if (!hasSource)
            return Invalid(QStringLiteral(
                "The connection string is not understood. Use \"Data Source=FILE\" or "
                "\"sqlite:FILE\" for SQLite, \"postgresql://user:password@host:port/db\" or "
                "\"Provider=PostgreSQL;Host=...;Database=...\" for PostgreSQL, or an ODBC string "
                "with \"Driver=\" or \"DSN=\"."));
        if (source.trimmed().isEmpty())
            return Invalid(QStringLiteral("The SQLite connection string names no file."));
        for (const auto &pair : pairs) {
            // "Version=3" comes with many SQLite strings written for other tools.
            if (pair.key != QLatin1String("provider") && pair.key != QLatin1String("version") &&
                pair.key != QLatin1String("data source") && pair.key != QLatin1String("datasource"))
                return Invalid(QStringLiteral("The SQLite connection string has an unknown "
                                              "setting \"%1\".")
                                   .arg(pair.key));
        }
        ConnectionSettings settings;
        settings.backend = DbBackend::SQLite;
        settings.driver = QStringLiteral("QSQLITE");
        settings.databaseName = source;
        return settings;
    }

    return Invalid(QStringLiteral("The provider \"%1\" is not available here. Use SQLite, "
                                  "PostgreSQL, or an ODBC string with \"Driver=\" or \"DSN=\".")
                       .arg(ValueOf(pairs, {"provider"})));
}

} // namespace

ConnectionSettings ParseConnectionString(const QString &connection)
{
    qsizetype leading = 0;
    const QStringView text = Trimmed(connection, &leading);
    QList<Span> secrets;
    switch (FormOf(text)) {
    case Form::Empty:
        return Invalid(QStringLiteral("No connection string is set."));
    case Form::SQLitePath:
        return parseSQLitePath(text);
    case Form::PostgreSqlUri:
        return PostgreSqlForms::ParseUri(text, &secrets);
    case Form::Odbc: {
        ConnectionSettings settings;
        settings.backend = DbBackend::ODBC;
        settings.driver = QStringLiteral("QODBC");
        settings.databaseName = connection; // unchanged, the driver manager reads it
        return settings;
    }
    case Form::OleDb:
        break;
    }
    return parseKeyValueString(text);
}

QList<QPair<QString, QString>> OdbcAttributes(const QString &connection)
{
    QList<QPair<QString, QString>> attributes;
    for (const KeyValue &item : ReadItems(connection))
        attributes.append({item.key, item.value});
    return attributes;
}

QString PostgreSqlConnectionString(const ConnectionSettings &settings)
{
    const auto quoted = [](const QString &value) -> QString {
        if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) &&
            !value.contains(QLatin1Char('\'')) && value.trimmed() == value)
            return value;
        QString text = value;
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    QString text = QStringLiteral("Provider=PostgreSQL");
    if (!settings.hostName.isEmpty())
        text += QStringLiteral(";Host=") + quoted(settings.hostName);
    if (!settings.ports.isEmpty())
        text += QStringLiteral(";Port=") + settings.ports;
    else if (settings.port > 0)
        text += QStringLiteral(";Port=") + QString::number(settings.port);
    if (!settings.databaseName.isEmpty())
        text += QStringLiteral(";Database=") + quoted(settings.databaseName);
    if (!settings.userName.isEmpty())
        text += QStringLiteral(";User ID=") + quoted(settings.userName);
    if (!settings.password.isEmpty())
        text += QStringLiteral(";Password=") + quoted(settings.password);
    return text;
}

QString UserStateKey(const QString &connection, const QString &operatorName)
{
    const QByteArray who = (MaskPasswords(connection) + u'\n' + TrimBlanks(operatorName)).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(32));
}
