#pragma once
// The mask database's names and tables: one identifier per table and column name (SQL text is put
// together from these constants only), the count of tables in an open file, the creation of the
// nine tables, and the opening of a missing mask.db after the user's answer.
#include "base/Result.h"

#include <QString>
#include <functional>
#include <memory>

namespace base {
class Progress;
}

namespace maskdb {

class Sqlite3Session;

// A table or column name of the schema.
struct SqlId {
    const char* name;
    QString ToString() const { return QLatin1String(name); }
};

namespace MaskIds {
inline constexpr SqlId MASKGROUP{"MASKGROUP"};
inline constexpr SqlId MG_ID{"MG_ID"};
inline constexpr SqlId MG_NAME{"MG_NAME"};
inline constexpr SqlId BAND{"BAND"};
inline constexpr SqlId BND_ID{"BND_ID"};
inline constexpr SqlId BND_NAME{"BND_NAME"};
inline constexpr SqlId CHSPACING{"CHSPACING"};
inline constexpr SqlId CSP_ID{"CSP_ID"};
inline constexpr SqlId CSP_MHZ{"CSP_MHZ"};
inline constexpr SqlId BITRATE{"BITRATE"};
inline constexpr SqlId BTR_ID{"BTR_ID"};
inline constexpr SqlId BTR_BITRARE{"BTR_BITRARE"};
inline constexpr SqlId CLASS{"CLASS"};
inline constexpr SqlId CLA_ID{"CLA_ID"};
inline constexpr SqlId CLA_NAME{"CLA_NAME"};
inline constexpr SqlId MG_BND{"MG_BND"};
inline constexpr SqlId MGB_ID{"MGB_ID"};
inline constexpr SqlId MG_BND_CSP{"MG_BND_CSP"};
inline constexpr SqlId MBC_ID{"MBC_ID"};
inline constexpr SqlId MASK{"MASK"};
inline constexpr SqlId MSK_ID{"MSK_ID"};
inline constexpr SqlId MSK_REMARK{"MSK_REMARK"};
inline constexpr SqlId MPOINT{"MPOINT"};
inline constexpr SqlId MP_ID{"MP_ID"};
inline constexpr SqlId MP_FREQ{"MP_FREQ"};
inline constexpr SqlId MP_ATTEN{"MP_ATTEN"};
} // namespace MaskIds

// The file name of the database beside the program, and of the folder of its text files.
inline constexpr char kMaskDbFile[] = "mask.db";
inline constexpr char kMaskCsvFolder[] = "CSV";

// The number of tables (of any name) in the open database; 0 when it is closed or cannot be read.
int CountTables(Sqlite3Session& session);

// The "CREATE TABLE" statements of the nine tables, in table order.
QStringList SchemaStatements();

// Whether the open database is one the program can use: each of the nine names a table (a view of
// that name is refused: its rows may never end) with every column the program reads and writes
// (further tables and columns are the user's and do no harm), and every page of those tables
// readable. Fails with the first fault found.
[[nodiscard]] base::Result CheckMaskTables(Sqlite3Session& session);

// Opens the existing mask.db at `path` and checks it (CheckMaskTables). On failure the session is
// closed; the file is only read, never changed.
[[nodiscard]] base::Result OpenMaskFile(Sqlite3Session& session, const QString& path);

struct SchemaResult {
    bool ok = false;
    QString error;
};

// Opens `path` (SQLite creates a missing file) and, when the file holds no table at all, creates the
// nine tables in one transaction. A file that already holds any table is left as it is. On failure
// nothing is half-made: the transaction is rolled back, the session closed, and a file that this
// call created is removed again. `progress` (optional) shows the creation and can cancel it.
[[nodiscard]] SchemaResult CreateSchema(Sqlite3Session& session, const QString& path,
                                        base::Progress* progress = nullptr);

// How OpenOrCreate ended.
struct OpenResult {
    enum Status {
        Opened,   // the file existed and is open
        Created,  // the user agreed; the file was made with its tables and is open
        Declined, // the user said No: no file was made, the session stays closed
        Failed    // opening or creating failed (see error); the session is closed
    };
    Status status = Failed;
    QString error;
};

// The question asked before a missing database is created.
QString CreateQuestion(const QString& path);
// The note shown after a successful creation.
QString RestartNote();

// Makes the progress of a creation; may give nullptr for none.
using ProgressMaker = std::function<std::unique_ptr<base::Progress>()>;

// Opens mask.db at `path` (an existing file through OpenMaskFile). When no file is there, `confirm`
// is asked CreateQuestion(path) first: Yes creates the file with its tables and then runs `fill`
// (when given) on the open session; No leaves no file behind, so the question comes again at the
// next opening. A failed `fill` fails the creation with its reason: the session is closed and the
// file removed, so the question comes again too. The progress of the creation is made only after
// Yes and is gone again when this returns, so nothing stands over the question or what follows.
[[nodiscard]] OpenResult OpenOrCreate(Sqlite3Session& session, const QString& path,
                                      const std::function<bool(const QString& question)>& confirm,
                                      const ProgressMaker& makeProgress = nullptr,
                                      const std::function<base::Result()>& fill = nullptr);

} // namespace maskdb
