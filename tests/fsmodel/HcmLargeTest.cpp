// 100,000 entries with antenna patterns saved and opened again in every file form.
#include "fsmodel/HcmPack.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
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

namespace {
// Asks to stop at its `cancelAt`-th step.
class CancellingProgress : public base::Progress {
public:
    explicit CancellingProgress(int cancelAt) : cancelAt_(cancelAt) {}
    void SetTitle(const QString&) override {}
    void SetText(const QString&) override {}
    void SetTotal(int total) override { total_ = total; }
    void SetPos(int pos) override { pos_ = pos; }
    int Pos() const override { return pos_; }
    int Total() const override { return total_; }
    bool Step() override {
        pos_++;
        return ++steps_ >= cancelAt_;
    }
    bool Canceled() const override { return steps_ >= cancelAt_; }
    void Show() override {}
    void Close() override {}
    int steps() const { return steps_; }

private:
    int cancelAt_, total_ = 0, pos_ = 0, steps_ = 0;
};

// The text form of a file of kEntries entries.
QByteArray LargeText() {
    QByteArray text = "1;Large;F;HRV;;;;;100000;07032024;\r\n";
    text.reserve(kEntries * 400);
    for (int i = 0; i < kEntries; i++) {
        AppendEntryLine(text, i);
        text += "\r\n";
    }
    return text;
}

QByteArray PackState(const HcmPack& p) {
    QByteArray out;
    static_cast<void>(p.Jsonize(out));
    return out + p.fileName.toUtf8() + char('0' + int(p.fileType));
}
} // namespace

TEST(HcmLarge, HundredThousandEntriesComeBackInEveryForm) {
    TempFolder tmp;
    QByteArray text = LargeText();
    const QString txt = tmp.write(QStringLiteral("large.txt"), text);

    HcmPack pack;
    QString error;
    ASSERT_TRUE(Succeeded(pack.LoadTxt(txt), &error)) << error.toStdString();
    ASSERT_EQ(pack.GetCount(), kEntries);

    // The text form gives back its bytes.
    ASSERT_TRUE(Succeeded(pack.SaveTxt(tmp.file(QStringLiteral("saved.txt"))), &error))
        << error.toStdString();
    EXPECT_TRUE(tmp.read(QStringLiteral("saved.txt")) == text);
    text.clear();
    text.squeeze();

    {
        HcmPack fromJson;
        ASSERT_TRUE(Succeeded(pack.SaveJson(tmp.file(QStringLiteral("large.json"))), &error))
            << error.toStdString();
        ASSERT_TRUE(Succeeded(fromJson.LoadJson(tmp.file(QStringLiteral("large.json"))), &error))
            << error.toStdString();
        ExpectSamePack(pack, fromJson, "JSON");
    }

    // The sheet of this workbook unpacks to more than 256 MiB, which a workbook part could never
    // be before; every workbook the program writes must open again.
    HcmPack fromXlsx;
    ASSERT_TRUE(Succeeded(pack.SaveXlsx(tmp.file(QStringLiteral("large.xlsx"))), &error))
        << error.toStdString();
    EXPECT_GT(SheetBytes(tmp.file(QStringLiteral("large.xlsx"))), 256ll * 1024 * 1024);
    ASSERT_TRUE(Succeeded(fromXlsx.LoadXlsx(tmp.file(QStringLiteral("large.xlsx"))), &error))
        << error.toStdString();
    ExpectSamePack(pack, fromXlsx, "XLSX");

    // A load of the workbook cancelled part of the way leaves the pack it was to replace.
    HcmPack small;
    ASSERT_TRUE(small.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    const QByteArray before = PackState(small);
    CancellingProgress progress(3);
    const base::Result cancelled = small.LoadXlsx(tmp.file(QStringLiteral("large.xlsx")), &progress);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(cancelled.Reason(), "Cancelled");
    EXPECT_EQ(PackState(small), before);
}

// A load or save cancelled part of the way changes nothing: the pack stays as it was, and so does
// the file that a save would have replaced, byte for byte.
TEST(HcmLarge, CancelledLoadsAndSavesChangeNothing) {
    TempFolder tmp;
    QByteArray text = LargeText();
    const QString txt = tmp.write(QStringLiteral("large.txt"), text);
    text.clear();
    text.squeeze();
    HcmPack large;
    ASSERT_TRUE(large.LoadTxt(txt));
    ASSERT_EQ(large.GetCount(), kEntries);
    const QString json = tmp.file(QStringLiteral("large.json"));
    ASSERT_TRUE(large.SaveJson(json));

    HcmPack small;
    ASSERT_TRUE(small.LoadTxt(TestDataPath("fsmodel/hcm_roundtrip.txt")));
    const QByteArray smallState = PackState(small);
    struct Form {
        const char* name;
        std::function<base::Result(HcmPack&, base::Progress*)> load; // of the large file
        std::function<base::Result(HcmPack&, const QString&, base::Progress*)> save;
    };
    const Form forms[] = {
        {"text", [&](HcmPack& p, base::Progress* g) { return p.LoadTxt(txt, g); },
         [](HcmPack& p, const QString& path, base::Progress* g) { return p.SaveTxt(path, g); }},
        {"JSON", [&](HcmPack& p, base::Progress* g) { return p.LoadJson(json, g); },
         [](HcmPack& p, const QString& path, base::Progress* g) { return p.SaveJson(path, g); }},
        {"workbook", nullptr,
         [](HcmPack& p, const QString& path, base::Progress* g) { return p.SaveXlsx(path, g); }},
    };
    const QByteArray old = QByteArray("Old contents that a cancelled save must leave\n").repeated(3);
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        if (f.load) {
            CancellingProgress progress(1);
            const base::Result r = f.load(small, &progress);
            EXPECT_FALSE(r);
            EXPECT_EQ(r.Reason(), "Cancelled");
            EXPECT_GE(progress.steps(), 1);
            EXPECT_EQ(PackState(small), smallState);
        }
        TempFolder dir;
        const QString path = dir.write("old.data", old);
        CancellingProgress progress(2);
        const base::Result r = f.save(large, path, &progress);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.Reason(), "Cancelled");
        EXPECT_EQ(progress.Total(), kEntries);
        EXPECT_EQ(dir.read("old.data"), old);
        EXPECT_EQ(FilesIn(dir.path()), QStringList{"old.data"}); // nothing left behind
    }
    // Without a cancel the same progress runs to the end.
    CancellingProgress never(1 << 30);
    HcmPack again;
    ASSERT_TRUE(again.LoadJson(json, &never));
    EXPECT_EQ(again.GetCount(), kEntries);
}
