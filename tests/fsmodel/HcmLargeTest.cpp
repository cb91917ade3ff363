// 100,000 entries with antenna patterns saved and opened again in every file form.
#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>
#include <zip.h>

using namespace HCMFS;
using namespace fsmodel;

namespace {

constexpr int kEntries = 100000;

// Entries of the kinds a real file mixes: most with patterns of up to six points, some with empty
// pattern fields and some with a name but no points, so that rows of a workbook differ in width.
void AppendEntryLine(QByteArray& out, int i) {
    static const char* kinds[] = {"TX", "RX", "PTX", "PRX"};
    char coords[32];
    std::snprintf(coords, sizeof coords, "0%dE%02d%02d45N%02d%02d", 13 + i % 6, i % 60, (i * 7) % 60, i % 60,
                  (i * 3) % 60);
    out.append(kinds[i % 4]).append(';').append(QByteArray::number(7.1 + (i % 50) * 0.01));
    out.append(";G;A;FX;CO;P;01022024;Station ").append(QByteArray::number(i)).append(";HRV;");
    out.append(coords).append(';').append(QByteArray::number(100 + i % 900));
    out.append(";28M0D7W;Maker;Radio-18;STM-1;28;0;30;45;60;60;;;;;;;A;;28;10.5;;");
    out.append(QByteArray::number((i * 37) % 3600 / 10.0));
    out.append(";-1.5;V;-140;2.5;25;Remark \xC3\xA9;A;15012024;20022024;HRV2024Z000001;AntCo;ANT-");
    out.append(QByteArray::number(i % 40)).append(";7.1;8.5;38.5;");
    const int shape = i % 10;
    if (shape == 0) {
        out.append(";;;;");
        return;
    }
    if (shape == 1) {
        out.append("CP;0;XP;0;");
        return;
    }
    const int cp = 1 + i % 6, xp = i % 5;
    out.append("CP;").append(QByteArray::number(cp)).append(';');
    for (int k = 0; k < cp; k++)
        out.append(QByteArray::number(k * 10))
            .append(';')
            .append(QByteArray::number(k * (2 + (i % 40) * 0.1)))
            .append(';');
    out.append("XP;").append(QByteArray::number(xp)).append(';');
    for (int k = 0; k < xp; k++)
        out.append(QByteArray::number(k * 10))
            .append(';')
            .append(QByteArray::number(30 + k * 1.5))
            .append(';');
}

void ExpectSamePack(const HcmPack& a, const HcmPack& b, const char* form) {
    ASSERT_EQ(a.GetCount(), b.GetCount()) << form;
    for (qsizetype i = 0; i < a.header.flds.size(); i++)
        EXPECT_EQ(a.header.flds.valueAt(i).val, b.header.flds.valueAt(i).val) << form << " header " << i;
    int failures = 0;
    for (qsizetype k = 0; k < a.entries.size() && failures < 5; k++) {
        const HcmEntry& x = a.entries.valueAt(k);
        const HcmEntry& y = b.entries.valueAt(k);
        bool same = x.type == y.type && x.flds.size() == y.flds.size();
        for (qsizetype i = 0; same && i < x.flds.size(); i++)
            same = x.flds.valueAt(i).val == y.flds.valueAt(i).val;
        if (!same) {
            failures++;
            ADD_FAILURE() << form << ": entry " << k << " differs\n"
                          << x.ToString().toStdString() << y.ToString().toStdString();
        }
    }
}

// The unpacked size of the workbook's sheet.
qint64 SheetBytes(const QString& path) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    const qint64 size = zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st) == 0 ? qint64(st.size) : -1;
    zip_discard(z);
    return size;
}

} // namespace

TEST(HcmLarge, HundredThousandEntriesComeBackInEveryForm) {
    TempFolder tmp;
    QByteArray text = "1;Large;F;HRV;;;;;100000;07032024;\r\n";
    text.reserve(kEntries * 400);
    for (int i = 0; i < kEntries; i++) {
        AppendEntryLine(text, i);
        text += "\r\n";
    }
    const QString txt = tmp.write(QStringLiteral("large.txt"), text);

    HcmPack pack;
    QString error;
    ASSERT_TRUE(pack.LoadTxt(txt, &error)) << error.toStdString();
    ASSERT_EQ(pack.GetCount(), kEntries);

    // The text form gives back its bytes.
    ASSERT_TRUE(pack.SaveTxt(tmp.file(QStringLiteral("saved.txt")), &error)) << error.toStdString();
    EXPECT_TRUE(tmp.read(QStringLiteral("saved.txt")) == text);
    text.clear();
    text.squeeze();

    {
        HcmPack fromJson;
        ASSERT_TRUE(pack.SaveJson(tmp.file(QStringLiteral("large.json")), &error)) << error.toStdString();
        ASSERT_TRUE(fromJson.LoadJson(tmp.file(QStringLiteral("large.json")), &error)) << error.toStdString();
        ExpectSamePack(pack, fromJson, "JSON");
    }

    // The sheet of this workbook unpacks to more than 256 MiB, which a workbook part could never
    // be before; every workbook the program writes must open again.
    HcmPack fromXlsx;
    ASSERT_TRUE(pack.SaveXlsx(tmp.file(QStringLiteral("large.xlsx")), &error)) << error.toStdString();
    EXPECT_GT(SheetBytes(tmp.file(QStringLiteral("large.xlsx"))), 256ll * 1024 * 1024);
    ASSERT_TRUE(fromXlsx.LoadXlsx(tmp.file(QStringLiteral("large.xlsx")), &error)) << error.toStdString();
    ExpectSamePack(pack, fromXlsx, "XLSX");
}
