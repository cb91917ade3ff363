#pragma once
// The checks behind the grid cells of the data views: a converter gives back what it was given,
// unchanged, or refuses it with a message for the user. It never rewrites the input.
#include <QString>

namespace HCMFS {

struct ConvValue {
    QString text;  // the input, unchanged, when accepted
    QString error; // the message when refused; null when accepted

    bool IsError() const { return !error.isNull(); }
    static ConvValue Accept(const QString& text) { return {text, QString()}; }
    static ConvValue Refuse(const QString& message) { return {QString(), message}; }
};

// 4C1: DDDEMMSS with degrees 0..180.
ConvValue ConvLongitude(const QString& v);
// 4C2: DDNMMSS with degrees 0..90.
ConvValue ConvLatitude(const QString& v);
// 7A of transmitters and receivers: 7 to 9 bytes, required.
ConvValue ConvEmissionTxRx(const QString& v);
// 7A of passive entries: empty, or 7 to 9 bytes.
ConvValue ConvEmissionPassive(const QString& v);
// 13X: empty, or a reference whose six parts meet their requirements.
ConvValue ConvCoRef(const QString& v);

} // namespace HCMFS
