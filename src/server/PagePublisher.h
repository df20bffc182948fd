#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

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
class PagePublisher {
public:
    static constexpr int kDefaultPageRows = 500;

    // databaseFile: a SQLite file, or a postgresql://user:password@host:port/name address.
    PagePublisher(QString databaseFile, int pageRows = kDefaultPageRows);
    ~PagePublisher();
    PagePublisher(const PagePublisher&) = delete;
    PagePublisher& operator=(const PagePublisher&) = delete;

    // False, with the reason, when the file is missing or holds no Quarrow tables.
    bool open(QString* error);
    // path is the request's path ("/StChange"), query its decoded parameters.
    PageAnswer answer(const QString& path, const QUrlQuery& query);

private:
    // The rows of one table in the order their IDs count them (rows without a day are not
    // offered): the table's own ID and the day of each, kept until the database changes.
    struct Ranking {
        QList<qint64> ids;
        QStringList days;  // as stored, "yyyy-mm-dd", ascending
    };
    PageAnswer page(bool change, const QDate& day, qint64 id);
    bool refreshRankings(QString* error);

    QString m_file;
    QString m_connectionName;
    int m_pageRows;
    QSqlDatabase m_db;
    Ranking m_changeRanking;
    Ranking m_bigRanking;
    QString m_dataVersion;  // what the rankings were made from
    bool m_postgres = false;
};

}  // namespace quarrow
