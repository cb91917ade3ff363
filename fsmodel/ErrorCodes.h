#pragma once
// One table turns every numeric error code, the program's and the calculation engine's (they share
// one numbering), into its message.
#include <QHash>
#include <QList>
#include <QString>

namespace fsmodel {

struct HcmError {
    int code = 0;
    QString text;

    HcmError() = default;
    HcmError(int c, const QString& t) : code(c), text(t) {}

    // "<code>: <text>"; a null code gives an empty code part.
    QString ToString() const;
};

class ErrorCodes {
public:
    // Fills the table with every known code, in ascending order.
    ErrorCodes();

    // A code already present keeps its place; its message grows by "\n" and the new text.
    void Add(int code, const QString& text);
    // Unknown codes give -1 with "Unknown error code: <code>".
    HcmError Get(int code) const;

    int GetCount() const { return int(order_.size()); }
    // The codes in the order they were added.
    const QList<int>& GetCodes() const { return order_; }

    // The program-wide table, complete before main() runs.
    static const ErrorCodes& Instance();

private:
    QList<int> order_;
    QHash<int, QString> texts_;
};

// Shorthand for ErrorCodes::Instance().Get(code).
HcmError GetHcmError(int code);

} // namespace fsmodel
