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

class PagePublisher;

// One answer as it is written out, a stretch at a time: a page of 100,000 rows is megabytes,
// and a client that reads slowly must not have them wait in memory. Each stretch is read
// from the store in a transaction of its own, so a slow client holds no read snapshot
// either. The page's numbering is the one the ranking had when it began.
class PageWriter {
public:
    virtual ~PageWriter() = default;
    virtual int status() const = 0;
    virtual QByteArray contentType() const = 0;
    // The next part of the body, of about `rows` rows; empty when the body is complete.
    // False when the store could not be read: the answer must then be cut off, since its
    // head is on its way.
    virtual bool next(int rows, QByteArray* part) = 0;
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
    // The same answer, to be written out a stretch at a time. It reads through the
    // publisher's connection: the publisher outlives it, in the thread that made it.
    std::unique_ptr<PageWriter> writer(const QString& path, const QUrlQuery& query);
    // Rows read from the store in one go while a page is written out.
    static constexpr int kRowsPerStretch = 256;
    // Brings the ranking up to date with the database; false, with the reason, when the
    // database cannot be read. Always called from the same thread, which owns the
    // connection it reads through.
    bool refresh(QString* error);
    // How many times refresh() read the whole ranking again.
    int fullReloads() const { return m_fullReloads; }

private:
    friend class RowPageWriter;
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
