#include "db/ConnectionString.h"

#include "common/Convert.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QList>
#include <QPair>
#include <QUrl>
#include <utility>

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

// Unless the string names them: a server that vanished fails a call within seconds rather than
// when the kernel gives up (libpq tries each host of a list for connect_timeout; keepalives and
// tcp_user_timeout notice a silent server mid-call), and of a list the server that takes writes
// is chosen, since the directory is written.
constexpr std::pair<const char *, const char *> postgreSqlDefaults[] = {
    {"connect_timeout", "3"},
    {"keepalives", "1"},
    {"keepalives_idle", "2"},
    {"keepalives_interval", "1"},
    {"keepalives_count", "2"},
    {"tcp_user_timeout", "4000"},
    {"target_session_attrs", "read-write"},
};

// A PostgreSQL string as read, before its hosts and ports are checked against each other and
// the driver's settings are made.
struct PgDraft
{
    ConnectionSettings settings;
    QStringList hosts;
    QStringList ports; // one for every host, or one per host; empty: the default port
    QList<QPair<QString, QString>> options;
    QString error;

    void fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
    }
    bool names(const QString &key) const
    {
        return std::any_of(options.cbegin(), options.cend(),
                           [&key](const auto &option) { return option.first == key; });
    }
};

// libpq takes one port for all hosts or one per host, an empty one meaning the default; it
// refuses any other count only when it connects, so the string is refused here instead.
void checkPorts(PgDraft &draft)
{
    if (std::all_of(draft.ports.cbegin(), draft.ports.cend(),
                    [](const QString &port) { return port.isNull(); }))
        draft.ports.clear(); // an address whose hosts name no port
    int ignored = 0;
    for (const QString &port : std::as_const(draft.ports)) {
        if ((!port.isEmpty() || draft.ports.size() == 1) && !parsePort(port, &ignored))
            draft.fail(QStringLiteral("The connection string has a bad port: ") + port);
    }
    const qsizetype hosts = std::max<qsizetype>(draft.hosts.size(), 1);
    if (draft.ports.size() > 1 && draft.ports.size() != hosts)
        draft.fail(QStringLiteral("The connection string gives %1 ports for %2 host(s): give one "
                                  "port for all hosts, or one for each.")
                       .arg(draft.ports.size())
                       .arg(hosts));
}

// A list goes to the driver as libpq reads it: the hosts as the host name, the ports as an
// option, since a port set on the connection would apply to every host.
ConnectionSettings finishPostgreSql(PgDraft draft)
{
    checkPorts(draft);
    if (!draft.error.isEmpty())
        return invalid(draft.error);
    ConnectionSettings &settings = draft.settings;
    if (draft.hosts.size() > 1 || draft.ports.size() > 1) {
        settings.hostName = draft.hosts.join(QLatin1Char(','));
        if (!draft.ports.isEmpty()) {
            settings.ports = draft.ports.join(QLatin1Char(','));
            addOption(settings, QStringLiteral("port"), settings.ports);
        }
    } else {
        settings.hostName = draft.hosts.value(0);
        if (!draft.ports.isEmpty())
            parsePort(draft.ports.constFirst(), &settings.port);
    }
    for (const auto &[key, value] : std::as_const(draft.options))
        addOption(settings, key, value);
    for (const auto &[key, value] : postgreSqlDefaults) {
        if (!draft.names(QLatin1String(key)))
            addOption(settings, QLatin1String(key), QLatin1String(value));
    }
    settings.backend = DbBackend::PostgreSQL;
    settings.driver = QStringLiteral("QPSQL");
    return settings;
}

QString percentDecoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList listed(const QString &value)
{
    return value.split(QLatin1Char(','));
}

// The "?key=value&..." part of a PostgreSQL address; a host or port given here replaces the
// address's own.
void readUriQuery(QStringView uri, qsizetype from, PgDraft &draft, QList<Span> *secrets)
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
            draft.hosts = listed(value);
        else if (key == QLatin1String("port"))
            draft.ports = listed(value);
        else if (key == QLatin1String("user"))
            draft.settings.userName = value;
        else if (key == QLatin1String("password")) {
            draft.settings.password = value;
            if (eq >= 0 && eq + 1 < item.size())
                secrets->append({from + eq + 1, to});
        } else if (key == QLatin1String("dbname"))
            draft.settings.databaseName = value;
        else if (!item.isEmpty())
            draft.options.append({key, value}); // libpq itself rejects what it does not know
        from = to + 1;
    }
}

// "h1:5432,[::1]:5433,h3": each host, and its port where one is given (a null string where not).
void readUriHosts(QStringView authority, PgDraft &draft)
{
    for (const QStringView entry : authority.split(QLatin1Char(','))) {
        QStringView host = entry;
        QString port;
        if (entry.startsWith(QLatin1Char('['))) { // [IPv6]:port
            const qsizetype close = entry.indexOf(QLatin1Char(']'));
            if (close < 0) {
                draft.fail(QStringLiteral("The PostgreSQL address has an unclosed \"[\"."));
                return;
            }
            host = entry.mid(1, close - 1);
            const QStringView after = entry.mid(close + 1);
            if (after.startsWith(QLatin1Char(':')))
                port = after.mid(1).toString();
            else if (!after.isEmpty())
                draft.fail(QStringLiteral("The PostgreSQL address has a bad host: ") +
                           entry.toString());
        } else if (const qsizetype colon = entry.lastIndexOf(QLatin1Char(':')); colon >= 0) {
            host = entry.left(colon);
            port = entry.mid(colon + 1).toString();
        }
        draft.hosts << percentDecoded(host);
        draft.ports << port;
    }
}

// "postgresql://user:password@h1:p1,h2:p2/db?key=value&...". The user part ends at the last "@";
// query keys are percent-decoded. Where each password sits goes to `secrets`, even when the
// address turns out to be bad, so that masking reads the string exactly as this does.
ConnectionSettings parsePostgreSqlUri(QStringView uri, QList<Span> *secrets)
{
    PgDraft draft;
    ConnectionSettings &settings = draft.settings;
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
    readUriHosts(authority, draft);
    if (q >= 0)
        readUriQuery(uri, q + 1, draft, secrets);
    return finishPostgreSql(std::move(draft));
}

bool isOneOf(const QString &key, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&key](const char *name) { return key == QLatin1String(name); });
}

// Settings libpq knows by these names, also written with blanks for underscores as the
// key-value form's other settings are.
QString libpqOption(const QString &key)
{
    static const char *const passed[] = {
        "connect_timeout",     "sslmode",          "service",
        "application_name",    "keepalives",       "keepalives_idle",
        "keepalives_interval", "keepalives_count", "tcp_user_timeout",
        "target_session_attrs"};
    QString name = key;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (isOneOf(name, {"timeout", "connect timeout"}))
        return QStringLiteral("connect_timeout");
    if (name == QLatin1String("ssl_mode"))
        return QStringLiteral("sslmode");
    if (name == QLatin1String("target_session_attributes")) // as Npgsql names it
        return QStringLiteral("target_session_attrs");
    for (const char *option : passed) {
        if (name == QLatin1String(option))
            return name;
    }
    return QString();
}

ConnectionSettings parsePostgreSqlKeys(const KeyValues &pairs)
{
    PgDraft draft;
    ConnectionSettings &settings = draft.settings;
    for (const KeyValue &item : pairs) {
        const QString &key = item.key;
        const QString &value = item.value;
        if (key == QLatin1String("provider"))
            continue;
        if (isOneOf(key, {"host", "server"}))
            draft.hosts = listed(value);
        else if (key == QLatin1String("port"))
            draft.ports = listed(value);
        else if (isOneOf(key, {"database", "initial catalog", "dbname"}))
            settings.databaseName = value;
        else if (isOneOf(key, {"user id", "userid", "user", "username", "user name", "uid"}))
            settings.userName = value;
        else if (isPasswordKey(key))
            settings.password = value;
        else if (const QString option = libpqOption(key); !option.isEmpty())
            draft.options.append({option, value});
        else
            return invalid(QStringLiteral("The PostgreSQL connection string has an unknown "
                                          "setting \"%1\".")
                               .arg(key));
    }
    return finishPostgreSql(std::move(draft));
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

namespace {

// Where the passwords sit in the string, read as parsing and the ODBC driver read it.
QList<Span> passwordSpans(QStringView text)
{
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
    return secrets;
}

} // namespace

QString MaskPasswords(const QString &connection)
{
    qsizetype leading = 0;
    const QStringView text = trimmedView(connection, &leading);
    const QList<Span> secrets = passwordSpans(text);
    QString masked = connection;
    // Spans come in reading order and never overlap; replace from the back so earlier ones keep
    // their place.
    for (auto span = secrets.crbegin(); span != secrets.crend(); ++span)
        masked.replace(leading + span->from, span->to - span->from, QStringLiteral("***"));
    return masked;
}

QString MaskPasswordsIn(const QString &message, const QString &connection)
{
    qsizetype leading = 0;
    const QStringView text = trimmedView(connection, &leading);
    // Each password as written, and as a driver reads it: decoded, or without quotes or braces.
    QStringList secrets{ParseConnectionString(connection).password};
    for (const Span &span : passwordSpans(text)) {
        const QStringView written = text.mid(span.from, span.to - span.from);
        secrets << written.toString() << percentDecoded(written);
    }
    for (const KeyValue &item : readItems(text)) {
        if (isPasswordKey(item.key))
            secrets << item.value;
    }
    // The longest first, so that no piece of one is left beside the mask of a shorter one.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString masked = message;
    for (const QString &secret : std::as_const(secrets)) {
        if (!secret.isEmpty())
            masked.replace(secret, QStringLiteral("***"));
    }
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
