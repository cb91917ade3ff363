#pragma once
// A key=value ini file held as an ordered list of pairs. Two owners (the configuration and the
// calculation parameters) each keep one on the same file, so a writer that must not lose the
// other's keys loads the file again right before it saves.
#include <QList>
#include <QPair>
#include <QString>

namespace fsmodel {

class IniCfg {
public:
    using Pairs = QList<QPair<QString, QString>>;

    // The default file: the program's title with ".ini", no folder, so it resolves against the
    // process's current folder.
    static QString DefaultFileName();

    IniCfg();
    explicit IniCfg(const QString& fileName);
    // `defaults` are copied in when the file gives no pair.
    IniCfg(const QString& fileName, const Pairs& defaults);

    // Replaces every pair by those of the file; false when the file gave none (missing,
    // unreadable or without a pair line). A file that is there but is no file to read (a named
    // pipe, a device, one far too large) gives none, and Refusal() says why.
    bool Load();
    // Writes every pair, duplicates included, as "key=value\n" through an atomic save. On
    // failure (also for a value holding a line feed, which the form cannot store) the old file
    // stays as it was and the reason is kept in LastError(). A file that is no file to read is
    // left as it is and nothing is written: its refusal was told when it was read.
    bool Save();
    const QString& LastError() const { return lastError_; }
    // Why the last Load did not read the file although it is there; empty when it read it or when
    // there was none.
    const QString& Refusal() const { return refusal_; }
    // The file's full path, as a message names it (fileName may be a bare name in the current folder).
    QString FullPath() const;

    // Value of the first pair with that key; "" when there is none.
    QString Get(const QString& key) const;
    // Replaces the value of the first pair with that key, or appends a pair.
    void Set(const QString& key, const QString& value);
    QString ToString() const;

    // The file's text in the stored form, and its parsing (exposed for the readers' tests).
    QByteArray ToBytes() const;
    static Pairs Parse(const QByteArray& bytes);

    QString fileName;
    Pairs values;

private:
    QString lastError_;
    QString refusal_;
};

} // namespace fsmodel
