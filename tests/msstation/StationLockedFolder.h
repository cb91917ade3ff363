#pragma once
// A folder in which no file can be created or replaced while the guard lives: read-only
// permissions, and for root (whom permissions do not stop) the immutable attribute.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

class StationLockedFolder {
public:
    explicit StationLockedFolder(const QString& folder) : folder_(folder) {
        perms_ = QFileInfo(folder).permissions();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (Writable()) {
            chattr_ = QProcess::execute("chattr", {"+i", folder}) == 0;
        }
        locked_ = !Writable();
    }
    ~StationLockedFolder() {
        if (chattr_)
            QProcess::execute("chattr", {"-i", folder_});
        QFile::setPermissions(folder_, perms_);
    }
    bool locked() const { return locked_; }

private:
    bool Writable() const {
        QFile probe(folder_ + "/.probe");
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }
    QString folder_;
    QFile::Permissions perms_;
    bool chattr_ = false;
    bool locked_ = false;
};
