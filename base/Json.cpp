/*
 * Builds JSON values as a tree and writes them as compact UTF-8 text. Add and Set grow a value,
 * and ToCompact passes one buffer down through the recursive Write, so nested values append to the
 * same bytes. Strings and doubles go through the two free functions, which can also be used
 * without a tree.
 */
#include "base/Json.h"
#include "base/Format.h"

#include <cmath>

namespace base {

// Turns the value into an array whatever it was before. The returned reference is good only until
// the next Add, which may move the stored items.
JsonValue& JsonValue::Add(const JsonValue& item) {
    kind_ = Kind::Array;
    items_.append(item);
    return items_.last();
}

// Here too the kind is switched and the returned reference lasts only until the next Set.
JsonValue& JsonValue::Set(const QString& key, const JsonValue& value) {
    kind_ = Kind::Object;
    members_.append({key, value});
    return members_.last().second;
}

QByteArray JsonValue::ToCompact() const {
    QByteArray out;
    Write(out);
    return out;
}

void AppendJsonString(QByteArray& out, const QString& s) {
    out += '"';
    const QByteArray u = s.toUtf8();
    for (char ch : u) {
        // Unsigned, so the bytes of a multi-byte UTF-8 character (0x80 and up) are not taken for
        // control characters below and pass unchanged.
        uchar c = uchar(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

QByteArray JsonNumber(double v) {
    if (!std::isfinite(v))
        return "null";
    return FormatDouble(v).toLatin1();
}

void JsonValue::Write(QByteArray& out) const {
    switch (kind_) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += bool_ ? "true" : "false";
        break;
    case Kind::Int:
        // Written from the 64-bit integer itself, so large values keep digits that the 15 of
        // FormatDouble would round away.
        out += QByteArray::number(int_);
        break;
    case Kind::Double:
        out += JsonNumber(double_);
        break;
    case Kind::String:
        AppendJsonString(out, string_);
        break;
    case Kind::Array:
        out += '[';
        for (qsizetype i = 0; i < items_.size(); i++) {
            if (i)
                out += ',';
            items_[i].Write(out);
        }
        out += ']';
        break;
    case Kind::Object:
        out += '{';
        for (qsizetype i = 0; i < members_.size(); i++) {
            if (i)
                out += ',';
            AppendJsonString(out, members_[i].first);
            out += ':';
            members_[i].second.Write(out);
        }
        out += '}';
        break;
    }
}

} // namespace base
