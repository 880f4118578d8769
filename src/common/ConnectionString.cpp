#include "ConnectionString.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QUrl>

namespace {

using KeyValues = QList<QPair<QString, QString>>;

// "Key=Value;Key=Value" with the OLE DB rules: keys ignore case and surrounding blanks, a value
// may be wrapped in double or single quotes (a doubled quote inside stands for one).
KeyValues parseKeyValues(const QString &text)
{
    KeyValues result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without "=": keep it as a key with no value so callers can complain.
            const qsizetype end = semi < 0 ? n : semi;
            const QString piece = text.mid(i, end - i).trimmed();
            if (!piece.isEmpty())
                result.append({piece.toLower(), QString()});
            i = end + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && text.at(i) == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar quote = text.at(i++);
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            const qsizetype end = text.indexOf(QLatin1Char(';'), i);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end + 1;
        }
        result.append({key, value});
    }
    return result;
}

QString valueOf(const KeyValues &pairs, std::initializer_list<const char *> keys,
                bool *found = nullptr)
{
    for (const auto &pair : pairs) {
        for (const char *key : keys) {
            if (pair.first == QLatin1String(key)) {
                if (found)
                    *found = true;
                return pair.second;
            }
        }
    }
    if (found)
        *found = false;
    return QString();
}

// A value in libpq's conninfo syntax.
QString libpqQuoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

ConnectionSettings invalid(const QString &why)
{
    ConnectionSettings settings;
    settings.error = why;
    return settings;
}

bool parsePort(const QString &text, int *port)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0 || value > 65535)
        return false;
    *port = value;
    return true;
}

void addOption(ConnectionSettings &settings, const QString &key, const QString &value)
{
    if (!settings.connectOptions.isEmpty())
        settings.connectOptions += QLatin1Char(';');
    settings.connectOptions += key + QLatin1Char('=') + libpqQuoted(value);
}

// The server may be unreachable; fail within a reasonable time rather than hang the window.
void finishPostgreSql(ConnectionSettings &settings)
{
    if (!settings.connectOptions.contains(QLatin1String("connect_timeout=")))
        addOption(settings, QStringLiteral("connect_timeout"), QStringLiteral("15"));
    settings.backend = DbBackend::PostgreSQL;
    settings.driver = QStringLiteral("QPSQL");
}

ConnectionSettings parsePostgreSqlUri(const QString &uri)
{
    ConnectionSettings settings;
    QString rest = uri.mid(uri.indexOf(QLatin1String("://")) + 3);
    QString query;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest.truncate(q);
    }
    QString authority = rest;
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        authority = rest.left(slash);
        settings.databaseName = QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8());
    }
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        settings.userName = QUrl::fromPercentEncoding(userInfo.left(colon).toUtf8());
        if (colon >= 0)
            settings.password = QUrl::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8());
    }
    QString host = authority;
    if (authority.startsWith(QLatin1Char('['))) { // [IPv6]:port
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0)
            return invalid(QStringLiteral("The PostgreSQL address has an unclosed \"[\"."));
        host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (after.startsWith(QLatin1Char(':')) && !parsePort(after.mid(1), &settings.port))
            return invalid(QStringLiteral("The PostgreSQL address has a bad port: ") + after);
    } else if (const qsizetype colon = authority.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = authority.left(colon);
        if (!parsePort(authority.mid(colon + 1), &settings.port))
            return invalid(QStringLiteral("The PostgreSQL address has a bad port: ") +
                           authority.mid(colon + 1));
    }
    settings.hostName = QUrl::fromPercentEncoding(host.toUtf8());

    for (const QString &item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(item.left(eq).toUtf8()).toLower();
        const QString value =
            eq < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
        if (key == QLatin1String("host"))
            settings.hostName = value;
        else if (key == QLatin1String("port")) {
            if (!parsePort(value, &settings.port))
                return invalid(QStringLiteral("The PostgreSQL address has a bad port: ") + value);
        } else if (key == QLatin1String("user"))
            settings.userName = value;
        else if (key == QLatin1String("password"))
            settings.password = value;
        else if (key == QLatin1String("dbname"))
            settings.databaseName = value;
        else
            addOption(settings, key, value); // libpq itself rejects what it does not know
    }
    finishPostgreSql(settings);
    return settings;
}

ConnectionSettings parsePostgreSqlKeys(const KeyValues &pairs)
{
    ConnectionSettings settings;
    for (const auto &[key, value] : pairs) {
        if (key == QLatin1String("provider"))
            continue;
        if (key == QLatin1String("host") || key == QLatin1String("server"))
            settings.hostName = value;
        else if (key == QLatin1String("port")) {
            if (!parsePort(value, &settings.port))
                return invalid(QStringLiteral("The connection string has a bad Port: ") + value);
        } else if (key == QLatin1String("database") || key == QLatin1String("initial catalog") ||
                   key == QLatin1String("dbname"))
            settings.databaseName = value;
        else if (key == QLatin1String("user id") || key == QLatin1String("userid") ||
                 key == QLatin1String("user") || key == QLatin1String("username") ||
                 key == QLatin1String("user name") || key == QLatin1String("uid"))
            settings.userName = value;
        else if (key == QLatin1String("password") || key == QLatin1String("pwd"))
            settings.password = value;
        else if (key == QLatin1String("timeout") || key == QLatin1String("connect timeout") ||
                 key == QLatin1String("connect_timeout"))
            addOption(settings, QStringLiteral("connect_timeout"), value);
        else if (key == QLatin1String("ssl mode") || key == QLatin1String("sslmode"))
            addOption(settings, QStringLiteral("sslmode"), value);
        else if (key == QLatin1String("application name") ||
                 key == QLatin1String("application_name"))
            addOption(settings, QStringLiteral("application_name"), value);
        else
            return invalid(QStringLiteral("The PostgreSQL connection string has an unknown "
                                          "setting \"%1\".")
                               .arg(key));
    }
    finishPostgreSql(settings);
    return settings;
}

bool isOdbc(const QString &text)
{
    static const QRegularExpression odbc(QStringLiteral(R"((^|;)\s*(driver|dsn)\s*=)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return odbc.match(text).hasMatch();
}

} // namespace

ConnectionSettings ParseConnectionString(const QString &connection)
{
    const QString text = connection.trimmed();
    if (text.isEmpty())
        return invalid(QStringLiteral("No connection string is set."));

    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        QString path = text.mid(7).trimmed();
        if (path.startsWith(QLatin1String("///"))) // sqlite:///abs/path
            path = path.mid(2);
        if (path.isEmpty())
            return invalid(QStringLiteral("The SQLite connection string names no file."));
        ConnectionSettings settings;
        settings.backend = DbBackend::SQLite;
        settings.driver = QStringLiteral("QSQLITE");
        settings.databaseName = path;
        return settings;
    }
    if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return parsePostgreSqlUri(text);

    if (isOdbc(text)) {
        ConnectionSettings settings;
        settings.backend = DbBackend::ODBC;
        settings.driver = QStringLiteral("QODBC");
        settings.databaseName = connection; // unchanged, the driver manager reads it
        return settings;
    }

    const KeyValues pairs = parseKeyValues(text);
    bool hasProvider = false;
    const QString provider = valueOf(pairs, {"provider"}, &hasProvider).toLower();
    bool hasSource = false;
    const QString source = valueOf(pairs, {"data source", "datasource"}, &hasSource);

    if (provider == QLatin1String("postgresql") || provider == QLatin1String("postgres") ||
        provider == QLatin1String("pgsql") || provider == QLatin1String("npgsql"))
        return parsePostgreSqlKeys(pairs);

    if (!hasProvider || provider == QLatin1String("sqlite") ||
        provider == QLatin1String("sqlite3")) {
        if (!hasSource)
            return invalid(QStringLiteral(
                "The connection string is not understood. Use \"Data Source=FILE\" or "
                "\"sqlite:FILE\" for SQLite, \"postgresql://user:password@host:port/db\" or "
                "\"Provider=PostgreSQL;Host=...;Database=...\" for PostgreSQL, or an ODBC string "
                "with \"Driver=\" or \"DSN=\"."));
        if (source.trimmed().isEmpty())
            return invalid(QStringLiteral("The SQLite connection string names no file."));
        for (const auto &pair : pairs) {
            // "Version=3" comes with many SQLite strings written for other tools.
            if (pair.first != QLatin1String("provider") && pair.first != QLatin1String("version") &&
                pair.first != QLatin1String("data source") &&
                pair.first != QLatin1String("datasource"))
                return invalid(QStringLiteral("The SQLite connection string has an unknown "
                                              "setting \"%1\".")
                                   .arg(pair.first));
        }
        ConnectionSettings settings;
        settings.backend = DbBackend::SQLite;
        settings.driver = QStringLiteral("QSQLITE");
        settings.databaseName = source;
        return settings;
    }

    return invalid(QStringLiteral("The provider \"%1\" is not available here. Use SQLite, "
                                  "PostgreSQL, or an ODBC string with \"Driver=\" or \"DSN=\".")
                       .arg(valueOf(pairs, {"provider"})));
}

QString MaskPasswords(const QString &connection)
{
    // Key-value forms: Password=..., Pwd=..., the value quoted, braced (ODBC) or plain.
    static const QRegularExpression keyValue(
        QStringLiteral(
            R"(((?:^|;)\s*(?:password|pwd)\s*=\s*)("(?:[^"]|"")*"|'(?:[^']|'')*'|\{(?:[^}]|\}\})*\}|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    // URI forms: the password of the user information, and a password= query item.
    static const QRegularExpression uriUser(
        QStringLiteral(R"(^(\s*[a-z][a-z0-9+.-]*://[^:/@?]*:)([^@/?]*)(@))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uriQuery(QStringLiteral(R"(([?&]password=)([^&]*))"),
                                             QRegularExpression::CaseInsensitiveOption);

    QString masked = connection;
    masked.replace(keyValue, QStringLiteral("\\1***"));
    if (masked.contains(QLatin1String("://"))) {
        masked.replace(uriUser, QStringLiteral("\\1***\\3"));
        masked.replace(uriQuery, QStringLiteral("\\1***"));
    }
    return masked;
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
    if (settings.port > 0)
        text += QStringLiteral(";Port=") + QString::number(settings.port);
    if (!settings.databaseName.isEmpty())
        text += QStringLiteral(";Database=") + quoted(settings.databaseName);
    if (!settings.userName.isEmpty())
        text += QStringLiteral(";User ID=") + quoted(settings.userName);
    if (!settings.password.isEmpty())
        text += QStringLiteral(";Password=") + quoted(settings.password);
    return text;
}
