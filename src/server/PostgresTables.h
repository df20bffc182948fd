#pragma once

#include <QSqlDatabase>
#include <QString>

namespace quarrow {

class TDataBase;

// A database named by a postgresql://user:password@host:port/name address: a group that
// outgrows one machine serves from a real database server.
namespace PostgresTables {

bool isAddress(const QString& database);
// Adds (does not open) a QtSql connection of the given name for the address.
QSqlDatabase connection(const QString& address, const QString& connectionName);

struct CopyCounts {
    qint64 stocks = 0;
    qint64 departments = 0;
    qint64 changes = 0;
    qint64 blockTrades = 0;
};

// Makes the tables the server reads (when missing) and replaces their rows with those of
// the SQLite database, in one transaction: the server's readers see the old rows or the
// new ones, never half of them. False with the reason otherwise.
bool copyFrom(TDataBase& source, const QString& address, CopyCounts* counts, QString* error);

}  // namespace PostgresTables

}  // namespace quarrow
