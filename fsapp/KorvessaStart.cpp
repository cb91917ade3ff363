#include "fsapp/KorvessaStart.h"

#include "base/Program.h"
#include "base/Tr.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>

using namespace base;

namespace korvessa {

namespace {

// Fills the "%s" places of a translated format in order; a translation may move them but
// not drop them.
QString FillS(QString format, const QStringList& args) {
    qsizetype from = 0;
    for (const QString& a : args) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        format.replace(at, 2, a);
        from = at + a.size();
    }
    return format;
}

} // namespace

QString WindowStateFile() {
    return AppendFileName(ProgramFolder(), ExeTitle() + QStringLiteral(".cfg"));
}

QString StartWindowTitle(const QString& exeTitle, const QString& version) {
    return FillS(tr_(" %s: Ombrel-FS ver. %s"), {exeTitle, version});
}

QString AboutText(const QString& version) {
    return tr_("HCM software is used for co-ordination of fixed service stations according to "
               "Ombrel-Agreement") +
           tr_("\n\nVersion: ") + version;
}

bool IsDarkColor(const QColor& color) {
    // Perceived brightness (ITU-R BT.601 weights) below the middle grey.
    const int r = color.red(), g = color.green(), b = color.blue();
    return (r * 299 + g * 587 + b * 114) / 1000 < 128;
}

QString LogFileName() {
    return AppendFileName(ProgramFolder(), ExeTitle() + QStringLiteral(".log"));
}

bool StartLogFile(const QString& path, qint64 limit) {
    const QString previous = path + QStringLiteral(".1");
    QFileInfo info(path);
    if (info.exists()) {
        QFile::remove(previous);
        if (info.size() <= limit)
            QFile::rename(path, previous);
        else
            QFile::remove(path);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

QByteArray StoreStateTexts(const StateTexts& texts) {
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

bool LoadStateTexts(const QByteArray& data, StateTexts& texts) {
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    qint32 version = -1;
    QStringList keys, values;
    s >> version;
    if (s.status() != QDataStream::Ok || version != 0 || !ReadTextList(s, data.size(), keys) ||
        !ReadTextList(s, data.size(), values) || keys.size() != values.size() || !s.atEnd())
        return false;
    StateTexts read;
    for (qsizetype i = 0; i < keys.size(); ++i)
        read.insert(keys[i], values[i]);
    texts = read;
    return true;
}

} // namespace korvessa
