// What the entry dialogs decide without widgets: the texts a mask point store writes, the point
// dialog's number form, the pattern edits by row, the page code lists and the state texts.
#include "fsviews/DialogValues.h"
#include "base/Null.h"
#include "fsmodel/HcmData.h"
#include "fsviews/DlgStateMap.h"

#include <gtest/gtest.h>

using namespace fsviews;
using namespace fsmodel;

TEST(DialogValues, MaskPointStoreKeepsUntouchedTexts) {
    struct Case {
        QString stored, given, shown, now;
        bool changed;
        QString text;
    };
    const Case cases[] = {
        {"7.50", "7.50", "7.5", "7.5", false, "7.50"}, // untouched: the exact text stays
        {"abc", "abc", "", "", false, "abc"},          // a non-number stays too
        {"7.50", "7.50", "7.5", "8", true, "8"},       // typed
        {"abc", "abc", "", "1", true, "1"},
        {"7.5", "7.5", "7.5", "", true, ""},        // emptied
        {"7.50", "3.5", "3.5", "3.5", true, "3.5"}, // a chosen mask point differs from the record
        {"3.5", "3.5", "3.5", "3.5", false, "3.5"}, // ... or equals it
        {"", "", "", "", false, ""},
    };
    for (const Case& c : cases) {
        const StoredValue v = StorePointValue(c.stored, c.given, c.shown, c.now);
        EXPECT_EQ(v.changed, c.changed) << c.stored.toStdString() << " " << c.now.toStdString();
        EXPECT_EQ(v.text, c.text) << c.stored.toStdString() << " " << c.now.toStdString();
    }
}

TEST(DialogValues, PointValueTextOfListValues) {
    EXPECT_EQ(PointValueText(QVariant(QString("7.50"))), "7.50");
    EXPECT_EQ(PointValueText(QVariant(3.5)), "3.5");
    EXPECT_EQ(PointValueText(QVariant(-10.0)), "-10");
    EXPECT_EQ(PointValueText(QVariant(base::NullDouble)), "");
    EXPECT_EQ(PointValueText(QVariant()), "");
}

TEST(DialogValues, PointDialogNumbers) {
    EXPECT_EQ(ConvDouble::Format(2.34), "2.3");
    EXPECT_EQ(ConvDouble::Format(5.67), "5.7");
    EXPECT_EQ(ConvDouble::Format(base::NullDouble), "0.0");
    EXPECT_EQ(ConvDouble::Format(-180), "-180.0");
    // Untouched: the exact value; typed: the text's number; emptied: the null.
    EXPECT_EQ(PointFieldValue(2.34, "2.3", "2.3"), 2.34);
    EXPECT_EQ(PointFieldValue(2.34, "2.3", "2.4"), 2.4);
    EXPECT_EQ(PointFieldValue(2.34, "2.3", "1,5"), 1.5);
    EXPECT_TRUE(base::IsNull(PointFieldValue(2.34, "2.3", "")));
}

TEST(DialogValues, PatternEditsByRow) {
    CpXpPattern p = CpXpPattern::CoPolar();
    p.points = {{0, 0}, {10, 3}, {10, 5}, {20, 9}};
    // The second of two points with angle 10 is the one changed or removed.
    EXPECT_TRUE(ReplacePatternRow(p, 2, {11, 6}));
    EXPECT_EQ(p.points, (QList<QPointF>{{0, 0}, {10, 3}, {11, 6}, {20, 9}}));
    EXPECT_TRUE(RemovePatternRow(p, 1));
    EXPECT_EQ(p.points, (QList<QPointF>{{0, 0}, {11, 6}, {20, 9}}));
    for (int row : {-1, 3, 100}) {
        EXPECT_FALSE(ReplacePatternRow(p, row, {1, 1}));
        EXPECT_FALSE(RemovePatternRow(p, row));
    }
    EXPECT_EQ(p.points.size(), 3);
}

TEST(DialogValues, PageCodesCoverTheEntryOnce) {
    QStringList all = GeneralPageCodes() + EquipPageCodes() + AntPageCodes();
    EXPECT_EQ(GeneralPageCodes().size(), 22);
    EXPECT_EQ(EquipPageCodes().size(), 10);
    EXPECT_EQ(AntPageCodes().size(), 10);
    for (int i = 1; i <= 6; ++i)
        all << QString("7Gf%1").arg(i) << QString("7Ga%1").arg(i);
    all << "9XCPan"
        << "9XCPat"
        << "9XXPan"
        << "9XXPat";
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 22 + 10 + 10 + 12 + 4);
    EXPECT_FALSE(all.contains("4C"));
    // Every field of an entry but 4C, which shows as 4C1 and 4C2.
    HCMFS::HcmEntry entry;
    for (const QString& code : all)
        EXPECT_NE(entry.FindFld(code), nullptr) << code.toStdString();
    QStringList fields;
    for (qsizetype i = 0; i < entry.flds.size(); ++i)
        fields << entry.flds.valueAt(i).code();
    fields.removeOne("4C");
    fields.sort();
    all.sort();
    EXPECT_EQ(all, fields);
    EXPECT_EQ(CoEntryEditCodes(), (QStringList{"13Y", "2Z", "13Z"}));
}

TEST(DialogValues, StateTextsAndStateBytes) {
    const QByteArray bytes("\x00\x01state\xff", 8);
    QByteArray back;
    ASSERT_TRUE(StateBytes(StateText(bytes), back));
    EXPECT_EQ(back, bytes);
    back = "kept";
    EXPECT_FALSE(StateBytes("not base64 !", back));
    EXPECT_EQ(back, "kept");

    const DlgStateMap map{{"ViewHeader", "a"}, {"EditEntryDlg", StateText(bytes)}};
    DlgStateMap read{{"old", "x"}};
    ASSERT_TRUE(LoadStateTexts(StoreStateTexts(map), read));
    EXPECT_EQ(read, map);
    EXPECT_FALSE(LoadStateTexts(StoreStateTexts(map).chopped(1), read));
    EXPECT_EQ(read, map);
}
