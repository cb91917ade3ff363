#include "msstation/StationJson.h"
#include "base/Tr.h"

#include "base/Json.h"
#include "base/Progress.h"
#include "base/SaveFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

using namespace base;

namespace msstation {

namespace {
// True when AppendJsonString would write the bytes unchanged: valid UTF-8 without control
// characters, quotes or backslashes.
bool PlainJsonText(const QByteArray& text) {
    bool ascii = true;
    for (char c : text) {
        if (uchar(c) < 0x20 || c == '"' || c == '\\')
            return false;
        if (uchar(c) >= 0x80)
            ascii = false;
    }
    return ascii || text.isValidUtf8();
}

// Appends `key":` then the text as AppendJsonString writes it (`key` holds the opening quote and
// the separator before it). Text without anything to escape, the bulk of a station file, is copied
// as it is; anything else goes through AppendJsonString.
void AppendMember(QByteArray& out, const QByteArray& key, const QByteArray& text) {
    out += key;
    if (PlainJsonText(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        AppendJsonString(out, QString::fromUtf8(text));
    }
}

// `"code":` for the first member, `,"code":` for the others, in layout order.
template <size_t N, class Def> std::array<QByteArray, N> MemberKeys(const std::array<Def, N>& fields) {
    std::array<QByteArray, N> keys;
    for (size_t i = 0; i < N; i++)
        keys[i] = QByteArray(i ? ",\"" : "\"") + fields[i].code + "\":";
    return keys;
}

// The header or a record as one object, its members in layout order.
template <class Rec, size_t N, class Def>
void AppendFields(QByteArray& out, const Rec& rec, const std::array<Def, N>& fields) {
    static const auto keys = MemberKeys(fields);
    out += '{';
    for (size_t i = 0; i < N; i++)
        AppendMember(out, keys[i], rec.*fields[i].member);
    out += '}';
}
} // namespace

void StationFileHeader::Jsonize(QByteArray& out) const {
    AppendFields(out, *this, StationHeaderFields());
}

void StationRecord::Jsonize(QByteArray& out) const {
    AppendFields(out, *this, StationRecordFields());
}

void StationFile::Jsonize(QByteArray& out) const {
    out += "{\"header\":";
    header.Jsonize(out);
    out += ",\"stations\":[";
    for (qsizetype i = 0; i < stations.size(); i++) {
        if (i)
            out += ',';
        stations[i].Jsonize(out);
    }
    out += "]}";
}

namespace {
// Recent texts of one column with their bytes: the many equal values of a station file share one
// QByteArray instead of being converted and allocated again.
class TextColumn {
public:
    QByteArray Bytes(const QString& text) {
        for (const auto& [t, b] : recent_)
            if (t == text)
                return b;
        QByteArray b = text.toUtf8();
        recent_[next_] = {text, b};
        next_ = (next_ + 1) % int(recent_.size());
        return b;
    }

private:
    std::array<std::pair<QString, QByteArray>, 4> recent_;
    int next_ = 0;
};

bool TakeText(const QJsonObject& obj, const char* code, QByteArray& field) {
    const auto it = obj.constFind(QLatin1String(code));
    if (it == obj.constEnd())
        return true;
    if (it->isNull()) {
        field.clear();
        return true;
    }
    if (!it->isString())
        return false;
    field = it->toString().toUtf8();
    return true;
}

// The record's codes in the order a QJsonObject walks its keys (sorted), with their field index.
struct CodeField {
    QString code;
    int field;
};
const std::vector<CodeField>& SortedRecordCodes() {
    static const std::vector<CodeField> codes = [] {
        std::vector<CodeField> v;
        const auto& fields = StationRecordFields();
        for (size_t i = 0; i < fields.size(); i++)
            v.push_back({QString::fromLatin1(fields[i].code), int(i)});
        std::sort(v.begin(), v.end(), [](const CodeField& a, const CodeField& b) { return a.code < b.code; });
        return v;
    }();
    return codes;
}

// Field index of a member key, -1 for a key that is no field; `hint` follows the sorted walk so
// that a whole record costs one comparison a member.
int FieldOfKey(const QString& key, size_t& hint) {
    const auto& codes = SortedRecordCodes();
    if (hint < codes.size() && codes[hint].code == key)
        return codes[hint++].field;
    for (size_t i = 0; i < codes.size(); i++)
        if (codes[i].code == key) {
            hint = i + 1;
            return codes[i].field;
        }
    return -1;
}

// One walk over the members rather than a lookup per field: the station list's hot path.
bool TakeRecord(const QJsonObject& obj, StationRecord& rec, TextColumn* columns) {
    const auto& fields = StationRecordFields();
    size_t hint = 0;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const int i = FieldOfKey(it.key(), hint);
        if (i < 0)
            continue;
        QByteArray& field = rec.*fields[size_t(i)].member;
        if (it->isNull()) {
            field.clear();
        } else if (!it->isString()) {
            return false;
        } else {
            field = columns ? columns[i].Bytes(it->toString()) : it->toString().toUtf8();
        }
    }
    return true;
}
} // namespace

bool StationFileHeader::Jsonize(const QJsonObject& in) {
    for (const StationHeaderFieldDef& f : StationHeaderFields())
        if (!TakeText(in, f.code, this->*f.member))
            return false;
    return true;
}

bool StationRecord::Jsonize(const QJsonObject& in) {
    return TakeRecord(in, *this, nullptr);
}

bool StationFile::Jsonize(const QJsonObject& in) {
    const QJsonValue h = in.value(QLatin1String("header"));
    if (h.isObject()) {
        if (!header.Jsonize(h.toObject()))
            return false;
    } else if (!h.isUndefined() && !h.isNull()) {
        return false;
    }
    const QJsonValue s = in.value(QLatin1String("stations"));
    if (s.isArray()) {
        const QJsonArray arr = s.toArray();
        QList<StationRecord> list;
        list.reserve(arr.size());
        std::array<TextColumn, 28> columns;
        for (const QJsonValue& item : arr) {
            if (!item.isObject())
                return false;
            StationRecord rec;
            if (!TakeRecord(item.toObject(), rec, columns.data()))
                return false;
            list.append(std::move(rec));
        }
        stations = std::move(list);
    } else if (!s.isUndefined() && !s.isNull()) {
        return false;
    }
    return true;
}

QByteArray StationFileToJson(const StationFile& file) {
    QByteArray out;
    // About 500 bytes a record: 28 keys, quotes and the 219 bytes of text.
    out.reserve(512 + qsizetype(520) * file.stations.size());
    file.Jsonize(out);
    return out;
}

bool StationFileFromJson(const QByteArray& json, StationFile& file) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    StationFile fresh;
    if (!fresh.Jsonize(doc.object()))
        return false;
    file = std::move(fresh);
    return true;
}

Result SaveStationFileJson(const QString& path, const StationFile& file) {
    const Result saved = SaveFileAtomic(path, StationFileToJson(file));
    if (!saved)
        return Result::Fail(tr_("Error cant open file to write: ") + path + u'\n' + saved.Reason());
    return Result::Ok();
}

Result SaveStationFileJson(const QString& path, StationTextReader& reader, Progress* progress) {
    // Written out in pieces of about this size.
    constexpr qsizetype kFlush = 1 << 20;
    if (progress)
        progress->SetTotal(int(reader.Count() / kStationsPerStep));
    bool canceled = false;
    const Result saved = SaveFileAtomicWith(path, [&](int fd) {
        QByteArray out;
        out.reserve(kFlush + 4096);
        out += "{\"header\":";
        reader.Header().Jsonize(out);
        out += ",\"stations\":[";
        StationRecord rec;
        for (qsizetype n = 0; reader.Next(rec); ++n) {
            if (n)
                out += ',';
            rec.Jsonize(out);
            if (out.size() >= kFlush) {
                if (!WriteAllTo(fd, out.constData(), out.size()))
                    return false;
                out.resize(0);
            }
            if (progress && (n + 1) % kStationsPerStep == 0 && progress->Step()) {
                canceled = true;
                errno = ECANCELED;
                return false;
            }
        }
        if (reader.ReadFailed()) {
            errno = EIO;
            return false;
        }
        out += "]}";
        return WriteAllTo(fd, out.constData(), out.size());
    });
    if (canceled)
        return Result::Fail(tr_("The file was not saved: ") + path);
    if (!saved)
        return Result::Fail(tr_("Error cant open file to write: ") + path + u'\n' + saved.Reason());
    return Result::Ok();
}

Result LoadStationFileJson(const QString& path, StationFile& file) {
    if (!QFileInfo::exists(path))
        return Result::Fail(tr_("File JSON not found: ") + path);
    QByteArray line;
    if (!ReadWholeFile(path, line, kDataFileLimit))
        line.clear(); // read as empty: refused below
    // Our writer puts the document on one line; only that line is read.
    const qsizetype lf = line.indexOf('\n');
    if (lf >= 0) {
        line.truncate(lf);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!StationFileFromJson(line, file))
        return Result::Fail(tr_("Error while parsing JSON"));
    return Result::Ok();
}

} // namespace msstation
