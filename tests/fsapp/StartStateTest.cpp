/*
 * Checks the helpers behind the program's start: title and about texts, file names beside the
 * program, dark-colour detection, the run log, and the byte form of saved dialog states. The log
 * tests write through StartLogFile and LogLine into a temporary folder, then read the files back.
 * The state tests pair StoreStateTexts with LoadStateTexts, first on sound bytes and then on
 * damaged ones.
 */
#include "base/Log.h"
#include "fsapp/KorvessaStart.h"
#include "tests/common/TestUtil.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace base;

TEST(StartState, TitleAndAboutTexts) {
    EXPECT_EQ(StartWindowTitle("Sample"), " Sample: Ombrel-FS ver. 2.6.3");
    EXPECT_EQ(StartWindowTitle("korvessa", "1.0"), " korvessa: Ombrel-FS ver. 1.0");
    // A title holding "%s" stays as it is.
    EXPECT_EQ(StartWindowTitle("a%sb"), " a%sb: Ombrel-FS ver. 2.6.3");
    EXPECT_EQ(QString::fromLatin1(ProgramVersion).size(), 5);
    EXPECT_EQ(AboutText(), "HCM software is used for co-ordination of fixed service stations according to "
                           "Ombrel-Agreement\n\nVersion: 2.6.3");
}

TEST(StartState, FilesBesideTheProgram) {
    TempProgramFolder folder;
    ExeTitleScope title("Sample");
    EXPECT_EQ(WindowStateFile(), folder.path() + "/Sample.cfg");
    EXPECT_EQ(LogFileName(), folder.path() + "/Sample.log");
}

TEST(StartState, DarkColours) {
    struct Case {
        QColor colour;
        bool dark;
    };
    // The two greys pin the boundary: 127 is dark, 128 is not. Blue and yellow both have a
    // brightest channel of 255 yet differ, so that channel alone cannot decide.
    const Case cases[] = {
        {Qt::white, false},
        {Qt::black, true},
        {QColor(30, 30, 30), true},
        {QColor(240, 240, 240), false},
        {QColor(0, 0, 255), true},
        {QColor(255, 255, 0), false},
        {QColor(128, 128, 128), false},
        {QColor(127, 127, 127), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDarkColor(c.colour), c.dark) << c.colour.name().toStdString();
}

TEST(StartState, LogFileKeepsThePreviousRun) {
    TempProgramFolder folder;
    const QString log = folder.file("k.log");
    ASSERT_TRUE(StartLogFile(log, 100));
    EXPECT_TRUE(QFile::exists(log));
    EXPECT_FALSE(QFile::exists(log + ".1"));

    // Text in the log now stands for an earlier run: the next start must move it to ".1" and leave
    // an empty log.
    folder.write("k.log", "first run\n");
    ASSERT_TRUE(StartLogFile(log, 100));
    EXPECT_EQ(folder.read("k.log"), QByteArray());
    EXPECT_EQ(folder.read("k.log.1"), "first run\n");

    // A log over the limit is not kept; the older copy goes too.
    folder.write("k.log", QByteArray(101, 'x'));
    // At 101 bytes the log is one over the limit of 100, so the start empties it and also removes
    // the ".1" left by the step above.
    ASSERT_TRUE(StartLogFile(log, 100));
    EXPECT_FALSE(QFile::exists(log + ".1"));
    EXPECT_EQ(folder.read("k.log"), QByteArray());

    EXPECT_FALSE(StartLogFile(folder.file("no/such/folder/k.log"), 100));
}

TEST(StartState, LogKeepsWithinItsLimitWhileRunning) {
    TempProgramFolder folder;
    const QString log = folder.file("k.log");
    ASSERT_TRUE(StartLogFile(log, 40));
    SetLogFile(log, 40);
    LogLine("0123456789abcdefghi"); // 20 bytes with the line break
    LogLine("jklmnopqrstuvwxyz01");
    EXPECT_EQ(folder.read("k.log").size(), 40);
    // The two lines fill the limit exactly, 20 + 20 = 40. Six more bytes would make 46, so the
    // full log moves to ".1" first and the new line starts a fresh file.
    LogLine("third");
    EXPECT_EQ(folder.read("k.log"), "third\n");
    EXPECT_EQ(folder.read("k.log.1"), "0123456789abcdefghi\njklmnopqrstuvwxyz01\n");
    // The log target is shared beyond this test, so it is reset before the temporary folder goes
    // out of scope.
    SetLogFile(QString());
}

TEST(StartState, StateTextsRoundTrip) {
    const StateTexts cases[] = {
        {},
        {{"frmEdit_", "abc"}},
        {{"frmEdit_", QString()}, {"frmCalc_", QString::fromUtf8("\xD0\x9C\n;=x")}},
    };
    for (const StateTexts& c : cases) {
        // The target starts with an entry of its own, so a load that merged instead of replacing
        // would fail, even for the empty case.
        StateTexts back{{"old", "value"}};
        ASSERT_TRUE(LoadStateTexts(StoreStateTexts(c), back));
        EXPECT_EQ(back, c);
    }
}

TEST(StartState, DamagedStateTextsChangeNothing) {
    const StateTexts original{{"frmEdit_", "e"}, {"frmCalc_", "c"}};
    const QByteArray good = StoreStateTexts(original);

    // Writes the stored layout by hand, so that version and list lengths can be wrong while the
    // stream itself stays readable.
    auto stream = [](qint32 version, const QStringList& keys, const QStringList& values) {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << version << keys << values;
        return out;
    };
    const QByteArray cases[] = {
        QByteArray(),
        good.left(good.size() / 2),
        good.left(good.size() - 1),
        good + "x",
        stream(1, {"a"}, {"b"}),
        stream(0, {"a", "b"}, {"x"}),
        stream(0, {"a"}, {"x", "y"}),
        QByteArray(40, '\xff'),
    };
    for (const QByteArray& bytes : cases) {
        // Each case gets a fresh copy, and a refused load must leave both entries untouched, even
        // when part of the input was readable.
        StateTexts texts = original;
        EXPECT_FALSE(LoadStateTexts(bytes, texts)) << bytes.toHex().toStdString();
        EXPECT_EQ(texts, original);
    }
}
