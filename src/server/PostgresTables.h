#pragma once

#include <QSqlDatabase>
#include <QString>

namespace quarrow {

class TDataBase;

// A database named by a postgresql://user:password@host:port/name address: a group that
// outgrows one machine serves from a real database server.
namespace PostgresTables {

bool isAddress(const QString& database);
// Adds (does not open) a QtSql connection of the given name for the address. The password
// is the one given, else the address's; without either the PostgreSQL client library
// looks in PGPASSWORD and in the password file (PGPASSFILE, ~/.pgpass).
QSqlDatabase connection(const QString& address, const QString& connectionName,
                        const QString& password = QString());

// The first line of a password file, for --password-file; false with the reason when it
// cannot be read.
bool readPasswordFile(const QString& file, QString* password, QString* error);

struct CopyCounts {
    qint64 stocks = 0;
    qint64 departments = 0;
    qint64 changes = 0;
    qint64 blockTrades = 0;
};

// Makes the tables the server reads (when missing) and replaces their rows with those of
// the SQLite database, in one transaction: the server's readers see the old rows or the
// new ones, never half of them. False with the reason otherwise.
// Each copy also numbers itself in tblPublishInfo, so the server sees a new copy without
// counting the tables.
bool copyFrom(TDataBase& source, const QString& address, CopyCounts* counts, QString* error,
              const QString& password = QString());

}  // namespace PostgresTables

}  // namespace quarrow
