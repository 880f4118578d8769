#pragma once
// Connection strings as hosts pass them, turned into a QtSql driver and its settings.
//
// SQLite:      "Data Source=PATH" (optionally with "Provider=SQLite;") or "sqlite:PATH"
// PostgreSQL:  "postgresql://user:password@host:port/db?option=value" (host may be a percent-
//              encoded socket folder, or given as ?host=/folder), or
//              "Provider=PostgreSQL;Host=...;Port=...;Database=...;User ID=...;Password=..."
//              A host starting with "/" is the folder of the server's Unix socket. Either form
//              may list hosts ("h1:5432,h2:5433", "Host=h1,h2;Port=5432,5433"), which libpq
//              tries in turn; the server chosen is the one that takes writes unless the string
//              sets target_session_attrs. Timeouts and keepalives have defaults of ours that
//              the string may override.
// ODBC:        anything holding "Driver=" or "DSN=", handed to the driver unchanged.

#include "db/PasswordMask.h" // what every user of a connection string needs for the log

#include <ArdentaExport.h>

#include <QList>
#include <QPair>
#include <QString>

enum class DbBackend { Invalid, SQLite, PostgreSQL, ODBC };

struct ConnectionSettings
{
    DbBackend backend = DbBackend::Invalid;
    QString driver;       // QtSql driver name
    QString databaseName; // file path, database name, or the whole ODBC string
    QString hostName;     // one host, or a comma-separated list
    int port = -1;        // the one host's port
    QString ports;        // a list's ports, "5432,5433" or one for all (also in connectOptions)
    QString userName;
    QString password;
    QString connectOptions; // driver options, "key=value;key=value"
    QString error;          // why the string was not understood (backend Invalid)

    bool isValid() const { return backend != DbBackend::Invalid; }
};

ConnectionSettings ParseConnectionString(const QString &connection);

// A name for what a user keeps of one database (what he was shown, a draft): a hash of the
// masked connection string and the operator, so that it holds no password and no database name.
ARDENTA_EXPORT QString UserStateKey(const QString &connection, const QString &operatorName);

// An ODBC string's attributes as (lower-case key, value), braces taken off: "PWD={a;b}}c}"
// gives ("pwd", "a;b}c"). A value in quotes is kept whole too, so a password is never read in
// pieces.
QList<QPair<QString, QString>> OdbcAttributes(const QString &connection);

// A key-value string for PostgreSQL settings (used to point a test or tool at another database).
QString PostgreSqlConnectionString(const ConnectionSettings &settings);
