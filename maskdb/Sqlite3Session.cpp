/*
 * Holds one SQLite connection per session, registered under its own name from constructor to
 * destructor, while Open and Close attach and release files on it. A transaction runs from Begin
 * to Commit or Rollback on the open file. Failures of Open, Begin and Commit leave their text in
 * lastError_.
 */
#include "maskdb/Sqlite3Session.h"

#include "base/Tr.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

using namespace base;

namespace maskdb {

namespace {
// Qt replaces a connection added under a name already in use, so sessions get maskdb-1, maskdb-2
// and so on.
QString NextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("maskdb-%1").arg(++counter);
}
} // namespace

QString Sqlite3Session::ErrorText(const QSqlError& e) {
    QString text = e.text().trimmed();
    return text.isEmpty() ? tr_("unknown database error") : text;
}

Sqlite3Session::Sqlite3Session() : name_(NextConnectionName()) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
}

Sqlite3Session::~Sqlite3Session() {
    Close();
    // removeDatabase wants no handle left on the connection.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

bool Sqlite3Session::Open(const QString& path) {
    Close();
    lastError_.clear();
    path_ = path;
    if (!db_.isValid()) {
        lastError_ = tr_("the SQLite driver (QSQLITE) is not available");
        return false;
    }
    db_.setDatabaseName(path);
    if (!db_.open()) {
        lastError_ = ErrorText(db_.lastError());
        return false;
    }
    // SQLite reads the file only at the first query, so a file that is no database passes open()
    // and fails here.
    QSqlQuery probe(db_);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        lastError_ = ErrorText(probe.lastError());
        // Releases the statement before its connection closes.
        probe = QSqlQuery();
        db_.close();
        return false;
    }
    return true;
}

void Sqlite3Session::Close() {
    if (db_.isOpen())
        db_.close();
}

bool Sqlite3Session::IsOpen() const {
    return db_.isOpen();
}

bool Sqlite3Session::Begin() {
    if (db_.transaction())
        return true;
    lastError_ = ErrorText(db_.lastError());
    return false;
}

bool Sqlite3Session::Commit() {
    if (db_.commit())
        return true;
    lastError_ = ErrorText(db_.lastError());
    return false;
}

bool Sqlite3Session::Rollback() {
    // Leaves lastError_ alone, so the reason for rolling back survives.
    return db_.rollback();
}

} // namespace maskdb
