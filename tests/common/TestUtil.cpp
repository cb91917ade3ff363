#include "tests/common/TestUtil.h"
#include "base/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

QString TempFolder::file(const QString& relative) const {
    return dir_.path() + u'/' + relative;
}

QString TempFolder::write(const QString& relative, const QByteArray& data) const {
    QString p = file(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << p.toStdString();
    return p;
}

QByteArray TempFolder::read(const QString& relative) const {
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TempProgramFolder::TempProgramFolder() {
    SetProgramFolder(path());
}
TempProgramFolder::~TempProgramFolder() {
    SetProgramFolder(QString());
}

TempCurrentFolder::TempCurrentFolder() : old_(QDir::currentPath()) {
    QDir::setCurrent(path());
}
TempCurrentFolder::~TempCurrentFolder() {
    QDir::setCurrent(old_);
}

ExeTitleScope::ExeTitleScope(const QString& title) {
    SetExeTitle(title);
}
ExeTitleScope::~ExeTitleScope() {
    SetExeTitle(QString());
}

QString TestDataPath(const QString& relative) {
    return QStringLiteral(HCM_TEST_DATA_DIR "/") + relative;
}

QByteArray TestData(const QString& relative) {
    QFile f(TestDataPath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TableColumn(const QTableWidget& table, int column) {
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r)
        cells << (table.item(r, column) ? table.item(r, column)->text() : QString());
    return cells;
}

QString CapturedStdout(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

bool EnsureCommaLocale() {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    auto loadable = [&saved] {
        const bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        std::setlocale(LC_ALL, saved.c_str());
        return ok;
    };
    if (loadable())
        return true;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        return false;
    // One folder per user, kept between runs: compiling the locale takes a second or two.
    const QString root =
        QDir::temp().filePath(QStringLiteral("hcm-test-locales-%1").arg(QString::number(getuid())));
    const QString target = root + QStringLiteral("/de_DE.UTF-8");
    if (!QFileInfo::exists(target + QStringLiteral("/LC_NUMERIC"))) {
        // Test programs run in parallel: each compiles beside the target and renames into place.
        const QString mine = root + QStringLiteral("/build-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(mine);
        QProcess p;
        p.start(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                            QStringLiteral("UTF-8"), mine + QStringLiteral("/de_DE.UTF-8")});
        p.waitForFinished(60000);
        QDir().rename(mine + QStringLiteral("/de_DE.UTF-8"), target);
        QDir(mine).removeRecursively();
    }
    setenv("LOCPATH", QFile::encodeName(root).constData(), 1);
    if (loadable())
        return true;
    unsetenv("LOCPATH");
    return false;
}
