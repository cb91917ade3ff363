#include "maskdb/MaskTables.h"

#include "base/Null.h"
#include "base/SaveFile.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "maskdb/Sqlite3Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <cmath>

using namespace base;

namespace maskdb {

namespace {

template <class R> QString ColumnType(const MaskColumn<R>& c) {
    switch (c.type) {
    case MaskColumnType::Integer:
        return QStringLiteral("integer");
    case MaskColumnType::Real:
        return QStringLiteral("real");
    case MaskColumnType::Text:
        break;
    }
    return QStringLiteral("text");
}

template <class Traits> QString ColumnList() {
    QStringList names;
    for (const auto& c : Traits::columns)
        names << c.id.ToString();
    return names.join(QStringLiteral(", "));
}

template <class Traits> const QString& SelectText() {
    static const QString text =
        QStringLiteral("SELECT %1 FROM %2").arg(ColumnList<Traits>(), Traits::table.ToString());
    return text;
}

template <class Traits> const QString& InsertText() {
    static const QString text = [] {
        QStringList marks;
        for (size_t i = 0; i < Traits::columns.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Traits::table.ToString(), ColumnList<Traits>(), marks.join(QStringLiteral(", ")));
    }();
    return text;
}

template <class Traits> const QString& UpdateText() {
    static const QString text = [] {
        QStringList sets;
        for (const auto& c : Traits::columns)
            sets << c.id.ToString() + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(Traits::table.ToString(), sets.join(QStringLiteral(", ")), Traits::columns[0].id.ToString());
    }();
    return text;
}

template <class Traits> QString KeyName() {
    return Traits::columns[0].id.ToString();
}

// SQLite's refusal of one row (a key already used), as against a failure of the file or the disk.
bool IsConstraintRefusal(const QSqlError& e) {
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xFF) == 19; // SQLITE_CONSTRAINT, with or without its extended part
}

template <class Traits> void BindRow(QSqlQuery& q, const typename Traits::Row& row) {
    int i = 0;
    for (const auto& c : Traits::columns)
        q.bindValue(i++, c.get(row));
}

template <class Traits> QVariantList RowValues(const typename Traits::Row& row) {
    QVariantList values;
    for (const auto& c : Traits::columns)
        values << c.get(row);
    return values;
}

// Own columns first, then the joined ones, in the order the statements select them.
template <class Traits> typename Traits::Row ReadRow(const QSqlQuery& q, bool withJoined) {
    typename Traits::Row row{};
    int i = 0;
    for (const auto& c : Traits::columns)
        c.set(row, q.value(i++));
    if (withJoined) {
        for (const auto& c : Traits::joined)
            c.set(row, q.value(i++));
    }
    return row;
}

// Prepares, binds and runs one statement; false (with the reason kept in the session) when it failed.
bool Run(Sqlite3Session& s, QSqlQuery& q, const QString& text, const QVariantList& values) {
    q.setForwardOnly(true);
    if (!q.prepare(text)) {
        s.SetError(Sqlite3Session::ErrorText(q.lastError()));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        s.SetError(Sqlite3Session::ErrorText(q.lastError()));
        return false;
    }
    return true;
}

template <class Traits>
int AppendRows(Sqlite3Session& s, const QString& text, const QVariantList& values, bool withJoined,
               QList<typename Traits::Row>& rows) {
    QSqlQuery q(s.Db());
    if (Run(s, q, text, values)) {
        while (q.next())
            rows.append(ReadRow<Traits>(q, withJoined));
    }
    return int(rows.size());
}

// The lines of a text file without their ends. A line ends at LF or CR LF. Only a file that holds
// no LF at all was written with CR line ends, and only there does a CR end a line; anywhere else a
// CR stays in its line for the row parser to drop, so a stray CR inside a field (a remark edited on
// another system) does not cut its line in two. A line break inside quotes ends its line too. The
// empty rest after the last line end is no line.
class LineCutter {
public:
    explicit LineCutter(const QByteArray& bytes) : bytes_(bytes), end_(LineEnd(bytes)) {}
    static char LineEnd(const QByteArray& bytes) { return bytes.contains('\n') ? '\n' : '\r'; }
    bool Next(QByteArrayView& line) {
        const qsizetype size = bytes_.size();
        if (pos_ >= size)
            return false;
        qsizetype end = bytes_.indexOf(end_, pos_);
        if (end < 0)
            end = size;
        qsizetype length = end - pos_;
        if (end_ == '\n' && length > 0 && bytes_[end - 1] == '\r')
            --length;
        line = QByteArrayView(bytes_.constData() + pos_, length);
        pos_ = end + 1;
        return true;
    }

private:
    const QByteArray& bytes_;
    const char end_;
    qsizetype pos_ = 0;
};

// Why the bytes of a text file cannot be read as its rows; empty when they can. The files are read
// as UTF-8 (with or without its byte-order mark): a file in UTF-16, or one holding NUL bytes (UTF-16
// without a mark, a binary file), would give rows of garbage, so it is refused whole.
QString Unreadable(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return tr_("its encoding (UTF-16, little-endian) is not read; save it as UTF-8");
    if (bytes.startsWith("\xFE\xFF"))
        return tr_("its encoding (UTF-16, big-endian) is not read; save it as UTF-8");
    const qsizetype nul = bytes.indexOf('\0');
    if (nul < 0)
        return {};
    const qsizetype line = QByteArrayView(bytes).first(nul).count(LineCutter::LineEnd(bytes)) + 1;
    return tr_("a NUL byte at line %1").arg(line);
}

} // namespace

namespace MaskColumnDetail {
QVariant ToSql(int v) {
    return IsNull(v) ? QVariant(QMetaType::fromType<int>()) : QVariant(v);
}
QVariant ToSql(double v) {
    return std::isfinite(v) ? QVariant(v) : QVariant(QMetaType::fromType<double>());
}
QVariant ToSql(const QString& v) {
    return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v);
}
void FromSql(const QVariant& v, int& out) {
    out = v.isNull() ? NullInt : v.toInt();
}
void FromSql(const QVariant& v, double& out) {
    out = v.isNull() ? NullDouble : v.toDouble();
}
void FromSql(const QVariant& v, QString& out) {
    out = v.isNull() ? QString() : v.toString();
}
} // namespace MaskColumnDetail

template <class Traits> QString CreateTableStatement() {
    QStringList defs;
    bool first = true;
    for (const auto& c : Traits::columns) {
        QString def = c.id.ToString() + u' ' + ColumnType(c);
        if (first)
            def += QStringLiteral(" primary key");
        if (c.references)
            def += QStringLiteral(" REFERENCES ") + c.references->ToString();
        defs << def;
        first = false;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(Traits::table.ToString(), defs.join(QStringLiteral(", ")));
}

template <class Traits> typename Traits::Row MaskTableAccess<Traits>::Get(Sqlite3Session& s, int id) const {
    if (!s.IsOpen())
        return Row{};
    s.ClearError();
    QSqlQuery q(s.Db());
    if (Run(s, q,
            SelectText<Traits>() + QStringLiteral(" WHERE ") + KeyName<Traits>() + QStringLiteral(" = ?"),
            {MaskColumnDetail::ToSql(id)}) &&
        q.next())
        return ReadRow<Traits>(q, false);
    return Row{};
}

template <class Traits>
typename Traits::Row MaskTableAccess<Traits>::GetByName(Sqlite3Session& s, const QString& name) const
    requires(Traits::nameColumn >= 0) {
    if (!s.IsOpen())
        return Row{};
    s.ClearError();
    QSqlQuery q(s.Db());
    const QString column = Traits::columns[Traits::nameColumn].id.ToString();
    // An empty name is NULL, as the stored empty names are, and so matches nothing.
    const QVariant value = MaskColumnDetail::ToSql(name);
    if (Run(s, q, SelectText<Traits>() + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"),
            {value}) &&
        q.next())
        return ReadRow<Traits>(q, false);
    return Row{};
}

template <class Traits>
QList<typename Traits::Row> MaskTableAccess<Traits>::SelectAll(Sqlite3Session& s) const {
    QList<Row> rows;
    AppendAll(s, rows);
    return rows;
}

template <class Traits> int MaskTableAccess<Traits>::AppendAll(Sqlite3Session& s, QList<Row>& rows) const {
    if (!s.IsOpen())
        return 0;
    s.ClearError();
    return AppendRows<Traits>(s, SelectText<Traits>(), {}, false, rows);
}

template <class Traits>
int MaskTableAccess<Traits>::SelectByParent(Sqlite3Session& s, int parentId, QList<Row>& rows) const
    requires(Traits::parentSelect != nullptr) {
    if (!s.IsOpen())
        return 0;
    s.ClearError();
    return AppendRows<Traits>(s, QString::fromLatin1(Traits::parentSelect), {parentId}, true, rows);
}

template <class Traits> bool MaskTableAccess<Traits>::Insert(Sqlite3Session& s, const Row& row) const {
    if (!s.IsOpen())
        return false;
    s.ClearError();
    QSqlQuery q(s.Db());
    return Run(s, q, InsertText<Traits>(), RowValues<Traits>(row));
}

template <class Traits> bool MaskTableAccess<Traits>::Update(Sqlite3Session& s, const Row& row) const {
    if (!s.IsOpen())
        return false;
    s.ClearError();
    QSqlQuery q(s.Db());
    return Run(s, q, UpdateText<Traits>(), RowValues<Traits>(row) << Traits::columns[0].get(row));
}

template <class Traits> bool MaskTableAccess<Traits>::Delete(Sqlite3Session& s, int id) const {
    if (!s.IsOpen())
        return false;
    s.ClearError();
    QSqlQuery q(s.Db());
    return Run(s, q,
               QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Traits::table.ToString(), KeyName<Traits>()),
               {MaskColumnDetail::ToSql(id)});
}

template <class Traits>
int MaskTableAccess<Traits>::Import(Sqlite3Session& s, const QString& path, bool parseOption) const {
    s.ClearError();
    QFile file(path);
    const bool folder = QFileInfo(path).isDir();
    const Result opened = folder ? Result::Ok() : OpenRegularFile(file);
    if (folder || !opened) {
        const QString why = folder ? tr_("it is a folder") : opened.Reason();
        s.SetError(tr_("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), why));
        return 0;
    }
    if (!s.IsOpen()) {
        s.SetError(tr_("The mask database is not open."));
        return 0;
    }
    QSqlQuery insert(s.Db());
    auto fail = [&](const QString& why) {
        insert = QSqlQuery();
        s.Rollback();
        s.SetError(tr_("Cannot import %1: %2").arg(QDir::toNativeSeparators(path), why));
        return 0;
    };
    if (!s.Begin())
        return fail(s.LastError());
    // One statement prepared for the whole file: the inserts are the bulk of an import.
    if (!insert.prepare(InsertText<Traits>()))
        return fail(Sqlite3Session::ErrorText(insert.lastError()));

    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (const QString why = Unreadable(bytes); !why.isEmpty())
        return fail(why);
    int count = 0;
    LineCutter lines(bytes);
    QByteArrayView bytesOfLine;
    while (lines.Next(bytesOfLine)) {
        const QString line = QString::fromUtf8(bytesOfLine);
        if (TrimBoth(line).isEmpty())
            continue;
        if (line.contains(QLatin1String("ID;")))
            continue;
        Row row;
        ParseRow(row, line, parseOption);
        if (Traits::Accept(row)) {
            BindRow<Traits>(insert, row);
            // A refused row (a key already used) is lost and the rest of the file goes on; any
            // other failure (a full disk) ends the import.
            if (!insert.exec() && !IsConstraintRefusal(insert.lastError()))
                return fail(Sqlite3Session::ErrorText(insert.lastError()));
        }
        ++count;
    }
    insert = QSqlQuery();
    if (!s.Commit())
        return fail(s.LastError());
    return count;
}

#define MASKDB_INSTANTIATE(T)                                                                                \
    template class MaskTableAccess<T>;                                                                       \
    template QString CreateTableStatement<T>();
MASKDB_INSTANTIATE(MaskGroupTraits)
MASKDB_INSTANTIATE(BandTraits)
MASKDB_INSTANTIATE(ChSpacingTraits)
MASKDB_INSTANTIATE(BitrateTraits)
MASKDB_INSTANTIATE(ClassTraits)
MASKDB_INSTANTIATE(MgBndTraits)
MASKDB_INSTANTIATE(MgBndCspTraits)
MASKDB_INSTANTIATE(MaskTraits)
MASKDB_INSTANTIATE(MPointTraits)
#undef MASKDB_INSTANTIATE

} // namespace maskdb
