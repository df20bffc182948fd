#pragma once

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <memory>

namespace quarrow {

// One answer of the server: the HTTP status and the body.
struct PageAnswer {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
};

// Answers the download's two pages from a Quarrow database. The rows of each table are
// numbered 1, 2, … in the order of their day and then their storing, and that number is
// the ID of the page contract: a request for a day and an ID gets the rows from that ID
// on whose day is not earlier, up to pageRows of them. The database is only read.
//
// The numbering (the ranking) is kept in memory. refresh() brings it up to date and is
// meant to run beside the requests, in a thread of its own (quarrow-server runs it a few
// times a second): a commit to the database, the relay's alerts included, never holds a
// request up. It reads only what changed: the rows past the highest ID it knows, and the
// whole ranking again only when rows went away.
class PagePublisher {
public:
    static constexpr int kDefaultPageRows = 500;

    // databaseFile: a SQLite file, or a postgresql://user:password@host:port/name address;
    // password, when not empty, is the PostgreSQL password.
    PagePublisher(QString databaseFile, int pageRows = kDefaultPageRows, QString password = QString());
    ~PagePublisher();
    PagePublisher(const PagePublisher&) = delete;
    PagePublisher& operator=(const PagePublisher&) = delete;

    // False, with the reason, when the file is missing or holds no Quarrow tables. Reads
    // the ranking once.
    bool open(QString* error);
    // path is the request's path ("/StChange"), query its decoded parameters.
    PageAnswer answer(const QString& path, const QUrlQuery& query);
    // Brings the ranking up to date with the database; false, with the reason, when the
    // database cannot be read. Always called from the same thread, which owns the
    // connection it reads through.
    bool refresh(QString* error);
    // How many times refresh() read the whole ranking again.
    int fullReloads() const { return m_fullReloads; }

private:
    // The rows of one table in the order their IDs count them (rows without a day are not
    // offered): the table's own ID and the day of each.
    struct Ranking {
        QList<qint64> ids;
        QStringList days;  // as stored, "yyyy-mm-dd", ascending
        qint64 highestId = 0;
    };
    struct Rankings {
        Ranking change;
        Ranking big;
    };
    PageAnswer page(bool change, const QDate& day, qint64 id);
    std::shared_ptr<const Rankings> rankings() const;
    bool readRanking(QSqlDatabase& db, const QString& table, qint64 afterId, Ranking* ranking,
                     QString* error);
    bool rowCount(QSqlDatabase& db, const QString& table, qint64* count, QString* error);
    QSqlDatabase refreshConnection(QString* error);

    QString m_file;
    QString m_password;
    QString m_connectionName;
    int m_pageRows;
    QSqlDatabase m_db;
    bool m_postgres = false;

    mutable QMutex m_lock;  // guards m_rankings
    std::shared_ptr<const Rankings> m_rankings;

    // Owned by the thread that refreshes.
    QString m_dataVersion;  // what the rankings were last brought up to date with
    QElapsedTimer m_sinceCounted;
    bool m_changedSinceCounted = true;
    int m_fullReloads = 0;
};

}  // namespace quarrow
