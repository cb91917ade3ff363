#pragma once
// A JSON value that keeps the order of object members (QJsonObject sorts its keys), written in
// the compact form: no blanks, members in insertion order.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace base {

class JsonValue {
public:
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : kind_(Kind::Bool), bool_(b) {}
    JsonValue(int i) : kind_(Kind::Int), int_(i) {}
    JsonValue(qint64 i) : kind_(Kind::Int), int_(i) {}
    JsonValue(double d) : kind_(Kind::Double), double_(d) {}
    JsonValue(const QString& s) : kind_(Kind::String), string_(s) {}
    JsonValue(const char* s) : kind_(Kind::String), string_(QString::fromUtf8(s)) {}

    static JsonValue Array() {
        JsonValue v;
        v.kind_ = Kind::Array;
        return v;
    }
    static JsonValue Object() {
        JsonValue v;
        v.kind_ = Kind::Object;
        return v;
    }

    Kind kind() const { return kind_; }

    // Arrays: append an item; returns the stored item.
    JsonValue& Add(const JsonValue& item);
    // Objects: append a member (order kept; no check for repeated keys); returns the stored value.
    JsonValue& Set(const QString& key, const JsonValue& value);

    const QList<JsonValue>& items() const { return items_; }
    const QList<QPair<QString, JsonValue>>& members() const { return members_; }

    QByteArray ToCompact() const;

private:
    void Write(QByteArray& out) const;

    Kind kind_ = Kind::Null;
    bool bool_ = false;
    qint64 int_ = 0;
    double double_ = 0;
    QString string_;
    QList<JsonValue> items_;
    QList<QPair<QString, JsonValue>> members_;
};

// JSON string literal with the escapes of the compact form ("\"", "\\", control characters).
void AppendJsonString(QByteArray& out, const QString& s);
// Numbers as our JSON forms write them: integers plainly, others with FormatDouble; not finite -> null.
QByteArray JsonNumber(double v);

} // namespace base
