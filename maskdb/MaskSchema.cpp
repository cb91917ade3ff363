#include "maskdb/MaskSchema.h"

#include "base/Progress.h"
#include "base/Tr.h"
#include "maskdb/MaskTables.h"
#include "maskdb/Sqlite3Session.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace base;

namespace maskdb {

int CountTables(Sqlite3Session& session) {
    if (!session.IsOpen())
        return 0;
    QSqlQuery q(session.Db());
    if (!q.exec(QStringLiteral("SELECT name from sqlite_master where type = 'table'")))
        return 0;
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

QStringList SchemaStatements() {
    return {CreateTableStatement<MaskGroupTraits>(), CreateTableStatement<BandTraits>(),
            CreateTableStatement<ChSpacingTraits>(), CreateTableStatement<BitrateTraits>(),
            CreateTableStatement<ClassTraits>(),     CreateTableStatement<MgBndTraits>(),
            CreateTableStatement<MgBndCspTraits>(),  CreateTableStatement<MaskTraits>(),
            CreateTableStatement<MPointTraits>()};
}

SchemaResult CreateSchema(Sqlite3Session& session, const QString& path, Progress* progress) {
    const bool existed = QFileInfo::exists(path);
    auto fail = [&](const QString& error) {
        session.Close();
        // A file of ours that did not get its tables would never be offered for creation again.
        if (!existed)
            QFile::remove(path);
        return SchemaResult{false, error};
    };
    if (!session.Open(path))
        return fail(session.LastError());
    if (CountTables(session) != 0)
        return {true, {}};

    const QStringList statements = SchemaStatements();
    if (progress) {
        progress->SetText(tr_("Генерация файла БД ..."));
        progress->SetTotal(int(statements.size()));
        progress->Show();
    }
    if (!session.Begin())
        return fail(session.LastError());
    for (const QString& statement : statements) {
        QSqlQuery q(session.Db());
        if (!q.exec(statement)) {
            const QString error = Sqlite3Session::ErrorText(q.lastError());
            q = QSqlQuery();
            session.Rollback();
            return fail(error);
        }
        if (progress && progress->Step()) {
            q = QSqlQuery();
            session.Rollback();
            progress->Close();
            return fail(tr_("The creation was cancelled."));
        }
    }
    if (progress)
        progress->Close();
    if (!session.Commit()) {
        const QString error = session.LastError();
        session.Rollback();
        return fail(error);
    }
    return {true, {}};
}

QString CreateQuestion(const QString& path) {
    return tr_("Внимание, не найден файл БД: %1. Создать новый?").arg(path);
}

QString RestartNote() {
    return tr_("Для корректной работы, следует перезапустить приложение.");
}

OpenResult OpenOrCreate(Sqlite3Session& session, const QString& path,
                        const std::function<bool(const QString&)>& confirm, Progress* progress,
                        const std::function<Result()>& fill) {
    if (QFileInfo::exists(path)) {
        if (session.Open(path))
            return {OpenResult::Opened, {}};
        return {OpenResult::Failed, session.LastError()};
    }
    if (!confirm || !confirm(CreateQuestion(path)))
        return {OpenResult::Declined, {}};
    const SchemaResult made = CreateSchema(session, path, progress);
    if (!made.ok)
        return {OpenResult::Failed, made.error};
    if (fill) {
        const Result filled = fill();
        if (!filled) {
            // A file whose tables stay empty would be opened as it is from then on, never filled.
            session.Close();
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
            return {OpenResult::Failed, filled.Reason()};
        }
    }
    return {OpenResult::Created, {}};
}

} // namespace maskdb
