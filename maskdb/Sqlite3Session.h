#pragma once
// One SQLite connection of the mask database. Each session registers its own connection name and
// removes it again when it is destroyed, so two dialogs (or a test and a dialog) never share or
// leak a connection.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace maskdb {

class Sqlite3Session {
public:
    Sqlite3Session();
    ~Sqlite3Session();
    Sqlite3Session(const Sqlite3Session&) = delete;
    Sqlite3Session& operator=(const Sqlite3Session&) = delete;

    // Opens (SQLite creates a missing file) and reads the schema once, so a file that is not a
    // database fails here instead of at the first query. False with LastError() on failure; the
    // session is then closed.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const;
    QString Path() const { return path_; }
    QString ConnectionName() const { return name_; }
    QSqlDatabase& Db() { return db_; }

    // The last failure of a statement on this session; empty when the last one succeeded.
    QString LastError() const { return lastError_; }
    bool HasError() const { return !lastError_.isEmpty(); }
    void ClearError() { lastError_.clear(); }
    void SetError(const QString& error) { lastError_ = error; }

    // The text of a database error; never empty, so a failure always leaves a reason behind.
    static QString ErrorText(const QSqlError& error);

    bool Begin();
    bool Commit();
    bool Rollback();

private:
    QString name_;
    QString path_;
    QSqlDatabase db_;
    QString lastError_;
};

} // namespace maskdb
