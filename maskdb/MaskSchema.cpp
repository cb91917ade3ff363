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

namespace {

// The column names of `table` as SQLite has them; none when there is no such table.
Result ColumnsOf(Sqlite3Session& session, const SqlId& table, QStringList& columns) {
    QSqlQuery q(session.Db());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)")))
        return Result::Fail(Sqlite3Session::ErrorText(q.lastError()));
    q.addBindValue(table.ToString());
    if (!q.exec())
        return Result::Fail(Sqlite3Session::ErrorText(q.lastError()));
    while (q.next())
        columns << q.value(0).toString();
    return Result::Ok();
}

// Whether the schema holds a table (not a view, whose rows a query may make without end) under
// `table`'s name; SQLite's names are not case-sensitive.
Result CheckIsTable(Sqlite3Session& session, const SqlId& table) {
    const QString name = table.ToString();
    QSqlQuery q(session.Db());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE")))
        return Result::Fail(Sqlite3Session::ErrorText(q.lastError()));
    q.addBindValue(name);
    if (!q.exec())
        return Result::Fail(Sqlite3Session::ErrorText(q.lastError()));
    bool view = false;
    while (q.next()) {
        const QString type = q.value(0).toString();
        if (type == QLatin1String("table"))
            return Result::Ok();
        view = view || type == QLatin1String("view");
    }
    if (view)
        return Result::Fail(tr_("%1 is a view, not a table.").arg(name));
    return Result::Fail(tr_("The table %1 is missing.").arg(name));
}

template <class Traits> Result CheckColumns(Sqlite3Session& session) {
    const QString table = Traits::table.ToString();
    if (Result isTable = CheckIsTable(session, Traits::table); !isTable)
        return isTable;
    QStringList columns;
    if (Result read = ColumnsOf(session, Traits::table, columns); !read)
        return read;
    if (columns.isEmpty())
        return Result::Fail(tr_("The table %1 is missing.").arg(table));
    // SQLite's names are not case-sensitive.
    for (const auto& c : Traits::columns) {
        if (!columns.contains(c.id.ToString(), Qt::CaseInsensitive))
            return Result::Fail(tr_("The table %1 has no column %2.").arg(table, c.id.ToString()));
    }
    return Result::Ok();
}

// SQLite's own check of every page of `table` (and of its indexes); the first fault it finds.
Result CheckPages(Sqlite3Session& session, const SqlId& table) {
    const QString name = table.ToString();
    auto fail = [&](const QString& why) {
        return Result::Fail(tr_("The table %1 cannot be read: %2").arg(name, why));
    };
    QSqlQuery q(session.Db());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM pragma_quick_check(?)")))
        return fail(Sqlite3Session::ErrorText(q.lastError()));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return fail(Sqlite3Session::ErrorText(q.lastError()));
    QString verdict = q.value(0).toString();
    if (verdict == QLatin1String("ok"))
        return Result::Ok();
    // The faults come under a line naming the schema ("*** in database main ***"), which says nothing here.
    if (verdict.startsWith(QLatin1String("*** ")))
        verdict = verdict.section(u'\n', 1);
    return fail(verdict);
}

template <class... Traits> Result CheckTables(Sqlite3Session& session) {
    Result result;
    // Columns before pages: a file of another layout is told by what it lacks, not by a page fault.
    ((result = CheckColumns<Traits>(session)) && ...);
    if (result)
        ((result = CheckPages(session, Traits::table)) && ...);
    return result;
}

} // namespace

Result CheckMaskTables(Sqlite3Session& session) {
    if (!session.IsOpen())
        return Result::Fail(tr_("The mask database is not open."));
    return CheckTables<MaskGroupTraits, BandTraits, ChSpacingTraits, BitrateTraits, ClassTraits, MgBndTraits,
                       MgBndCspTraits, MaskTraits, MPointTraits>(session);
}

Result OpenMaskFile(Sqlite3Session& session, const QString& path) {
    if (!session.Open(path))
        return Result::Fail(session.LastError());
    Result checked = CheckMaskTables(session);
    if (!checked)
        session.Close();
    return checked;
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
                        const std::function<bool(const QString&)>& confirm, const ProgressMaker& makeProgress,
                        const std::function<Result()>& fill) {
    if (QFileInfo::exists(path)) {
        const Result opened = OpenMaskFile(session, path);
        if (opened)
            return {OpenResult::Opened, {}};
        return {OpenResult::Failed, opened.Reason()};
    }
    if (!confirm || !confirm(CreateQuestion(path)))
        return {OpenResult::Declined, {}};
    // Made after the answer: a progress window made before it would show itself over the question.
    const std::unique_ptr<Progress> progress = makeProgress ? makeProgress() : nullptr;
    const SchemaResult made = CreateSchema(session, path, progress.get());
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
