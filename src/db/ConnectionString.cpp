#include "db/ConnectionString.h"

#include <QList>
#include <QPair>
#include <QUrl>

namespace {

// One "key=value" item as a reader found it; [valueFrom, valueTo) is where the value's text
// (quotes or braces included) sits in the string that was read.
struct KeyValue
{
    QString key; // trimmed, lower case
    QString value;
    qsizetype valueFrom = 0;
    qsizetype valueTo = 0;
};
using KeyValues = QList<KeyValue>;

struct Span
{
    qsizetype from;
    qsizetype to;
};

qsizetype skipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return i;
}

qsizetype endOfItem(QStringView text, qsizetype i)
{
    const qsizetype end = text.indexOf(QLatin1Char(';'), i);
    return end < 0 ? text.size() : end;
}

// Reads a value that starts with `open` up to its `close`; a doubled `close` inside stands for
// one. Returns the index just past the closing character (or the end when it is missing).
qsizetype readEnclosed(QStringView text, qsizetype i, QChar close, QString *value)
{
    ++i;
    while (i < text.size()) {
        if (text.at(i) == close) {
            if (i + 1 < text.size() && text.at(i + 1) == close) {
                *value += close;
                i += 2;
                continue;
            }
            return i + 1;
        }
        *value += text.at(i++);
    }
    return i;
}

// "Key=Value;Key=Value", the one reading of both the OLE DB and the ODBC forms, so that a string
// never means one thing to the form check and another to masking: keys ignore case and
// surrounding blanks; a value may be wrapped in double or single quotes (OLE DB) or in braces
// (ODBC), a doubled closer inside standing for one, and may then hold ";"; anything after it up to
// the next ";" is ignored. A piece without "=" is kept as a key with no value so callers can
// complain.
KeyValues readItems(QStringView text)
{
    static constexpr char16_t openers[] = u"\"'{";
    static constexpr char16_t closers[] = u"\"'}";
    KeyValues result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype end = endOfItem(text, i);
        if (eq < 0 || eq > end) {
            const QString piece = text.mid(i, end - i).trimmed().toString();
            if (!piece.isEmpty())
                result.append({piece.toLower(), QString(), end, end});
            i = end + 1;
            continue;
        }
        KeyValue item;
        item.key = text.mid(i, eq - i).trimmed().toString().toLower();
        i = skipBlanks(text, eq + 1);
        item.valueFrom = i;
        if (const qsizetype kind = i < n ? QStringView(openers).indexOf(text.at(i)) : -1; kind >= 0)
            i = readEnclosed(text, i, QChar(closers[kind]), &item.value);
        else
            item.value = text.mid(i, end - i).trimmed().toString();
        item.valueTo = endOfItem(text, i);
        i = item.valueTo + 1;
        result.append(item);
    }
    return result;
}

bool isPasswordKey(const QString &key)
{
    return key == QLatin1String("password") || key == QLatin1String("pwd");
}

void addPasswordSpans(const KeyValues &items, QList<Span> *secrets)
{
    for (const KeyValue &item : items)
        if (isPasswordKey(item.key) && item.valueTo > item.valueFrom)
            secrets->append({item.valueFrom, item.valueTo});
}

QString valueOf(const KeyValues &pairs, std::initializer_list<const char *> keys,
                bool *found = nullptr)
{
    for (const auto &pair : pairs) {
        for (const char *key : keys) {
            if (pair.key == QLatin1String(key)) {
                if (found)
                    *found = true;
                return pair.value;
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

bool parsePort(QStringView text, int *port)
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

QString percentDecoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// The "?key=value&..." part of a PostgreSQL address.
template <typename Fail>
void readUriQuery(QStringView uri, qsizetype from, ConnectionSettings &settings,
                  QList<Span> *secrets, const Fail &fail)
{
    while (from <= uri.size()) {
        qsizetype to = uri.indexOf(QLatin1Char('&'), from);
        if (to < 0)
            to = uri.size();
        const QStringView item = uri.mid(from, to - from);
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = percentDecoded(eq < 0 ? item : item.left(eq)).toLower();
        const QString value = eq < 0 ? QString() : percentDecoded(item.mid(eq + 1));
        if (key == QLatin1String("host"))
            settings.hostName = value;
        else if (key == QLatin1String("port")) {
            if (!parsePort(value, &settings.port))
                fail(QStringLiteral("The PostgreSQL address has a bad port: ") + value);
        } else if (key == QLatin1String("user"))
            settings.userName = value;
        else if (key == QLatin1String("password")) {
            settings.password = value;
            if (eq >= 0 && eq + 1 < item.size())
                secrets->append({from + eq + 1, to});
        } else if (key == QLatin1String("dbname"))
            settings.databaseName = value;
        else if (!item.isEmpty())
            addOption(settings, key, value); // libpq itself rejects what it does not know
        from = to + 1;
    }
}

// "postgresql://user:password@host:port/db?key=value&...". The user part ends at the last "@";
// query keys are percent-decoded. Where each password sits goes to `secrets`, even when the
// address turns out to be bad, so that masking reads the string exactly as this does.
ConnectionSettings parsePostgreSqlUri(QStringView uri, QList<Span> *secrets)
{
    ConnectionSettings settings;
    QString error;
    const auto fail = [&error](const QString &why) {
        if (error.isEmpty())
            error = why;
    };
    const qsizetype begin = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype restEnd = uri.size();
    const qsizetype q = uri.indexOf(QLatin1Char('?'), begin);
    if (q >= 0)
        restEnd = q;
    qsizetype authorityEnd = restEnd;
    if (const qsizetype slash = uri.indexOf(QLatin1Char('/'), begin);
        slash >= 0 && slash < restEnd) {
        authorityEnd = slash;
        settings.databaseName = percentDecoded(uri.mid(slash + 1, restEnd - slash - 1));
    }
    QStringView authority = uri.mid(begin, authorityEnd - begin);
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QStringView userInfo = authority.left(at);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        settings.userName = percentDecoded(colon < 0 ? userInfo : userInfo.left(colon));
        if (colon >= 0) {
            settings.password = percentDecoded(userInfo.mid(colon + 1));
            if (colon + 1 < at)
                secrets->append({begin + colon + 1, begin + at});
        }
        authority = authority.mid(at + 1);
    }
    QStringView host = authority;
    if (authority.startsWith(QLatin1Char('['))) { // [IPv6]:port
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0) {
            fail(QStringLiteral("The PostgreSQL address has an unclosed \"[\"."));
        } else {
            host = authority.mid(1, close - 1);
            const QStringView after = authority.mid(close + 1);
            if (after.startsWith(QLatin1Char(':')) && !parsePort(after.mid(1), &settings.port))
                fail(QStringLiteral("The PostgreSQL address has a bad port: ") + after.toString());
        }
    } else if (const qsizetype colon = authority.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = authority.left(colon);
        if (!parsePort(authority.mid(colon + 1), &settings.port))
            fail(QStringLiteral("The PostgreSQL address has a bad port: ") +
                 authority.mid(colon + 1).toString());
    }
    settings.hostName = percentDecoded(host);

    if (q >= 0)
        readUriQuery(uri, q + 1, settings, secrets, fail);
    if (!error.isEmpty())
        return invalid(error);
    finishPostgreSql(settings);
    return settings;
}

ConnectionSettings parsePostgreSqlKeys(const KeyValues &pairs)
{
    ConnectionSettings settings;
    for (const KeyValue &item : pairs) {
        const QString &key = item.key;
        const QString &value = item.value;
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
        else if (key == QLatin1String("service")) // a service of ~/.pg_service.conf
            addOption(settings, QStringLiteral("service"), value);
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

enum class Form { Empty, SQLitePath, PostgreSqlUri, Odbc, OleDb };

// Which reader a string goes to: parsing and masking both decide here.
Form formOf(QStringView text)
{
    if (text.isEmpty())
        return Form::Empty;
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return Form::SQLitePath;
    if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return Form::PostgreSqlUri;
    for (const KeyValue &item : readItems(text))
        if (item.key == QLatin1String("driver") || item.key == QLatin1String("dsn"))
            return Form::Odbc;
    return Form::OleDb;
}

QStringView trimmedView(const QString &text, qsizetype *leading)
{
    const QStringView view = QStringView(text).trimmed();
    *leading = view.isEmpty() ? 0 : view.data() - text.constData();
    return view;
}

ConnectionSettings parseSQLitePath(QStringView text)
{
    QStringView path = text.mid(7).trimmed();
    if (path.startsWith(QLatin1String("///"))) // sqlite:///abs/path
        path = path.mid(2);
    if (path.isEmpty())
        return invalid(QStringLiteral("The SQLite connection string names no file."));
    ConnectionSettings settings;
    settings.backend = DbBackend::SQLite;
    settings.driver = QStringLiteral("QSQLITE");
    settings.databaseName = path.toString();
    return settings;
}

// "Provider=...;Data Source=..." and the PostgreSQL key-value form.
ConnectionSettings parseKeyValueString(QStringView text)
{
    const KeyValues pairs = readItems(text);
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
            if (pair.key != QLatin1String("provider") && pair.key != QLatin1String("version") &&
                pair.key != QLatin1String("data source") && pair.key != QLatin1String("datasource"))
                return invalid(QStringLiteral("The SQLite connection string has an unknown "
                                              "setting \"%1\".")
                                   .arg(pair.key));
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

} // namespace

ConnectionSettings ParseConnectionString(const QString &connection)
{
    qsizetype leading = 0;
    const QStringView text = trimmedView(connection, &leading);
    QList<Span> secrets;
    switch (formOf(text)) {
    case Form::Empty:
        return invalid(QStringLiteral("No connection string is set."));
    case Form::SQLitePath:
        return parseSQLitePath(text);
    case Form::PostgreSqlUri:
        return parsePostgreSqlUri(text, &secrets);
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

QString MaskPasswords(const QString &connection)
{
    qsizetype leading = 0;
    const QStringView text = trimmedView(connection, &leading);
    QList<Span> secrets;
    switch (formOf(text)) {
    case Form::PostgreSqlUri:
        parsePostgreSqlUri(text, &secrets);
        break;
    case Form::Odbc:
    case Form::OleDb:
        addPasswordSpans(readItems(text), &secrets);
        break;
    case Form::Empty:
    case Form::SQLitePath:
        break;
    }
    QString masked = connection;
    // Spans come in reading order and never overlap; replace from the back so earlier ones keep
    // their place.
    for (auto span = secrets.crbegin(); span != secrets.crend(); ++span)
        masked.replace(leading + span->from, span->to - span->from, QStringLiteral("***"));
    return masked;
}

QList<QPair<QString, QString>> OdbcAttributes(const QString &connection)
{
    QList<QPair<QString, QString>> attributes;
    for (const KeyValue &item : readItems(connection))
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
