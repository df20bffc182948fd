#include "cli/CliCommands.h"

#include <cstdio>

namespace quarrow {

const std::vector<CliCommand>& cliCommands() {
    static const std::vector<CliCommand> commands = {
        {"extract", "--code CODE [--name NAME] [--all-changes] [--percent N] [--document] FILE...",
         "parse captured dragon-tiger reports of one stock into the database", &runExtract},
        {"summary", "", "print what the database holds", &runSummary},
        {"generate-reports", "--out DIR [--count N] [--seed S]",
         "write generated dragon-tiger reports (demo and test data)", &runGenerateReports},
        {"stocks", "", "print the all-stocks list (prefixed code, tab, name) from the quote folder",
         &runStocks},
        {"import-capital", "", "store the share capital of the quote program's base.dbf in the database",
         &runImportCapital},
        {"refresh-names", "", "store the stock list's names where the database holds other ones",
         &runRefreshNames},
        {"capital", "[CODE]", "list the stored share capital of all stocks or of one", &runCapital},
        {"screen", "[--days N] [--percent T] [PREFIXEDCODE...]",
         "screen the stocks against their index by price change and turnover", &runScreen},
        {"daily", "PREFIXEDCODE [--days N]", "print a stock's latest daily bars, newest first", &runDaily},
        {"own", "list | add CODE | del CODE", "show or change the own stock list SelfStock.Txt", &runOwn},
        {"generate-quote", "--out DIR [--stocks N] [--bars N] [--seed S]",
         "write a generated quote-program folder (demo and test data)", &runGenerateQuote},
        {"reanalyse", "[--resume|--restart] [--clear|--keep] [--shutdown] [--all-changes] [--percent N]",
         "re-analyse the saved report documents of every listed stock into the database", &runReanalyse},
        {"settings", "get SECTION KEY | set SECTION KEY VALUE",
         "read or change the settings file quarrow.INI", &runSettings},
        {"generate-corpus", "[--stocks N] [--docs M] [--seed S]",
         "fill the program folder with generated saved report documents (demo and test data)",
         &runGenerateCorpus},
        {"mine",
         "[--own] [--percent T] [--days N] [--all-changes] [--no-auto-repeat] [--shutdown] "
         "[--resume|--restart] "
         "[--yes]",
         "the mining run: screen the stocks, capture their dragon-tiger reports from the quote program and "
         "store "
         "them",
         &runMine},
        {"fetch", "CODE", "make the quote program show one stock's dragon-tiger report and print it",
         &runFetch},
        {"select", "CODE", "make the code the quote program's current stock", &runSelect},
        {"query",
         "[--button buysale|buyonly|saleonly|buysaleonly|all] [--code C] [--from yyyy-mm-dd] "
         "[--to yyyy-mm-dd] [--dept NAME] [--main] [--kind 0..3] [--threshold V] [--sort-amount] "
         "[--format table|csv] [--sql]",
         "the operator query: the top-5 departments (or the main-force alerts), then the block trades",
         &runQuery},
        {"delete", "[--alerts] [--code C] [--from yyyy-mm-dd] [--to yyyy-mm-dd] [--dept NAME] [--yes]",
         "delete the stored top-5 rows (or the main-force alerts) the query filters select", &runDelete},
        {"backup", "PATH", "copy the database, checked, to PATH (a file, or a folder for the same name)",
         &runBackup},
        {"cleanup-docs", "[--dry-run]",
         "delete each listed stock's report documents older than its newest stored one", &runCleanupDocs},
        {"watch", "[--below N] [--above N] [--no-own] [--all]",
         "print the stocks the relay watches (name, tab, code and mark), picked as the QQ page picks them",
         &runWatch},
        {"relay",
         "[--nickname NAME] [--delay S] [--min-qty Q] [--any-time] [--minutes M] [--below N] [--above N] "
         "[--no-own] [--all]",
         "relay the quote program's main-force alerts of the watched stocks into the chat window for M "
         "minutes",
         &runRelay},
        {"capture", "", "store the main-force alerts of both monitor lists once, for all stocks",
         &runCapture},
        {"download", "[--from yyyy-mm-dd] [--server URL] [--yes-to-all|--no-to-all] [--shutdown]",
         "download operator data and block trades from a server such as quarrow-server", &runDownload},
        {"publish", "--to postgresql://user:password@host:port/name",
         "copy the operator data into PostgreSQL for quarrow-server --database postgresql://...",
         &runPublish},
        {"scorecard",
         "[--from yyyy-mm-dd] [--to yyyy-mm-dd] [--min-count N] [--side buy|sell] [--days 1,2,3,5,10] "
         "[--sort avgH|winH|count] [--top N] [--dept NAME] [--format table|csv]",
         "the departments' track record: how their stocks went 1, 2, 3, 5 and 10 trading days after they "
         "bought or sold",
         &runScorecard},
    };
    return commands;
}

bool parseCommandLine(QCommandLineParser& parser, const QStringList& arguments, const char* synopsis) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (parser.parse(arguments))
        return true;
    printError(QStringLiteral("%1\nusage: quarrow-cli [--home DIR] %2 %3")
                   .arg(parser.errorText(), arguments.value(0), QString::fromUtf8(synopsis)));
    return false;
}

void printError(const QString& message) {
    const QByteArray bytes = (QStringLiteral("quarrow-cli: ") + message + QLatin1Char('\n')).toUtf8();
    std::fflush(stdout);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

std::optional<int> wholeNumberOption(const QCommandLineParser& parser, const QCommandLineOption& option,
                                     int low, int high) {
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (ok && value >= low && value <= high)
        return value;
    printError(QStringLiteral("--%1 takes a whole number from %2 to %3")
                   .arg(option.names().first())
                   .arg(low)
                   .arg(high));
    return std::nullopt;
}

std::optional<QDate> dayOption(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const QDate day = QDate::fromString(parser.value(option), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return day;
    printError(QStringLiteral("--%1 takes a day written yyyy-mm-dd").arg(option.names().first()));
    return std::nullopt;
}

bool openDatabaseOrReport(TDataBase& db) {
    if (db.open()) {
        for (const QString& note : db.migrationNotes())
            printError(QStringLiteral("%1: %2").arg(db.fileName(), note));
        return true;
    }
    printError(QStringLiteral("cannot open the database %1: %2").arg(db.fileName(), db.openError()));
    return false;
}

void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

}  // namespace quarrow
