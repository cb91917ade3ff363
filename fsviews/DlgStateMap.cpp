#include "fsviews/DlgStateMap.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

namespace fsviews {

QByteArray StoreStateTexts(const DlgStateMap& texts) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << qint32(0) << QStringList(texts.keys()) << QStringList(texts.values());
    return out;
}

namespace {

// A text list as QDataStream writes it, with its count checked against the bytes that remain before
// anything is reserved: every text takes at least its 4-byte length, so a damaged count cannot ask
// for more memory than the file could fill.
bool ReadTextList(QDataStream& s, qint64 size, QStringList& list) {
    quint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok || count > quint64(size - s.device()->pos()) / 4)
        return false;
    list.clear();
    list.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        s >> text;
        if (s.status() != QDataStream::Ok)
            return false;
        list.append(text);
    }
    return true;
}

} // namespace

bool LoadStateTexts(const QByteArray& data, DlgStateMap& texts) {
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    qint32 version = -1;
    QStringList keys, values;
    s >> version;
    if (s.status() != QDataStream::Ok || version != 0 || !ReadTextList(s, data.size(), keys) ||
        !ReadTextList(s, data.size(), values) || keys.size() != values.size() || !s.atEnd())
        return false;
    DlgStateMap read;
    for (qsizetype i = 0; i < keys.size(); ++i)
        read.insert(keys[i], values[i]);
    texts = read;
    return true;
}

QString StateText(const QByteArray& state) {
    return QString::fromLatin1(state.toBase64());
}

bool StateBytes(const QString& text, QByteArray& state) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    state = *decoded;
    return true;
}

} // namespace fsviews
