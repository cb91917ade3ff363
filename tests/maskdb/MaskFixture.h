#pragma once
// The text files of a small mask database, written into <folder>/CSV, with the rules of the files
// mixed in: column-name lines, CRLF and blank lines, a quoted name holding ";" and doubled quotes,
// spacing 0 and class numbers from 0, rows whose lookups are missing, duplicate keys.
#include "tests/common/TestUtil.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline void WriteMaskFixture(const TempFolder& folder, const QString& sub = QStringLiteral("CSV")) {
    auto put = [&](const char* name, const QByteArray& text) { folder.write(sub + u'/' + name, text); };
    put("maskgroup.txt", "MG_ID;MG_NAME\r\n"
                         "1;Group A\r\n"
                         "\r\n"
                         "2;\"Tx; \"\"wide\"\"\"\n"
                         " \t \n"
                         "5;Empty group\n"
                         "6;\n"
                         "1;Duplicate of 1\n");
    put("bands.txt", "BND_ID;BND_NAME\n1;7 GHz\n2;13 GHz\n");
    put("channel_spacing.txt", "CSP_ID;CSP_MHZ\n0;28\n2;7\n3;14,0\n");
    put("bitrate.txt", "BTR_ID;BTR_BITRARE\n1;2\n2;155\n");
    put("class.txt", "CLA_ID;CLA_NUM;CLA_NAME\nx;0;A\nx;1;5B\n");
    // Link 4 names band 9, which does not exist.
    put("cband.txt", "MGB_ID;MG_ID;BND_ID\n1;1;1\n2;1;2\n3;2;1\n4;1;9\n");
    put("cchannel.txt", "MBC_ID;MGB_ID;CSP_ID\n1;1;0\n2;1;2\n3;1;3\n4;2;3\n5;3;2\n");
    // Mask 4 names bit rate 9, which does not exist; mask 6 has no key fields at all.
    put("cmask.txt", "MSK_ID;MBC_ID;BTR_ID;CLA_NUM;MSK_REMARK\r\n"
                     "1;1;1;0;R\r\n"
                     "2;1;2;1;\r\n"
                     "3;2;1;0;three points\r\n"
                     "4;2;9;0;no bit rate\r\n"
                     "5;3;2;1;eight points\r\n"
                     "6;0;0;-1;nothing\r\n");
    put("mpoints.txt", "MP_ID;MSK_ID;MP_FREQ;MP_ATTEN\n"
                       "1;1;-10;0\n"
                       "2;1;10;25\n"
                       "3;3;0;0\n"
                       "4;3;3,5;20\n"
                       "5;3;7;40\n"
                       "6;5;0;0\n7;5;1;5\n8;5;2;10\n9;5;3;20\n10;5;4;30\n11;5;5;40\n12;5;6;50\n13;5;7;60\n"
                       "\n");
}

// The tree the fixture gives, one line a node: indentation of two blanks a level, then the label.
inline QStringList FixtureTree() {
    const QString m1 = QStringLiteral("2") + QString(7, u' ') + "\t|\tA  \t|\tR";
    const QString m2 = QStringLiteral("155") + QString(5, u' ') + "\t|\t5B \t|\t";
    const QString m3 = QStringLiteral("2") + QString(7, u' ') + "\t|\tA  \t|\tthree points";
    const QString m5 = QStringLiteral("155") + QString(5, u' ') + "\t|\t5B \t|\teight points";
    QStringList t;
    t << "Group A"
      << "  7 GHz"
      << "    7 MHz"
      << "      " + m3 << "        0\t   0"
      << "        3.5\t   20"
      << "        7\t   40"
      << "    14 MHz"
      << "      " + m5;
    for (int i = 0; i < 8; ++i)
        t << QStringLiteral("        %1\t   %2").arg(i).arg(i == 0 ? 0 : i == 1 ? 5 : (i - 1) * 10);
    t << "    28 MHz"
      << "      " + m1 << "        -10\t   0"
      << "        10\t   25"
      << "      " + m2;
    t << "  13 GHz"
      << "    14 MHz";
    t << "Tx; \"wide\""
      << "  7 GHz"
      << "    7 MHz";
    t << "Empty group";
    return t;
}

// The shipped table files (the tree's data/CSV) in <folder>/CSV, each line end turned into
// `lineEnd`, as the run command lays them out beside the program when `lineEnd` is "\n".
inline void WriteShippedTables(const TempFolder& folder, const QByteArray& lineEnd = "\n") {
    const QString csv = QStringLiteral(HCM_SOURCE_DIR "/data/CSV");
    QDirIterator it(csv, QDir::Files);
    while (it.hasNext()) {
        QFile from(it.next());
        if (!from.open(QIODevice::ReadOnly))
            continue;
        QByteArray text = from.readAll();
        text.replace("\r\n", "\n").replace('\r', '\n').replace("\n", lineEnd);
        folder.write("CSV/" + QFileInfo(from).fileName(), text);
    }
}
