/*
 * Checks the lists that present an HCM record as fields: single fields, pairs of fields, antenna
 * pattern points and the flattened header. The tests fill an HcmEntry or HcmHeader, load a list
 * from it and compare codes, texts and definitions; the pattern test also stores its points back
 * into the record. Lookups by code return references into the list, so changes made through them
 * matter to later calls.
 */
#include "base/Format.h"
#include "base/Null.h"
#include "fsmodel/CpXpPattern.h"
#include "fsmodel/FldCNV.h"
#include "fsmodel/FldCVE.h"

#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fsmodel;
using namespace base;

namespace {
HcmEntry SampleEntry() {
    HcmEntry e;
    e.SetValue(QStringLiteral("0A"), QStringLiteral("TX"));
    e.SetValue(QStringLiteral("4A"), QStringLiteral("Station"));
    // One text carries both coordinates; its last seven characters, 50N4030, are read back under
    // 4C2 below.
    e.Set4CText(QStringLiteral("030E153050N4030"));
    e.SetValues(QStringLiteral("7A"), {"a", "b"});
    e.SetValue(QStringLiteral("7Gf3"), QStringLiteral("12.5"));
    e.SetValue(QStringLiteral("7Ga3"), QStringLiteral("40"));
    return e;
}
} // namespace

TEST(FieldLists, OneCveListBuiltFromNumbersOrRefreshedAsTemplate) {
    const HcmEntry e = SampleEntry();
    // An empty list is filled with a slot per field number, while one that already has entries
    // keeps their codes, order and edit flags and has the rest refreshed.
    OneCveList built;
    built.Load(e);
    ASSERT_EQ(built.size(), 59);
    EXPECT_EQ(built[0].code, QStringLiteral("0A"));
    EXPECT_EQ(built[0].val.toString(), QStringLiteral("TX"));
    EXPECT_EQ(built[56].code, QStringLiteral("9XXPat"));
    EXPECT_EQ(built[57].code, QString()); // 4C1 and 4C2 live under 1110 and 1111
    EXPECT_EQ(built[58].code, QString());
    EXPECT_EQ(built.Find(QStringLiteral("7A")).val.toString(), QStringLiteral("[a, b]"));

    OneCveList templ;
    templ.append(FldCVE(QStringLiteral("4C2"), false));
    templ.append(FldCVE(QStringLiteral("4A")));
    // A code the record does not know stays in the list, with an empty name and a default
    // definition.
    templ.append(FldCVE(QStringLiteral("XX")));
    templ.Load(e);
    EXPECT_EQ(templ[0].code, QStringLiteral("4C2"));
    EXPECT_FALSE(templ[0].isEdit);
    EXPECT_EQ(templ[0].val.toString(), QStringLiteral("50N4030"));
    EXPECT_FALSE(templ[0].name.isEmpty());
    EXPECT_EQ(templ[1].val.toString(), QStringLiteral("Station"));
    EXPECT_TRUE(templ[1].isEdit);
    EXPECT_EQ(templ[2].name, QString());
    EXPECT_EQ(templ[2].def, FldDef());

    const FldDef def = templ[1].def;
    // Clearing touches the values alone, so the template can be loaded again from another record.
    templ.ClearValues();
    EXPECT_EQ(templ[1].val.toString(), QString());
    EXPECT_EQ(templ[1].def, def);
    EXPECT_FALSE(templ[1].name.isEmpty());

    // A miss returns a reference to a blank entry. Writing to it must not show up in the next
    // miss, so it has to be blank again on each call.
    FldCVE& missing = templ.Find(QStringLiteral("nope"));
    EXPECT_EQ(missing.code, QString());
    missing.code = QStringLiteral("changed by mistake");
    EXPECT_EQ(templ.Find(QStringLiteral("other")).code, QString());
}

TEST(FieldLists, TwoCveListOfTheSpectrumMask) {
    TwoCveList mask = TwoCveList::SpectrumMask();
    ASSERT_EQ(mask.size(), 6);
    mask.Load(SampleEntry());
    FldCVE& b = mask.Find(QStringLiteral("7Ga3"));
    // Comparing addresses proves that Find looks at the second half of a pair too and returns the
    // stored entry, not a copy.
    EXPECT_EQ(&b, &mask[2].b);
    EXPECT_EQ(b.val.toString(), QStringLiteral("40"));
    EXPECT_EQ(mask.Find(QStringLiteral("7Gf3")).val.toString(), QStringLiteral("12.5"));
    EXPECT_EQ(mask.Find(QStringLiteral("4A")).code, QString());
    mask.ClearValues();
    EXPECT_EQ(mask[2].b.val.toString(), QString());

    TwoCveList one;
    one.append({FldCVE(QStringLiteral("A")), FldCVE(QStringLiteral("B"))});
    // An entry made from a code alone has an empty name and value and is editable, hence the 1.
    const QString line = FormatC("  [%s] %s: %s | (isEdit %d)\n", "A", "", "", 1);
    const QString lineB = FormatC("  [%s] %s: %s | (isEdit %d)\n", "B", "", "", 1);
    EXPECT_EQ(one.ToString(), "\n" + line + "\n" + lineB + "\n\n");
    OneCveList list;
    list.append(FldCVE(QStringLiteral("A")));
    EXPECT_EQ(list.ToString(), "OneCveList: " + line + "\n");
}

TEST(FieldLists, RadiationPatternPoints) {
    HcmEntry e;
    // Three angles meet two attenuations: points are formed while both lists have a value, so 20
    // is left out.
    e.SetValues(QStringLiteral("9XCPan"), {"0", "10", "20"});
    e.SetValues(QStringLiteral("9XCPat"), {"0", "3"});
    CpXpPattern p = CpXpPattern::CoPolar();
    p.Load(e);
    EXPECT_EQ(p.points, (QList<QPointF>{{0, 0}, {10, 3}}));
    // Load appends to the points already there, giving 4, which is why ClearPoints comes before
    // the next one.
    p.Load(e);
    EXPECT_EQ(p.points.size(), 4);

    p.ClearPoints();
    e.SetValues(QStringLiteral("9XCPan"), {"12,5", "x"});
    e.SetValues(QStringLiteral("9XCPat"), {"1", "2"});
    p.Load(e);
    // The comma is read as a decimal point, and "x" gives a null angle instead of dropping the
    // point, so the pairs stay aligned.
    ASSERT_EQ(p.points.size(), 2);
    EXPECT_EQ(p.points[0].x(), 12.5);
    EXPECT_TRUE(IsNull(p.points[1].x()));
    p.SetPoint({12.5, 7}); // present: only the attenuation changes
    p.SetPoint({5, 1});    // new: appended even though smaller
    EXPECT_EQ(p.points[0], QPointF(12.5, 7));
    EXPECT_EQ(p.points[2], QPointF(5, 1));
    // Points are found by their angle: 5 becomes (6, 2), while 99 matches nothing and changes
    // nothing.
    p.ReplacePoint(5, {6, 2});
    p.ReplacePoint(99, {1, 1});
    EXPECT_EQ(p.points[2], QPointF(6, 2));
    p.Store(e);
    // The null angle is stored as an empty text, so the two lists keep the same length.
    EXPECT_EQ(e.GetFld(QStringLiteral("9XCPan")).val, (QStringList{"12.5", "", "6"}));
    EXPECT_EQ(e.GetFld(QStringLiteral("9XCPat")).val, (QStringList{"7", "2", "2"}));
    EXPECT_EQ(e.GetFld(QStringLiteral("9Xcpsize")).val, QStringList{"3"}); // the count follows the points
    EXPECT_TRUE(e.GetFld(QStringLiteral("9Xxpsize")).val.isEmpty());
    p.RemovePoint(12.5);
    p.RemovePoint(99);
    EXPECT_EQ(p.points.size(), 2);
    // The null point moves to the front and (6, 2) follows it; removing 99 had no effect.
    EXPECT_EQ(p.points[1], QPointF(6, 2));

    CpXpPattern unknown(QStringLiteral("none"), QStringLiteral("none2"));
    unknown.points = {{1, 1}};
    unknown.Store(e); // codes the record lacks are skipped
    EXPECT_EQ(e.GetFld(QStringLiteral("9XCPan")).val.size(), 3);
    EXPECT_EQ(e.GetFld(QStringLiteral("9Xcpsize")).val, QStringList{"3"});

    CpXpPattern cross = CpXpPattern::CrossPolar();
    cross.Store(e); // no points: the count says so
    EXPECT_EQ(e.GetFld(QStringLiteral("9Xxpsize")).val, QStringList{"0"});
    EXPECT_TRUE(e.GetFld(QStringLiteral("9XXPan")).val.isEmpty());
}

TEST(FieldLists, PointListTextAndFlattenedFields) {
    EXPECT_EQ(PointListToText(QList<QPointF>{}), QStringLiteral("[]"));
    EXPECT_EQ(PointListToText(QList<QPointF>{{10, 3.5}}),
              QStringLiteral("[\t\t\t\t=\t10.000000\t3.500000\n]"));
    EXPECT_EQ(PointListToText(QList<QPointF>{{1, 2}, {3, 4}}),
              QStringLiteral("[\t\t\t\t=\t1.000000\t2.000000\n, \t\t\t\t=\t3.000000\t4.000000\n]"));

    HcmHeader h;
    h.SetValue(QStringLiteral("H10"), QStringLiteral("01022024"));
    const QList<FldCNV> cnv = HcmData::ToCnvList(h);
    ASSERT_EQ(cnv.size(), 10);
    EXPECT_EQ(cnv[0].code, QStringLiteral("H01"));
    // The eight digits stored under H10 are shown as a date with dots, while the field keeps its
    // DATE type.
    EXPECT_EQ(cnv[9].value, QStringLiteral("01.02.2024"));
    EXPECT_EQ(cnv[9].def.type, FldType::DATE);
    EXPECT_TRUE(cnv[9].flag);
    const FldCNV copy(cnv[9]);
    EXPECT_EQ(copy.name, cnv[9].name);
}
