#include "fsmodel/IniCfg.h"

#include "base/Log.h"
#include "base/Program.h"
#include "base/SaveFile.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <QFileInfo>
#include <QStringDecoder>

using namespace base;

namespace fsmodel {

namespace {

bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// Only blanks and tabs may stand between a key and its "=".
bool IsLineBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

QString IniCfg::DefaultFileName() {
    return ExeTitle() + QStringLiteral(".ini");
}

IniCfg::IniCfg() : fileName(DefaultFileName()) {
    Load();
}

IniCfg::IniCfg(const QString& name) : fileName(TrimBoth(name).isEmpty() ? DefaultFileName() : name) {
    Load();
}

IniCfg::IniCfg(const QString& name, const Pairs& defaults) : IniCfg(name) {
    if (values.isEmpty())
        for (const auto& p : defaults)
            Set(p.first, p.second);
}

IniCfg::Pairs IniCfg::Parse(const QByteArray& bytes) {
    Pairs out;
    const char* s = bytes.constData();
    qsizetype n = bytes.size();
    // A byte-order mark left by an editor would otherwise hide the first key.
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < n) {
        qsizetype eol = bytes.indexOf('\n', pos);
        if (eol < 0)
            eol = n;
        qsizetype i = pos;
        while (i < eol && IsTrimChar(QChar(s[i])))
            i++;
        if (i < eol && IsIdentStart(s[i])) {
            qsizetype k = i;
            while (k < eol && IsIdentChar(s[k]))
                k++;
            qsizetype e = k;
            while (e < eol && IsLineBlank(s[e]))
                e++;
            if (e < eol && s[e] == '=') {
                QString key = QString::fromUtf8(s + i, k - i);
                // A byte-order mark inside a value is part of it: dropping it would leave blanks
                // after it that the next load trims, so the value would change on every save.
                QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                                QStringConverter::Flag::Stateless);
                QString value = utf8(TrimBoth(QByteArray(s + e + 1, eol - e - 1)));
                out.append({key, value});
            }
        }
        pos = eol + 1;
    }
    return out;
}

bool IniCfg::Load() {
    values.clear();
    refusal_ = OddFileReason(fileName, kSettingsFileLimit);
    QByteArray bytes;
    if (refusal_.isEmpty() && ReadWholeFile(fileName, bytes, kSettingsFileLimit))
        values = Parse(bytes);
    return !values.isEmpty();
}

QByteArray IniCfg::ToBytes() const {
    QByteArray out;
    for (const auto& p : values) {
        out += p.first.toUtf8();
        out += '=';
        out += p.second.toUtf8();
        out += '\n';
    }
    return out;
}

bool IniCfg::Save() {
    lastError_.clear();
    // A line feed would end the value early and could even add a key of its own on reading. A
    // carriage return inside a value reads back as it was, so a hand-edited file holding one must
    // not stop every later save.
    for (const auto& p : values) {
        if (p.first.contains(u'\n') || p.first.contains(u'\r') || p.second.contains(u'\n')) {
            lastError_ = tr_("the value of \"%1\" holds a line break").arg(p.first);
            LogLine(QStringLiteral("Saving %1 failed: %2").arg(fileName, lastError_));
            return false;
        }
    }
    if (const QString odd = OddFileReason(fileName, kSettingsFileLimit); !odd.isEmpty()) {
        LogLine(QStringLiteral("%1 left as it is: %2").arg(fileName, odd));
        return true;
    }
    const Result saved = SaveFileAtomic(fileName, ToBytes());
    if (saved)
        return true;
    lastError_ = saved.Reason();
    if (lastError_.isEmpty())
        lastError_ = tr_("cannot write the file");
    LogLine(QStringLiteral("Saving %1 failed: %2").arg(fileName, lastError_));
    return false;
}

QString IniCfg::FullPath() const {
    return QFileInfo(fileName).absoluteFilePath();
}

QString IniCfg::Get(const QString& key) const {
    for (const auto& p : values)
        if (p.first == key)
            return p.second;
    return QString();
}

void IniCfg::Set(const QString& key, const QString& value) {
    for (auto& p : values)
        if (p.first == key) {
            p.second = value;
            return;
        }
    values.append({key, value});
}

QString IniCfg::ToString() const {
    QString out = QStringLiteral("IniCfg:\n");
    for (const auto& p : values)
        out += u' ' + p.first + u'=' + p.second + u'\n';
    return out;
}

} // namespace fsmodel
