#pragma once
// The nine table accessors of the mask database: one template over a row traits class per table.
// A traits class names its table, lists its own columns (with the row member each one fills and the
// table a reference column points to), the columns a parent select joins in, its name column and its
// parent select, and the content test a parsed text-file row must pass to be stored.
//
// Every value reaches SQLite as a bound parameter; statement texts are put together only from the
// schema's constant names. Empty texts, the null integer and non-finite reals are stored as NULL and
// read back as those nulls.
#include "maskdb/MaskRows.h"
#include "maskdb/MaskSchema.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <type_traits>

namespace maskdb {

class Sqlite3Session;

enum class MaskColumnType { Integer, Real, Text };

// One column: its name and SQL type, how its row member is written to and read from SQL, and the
// table a reference column points to.
template <class R> struct MaskColumn {
    SqlId id;
    MaskColumnType type;
    QVariant (*get)(const R&);
    void (*set)(R&, const QVariant&);
    const SqlId* references = nullptr;
};

namespace MaskColumnDetail {
template <class M> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> {
    using Row = R;
    using Type = T;
};
// The framework's nulls (empty text, the null integer, non-finite reals) are SQL NULL both ways.
QVariant ToSql(int v);
QVariant ToSql(double v);
QVariant ToSql(const QString& v);
void FromSql(const QVariant& v, int& out);
void FromSql(const QVariant& v, double& out);
void FromSql(const QVariant& v, QString& out);
template <class T> constexpr MaskColumnType TypeOf() {
    if constexpr (std::is_same_v<T, int>)
        return MaskColumnType::Integer;
    else if constexpr (std::is_same_v<T, double>)
        return MaskColumnType::Real;
    else
        return MaskColumnType::Text;
}
template <auto M> QVariant Get(const typename MemberOf<decltype(M)>::Row& row) {
    return ToSql(row.*M);
}
template <auto M> void Set(typename MemberOf<decltype(M)>::Row& row, const QVariant& v) {
    FromSql(v, row.*M);
}
} // namespace MaskColumnDetail

// The column of row member M: Col<&MaskGroupRow::MG_ID>(MaskIds::MG_ID).
template <auto M>
constexpr MaskColumn<typename MaskColumnDetail::MemberOf<decltype(M)>::Row>
Col(SqlId id, const SqlId* references = nullptr) {
    using Info = MaskColumnDetail::MemberOf<decltype(M)>;
    return {id, MaskColumnDetail::TypeOf<typename Info::Type>(), &MaskColumnDetail::Get<M>,
            &MaskColumnDetail::Set<M>, references};
}

struct MaskGroupTraits {
    using Row = MaskGroupRow;
    static constexpr SqlId table = MaskIds::MASKGROUP;
    static constexpr std::array<MaskColumn<Row>, 2> columns{{
        Col<&Row::MG_ID>(MaskIds::MG_ID),
        Col<&Row::MG_NAME>(MaskIds::MG_NAME),
    }};
    static constexpr std::array<MaskColumn<Row>, 0> joined{};
    static constexpr int nameColumn = 1;
    static constexpr const char* parentSelect = nullptr;
    static bool Accept(const Row& r) { return !r.MG_NAME.isEmpty(); }
};

struct BandTraits {
    using Row = BandRow;
    static constexpr SqlId table = MaskIds::BAND;
    static constexpr std::array<MaskColumn<Row>, 2> columns{{
        Col<&Row::BND_ID>(MaskIds::BND_ID),
        Col<&Row::BND_NAME>(MaskIds::BND_NAME),
    }};
    static constexpr std::array<MaskColumn<Row>, 0> joined{};
    static constexpr int nameColumn = 1;
    static constexpr const char* parentSelect = nullptr;
    static bool Accept(const Row& r) { return !r.BND_NAME.isEmpty(); }
};

struct ChSpacingTraits {
    using Row = ChSpacingRow;
    static constexpr SqlId table = MaskIds::CHSPACING;
    static constexpr std::array<MaskColumn<Row>, 2> columns{{
        Col<&Row::CSP_ID>(MaskIds::CSP_ID),
        Col<&Row::CSP_MHZ>(MaskIds::CSP_MHZ),
    }};
    static constexpr std::array<MaskColumn<Row>, 0> joined{};
    static constexpr int nameColumn = -1;
    static constexpr const char* parentSelect = nullptr;
    static bool Accept(const Row& r) { return r.CSP_MHZ != 0.0; }
};

struct BitrateTraits {
    using Row = BitrateRow;
    static constexpr SqlId table = MaskIds::BITRATE;
    static constexpr std::array<MaskColumn<Row>, 2> columns{{
        Col<&Row::BTR_ID>(MaskIds::BTR_ID),
        Col<&Row::BTR_BITRARE>(MaskIds::BTR_BITRARE),
    }};
    static constexpr std::array<MaskColumn<Row>, 0> joined{};
    static constexpr int nameColumn = -1;
    static constexpr const char* parentSelect = nullptr;
    static bool Accept(const Row& r) { return !r.BTR_BITRARE.isEmpty(); }
};

struct ClassTraits {
    using Row = ClassRow;
    static constexpr SqlId table = MaskIds::CLASS;
    static constexpr std::array<MaskColumn<Row>, 2> columns{{
        Col<&Row::CLA_ID>(MaskIds::CLA_ID),
        Col<&Row::CLA_NAME>(MaskIds::CLA_NAME),
    }};
    static constexpr std::array<MaskColumn<Row>, 0> joined{};
    static constexpr int nameColumn = 1;
    static constexpr const char* parentSelect = nullptr;
    static bool Accept(const Row& r) { return !r.CLA_NAME.isEmpty(); }
};

struct MgBndTraits {
    using Row = MgBndRow;
    static constexpr SqlId table = MaskIds::MG_BND;
    static constexpr std::array<MaskColumn<Row>, 3> columns{{
        Col<&Row::MGB_ID>(MaskIds::MGB_ID),
        Col<&Row::MG_ID>(MaskIds::MG_ID, &MaskIds::MASKGROUP),
        Col<&Row::BND_ID>(MaskIds::BND_ID, &MaskIds::BAND),
    }};
    static constexpr std::array<MaskColumn<Row>, 1> joined{{Col<&Row::BND_NAME>(MaskIds::BND_NAME)}};
    static constexpr int nameColumn = -1;
    static constexpr const char* parentSelect =
        " SELECT MG_BND.MGB_ID, MG_BND.MG_ID, MG_BND.BND_ID, BAND.BND_NAME from MG_BND "
        " JOIN BAND ON BAND.BND_ID = MG_BND.BND_ID "
        " WHERE MG_BND.MG_ID = (?)";
    static bool Accept(const Row& r) { return r.MG_ID != 0 || r.BND_ID != 0; }
};

struct MgBndCspTraits {
    using Row = MgBndCspRow;
    static constexpr SqlId table = MaskIds::MG_BND_CSP;
    static constexpr std::array<MaskColumn<Row>, 3> columns{{
        Col<&Row::MBC_ID>(MaskIds::MBC_ID),
        Col<&Row::MGB_ID>(MaskIds::MGB_ID, &MaskIds::MG_BND),
        Col<&Row::CSP_ID>(MaskIds::CSP_ID, &MaskIds::CHSPACING),
    }};
    static constexpr std::array<MaskColumn<Row>, 1> joined{{Col<&Row::CSP_MHZ>(MaskIds::CSP_MHZ)}};
    static constexpr int nameColumn = -1;
    static constexpr const char* parentSelect =
        " SELECT MG_BND_CSP.MBC_ID, MG_BND_CSP.MGB_ID, MG_BND_CSP.CSP_ID, CHSPACING.CSP_MHZ from MG_BND_CSP "
        " JOIN CHSPACING ON CHSPACING.CSP_ID = MG_BND_CSP.CSP_ID "
        " WHERE MG_BND_CSP.MGB_ID = (?) ORDER BY CHSPACING.CSP_MHZ";
    static bool Accept(const Row& r) { return r.MGB_ID != 0 || r.CSP_ID != 0; }
};

struct MaskTraits {
    using Row = MaskRow;
    static constexpr SqlId table = MaskIds::MASK;
    static constexpr std::array<MaskColumn<Row>, 5> columns{{
        Col<&Row::MSK_ID>(MaskIds::MSK_ID),
        Col<&Row::MBC_ID>(MaskIds::MBC_ID, &MaskIds::MG_BND_CSP),
        Col<&Row::BTR_ID>(MaskIds::BTR_ID, &MaskIds::BITRATE),
        Col<&Row::CLA_ID>(MaskIds::CLA_ID, &MaskIds::CLASS),
        Col<&Row::MSK_REMARK>(MaskIds::MSK_REMARK),
    }};
    static constexpr std::array<MaskColumn<Row>, 2> joined{{
        Col<&Row::BTR_BITRARE>(MaskIds::BTR_BITRARE),
        Col<&Row::CLA_NAME>(MaskIds::CLA_NAME),
    }};
    static constexpr int nameColumn = -1;
    static constexpr const char* parentSelect =
        " SELECT MASK.MSK_ID, MASK.MBC_ID, MASK.BTR_ID, MASK.CLA_ID, MASK.MSK_REMARK, BITRATE.BTR_BITRARE, "
        "CLASS.CLA_NAME from MASK "
        " JOIN BITRATE ON BITRATE.BTR_ID = MASK.BTR_ID "
        " JOIN CLASS ON CLASS.CLA_ID = MASK.CLA_ID "
        " WHERE MASK.MBC_ID = (?)";
    static bool Accept(const Row& r) { return r.MBC_ID != 0 || r.BTR_ID != 0 || r.CLA_ID != 0; }
};

struct MPointTraits {
    using Row = MPointRow;
    static constexpr SqlId table = MaskIds::MPOINT;
    static constexpr std::array<MaskColumn<Row>, 4> columns{{
        Col<&Row::MP_ID>(MaskIds::MP_ID),
        Col<&Row::MSK_ID>(MaskIds::MSK_ID, &MaskIds::MASK),
        Col<&Row::MP_FREQ>(MaskIds::MP_FREQ),
        Col<&Row::MP_ATTEN>(MaskIds::MP_ATTEN),
    }};
    static constexpr std::array<MaskColumn<Row>, 0> joined{};
    static constexpr int nameColumn = -1;
    static constexpr const char* parentSelect =
        "SELECT MP_ID, MSK_ID, MP_FREQ, MP_ATTEN FROM MPOINT WHERE MSK_ID = (?)";
    static bool Accept(const Row& r) { return r.MSK_ID != 0 || r.MP_FREQ != 0.0 || r.MP_ATTEN != 0.0; }
};

// The accessor of one table. Stateless; every call takes the open session first. Reads on a closed
// session give empty results, writes false. A failed statement leaves its reason in the session's
// LastError (cleared at the start of every call).
template <class Traits> class MaskTableAccess {
public:
    using Row = typename Traits::Row;

    // The row whose key is `id`; a fresh row when there is none.
    Row Get(Sqlite3Session& s, int id) const;
    // The first row whose name column equals `name` exactly; a fresh row when there is none.
    Row GetByName(Sqlite3Session& s, const QString& name) const requires(Traits::nameColumn >= 0);
    QList<Row> SelectAll(Sqlite3Session& s) const;
    // Fills the table from one text file, all in one transaction: lines end at LF or CR LF (at CR in
    // a file without any LF); blank lines and lines holding "ID;" are skipped, every other line is parsed
    // and counted, and stored when it passes the table's content test. A row the database refuses (a key
    // already used) is counted, not stored. Returns the number of lines parsed; 0 with the reason in the
    // session's LastError when the file cannot be read (in UTF-16 or holding a NUL byte too) or the
    // database fails (then nothing of the file is stored).
    int Import(Sqlite3Session& s, const QString& path, bool parseOption) const;
    // Writes every own column, the key included (a null key lets SQLite choose one).
    bool Insert(Sqlite3Session& s, const Row& row) const;
    // Appends every row to `rows`; returns its count afterwards.
    int AppendAll(Sqlite3Session& s, QList<Row>& rows) const;
    // Appends the rows under `parentId`, with their joined columns; returns the count afterwards.
    int SelectByParent(Sqlite3Session& s, int parentId, QList<Row>& rows) const
        requires(Traits::parentSelect != nullptr);
    bool Update(Sqlite3Session& s, const Row& row) const;
    bool Delete(Sqlite3Session& s, int id) const;
};

using MaskGroupTable = MaskTableAccess<MaskGroupTraits>;
using BandTable = MaskTableAccess<BandTraits>;
using ChSpacingTable = MaskTableAccess<ChSpacingTraits>;
using BitrateTable = MaskTableAccess<BitrateTraits>;
using ClassTable = MaskTableAccess<ClassTraits>;
using MgBndTable = MaskTableAccess<MgBndTraits>;
using MgBndCspTable = MaskTableAccess<MgBndCspTraits>;
using MaskTable = MaskTableAccess<MaskTraits>;
using MPointTable = MaskTableAccess<MPointTraits>;

extern template class MaskTableAccess<MaskGroupTraits>;
extern template class MaskTableAccess<BandTraits>;
extern template class MaskTableAccess<ChSpacingTraits>;
extern template class MaskTableAccess<BitrateTraits>;
extern template class MaskTableAccess<ClassTraits>;
extern template class MaskTableAccess<MgBndTraits>;
extern template class MaskTableAccess<MgBndCspTraits>;
extern template class MaskTableAccess<MaskTraits>;
extern template class MaskTableAccess<MPointTraits>;

// The CREATE TABLE statement of one table: the first column the integer primary key, reference
// columns with REFERENCES.
template <class Traits> QString CreateTableStatement();

} // namespace maskdb
