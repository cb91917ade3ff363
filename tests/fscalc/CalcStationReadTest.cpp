// The station readers through the text form: (kind, fields, changes) -> (code, members).
#include "fscalc/CalcStation.h"
#include "tests/fscalc/CalcTestLines.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

using namespace HCMFS;
using namespace fscalc;
using namespace fsmodel;

namespace {

// Fifteen significant digits keep 12.75 as "12.75" and hide binary rounding noise in the last
// places.
QString Num(double v) {
    return QString::number(v, 'g', 15);
}

// Writes the pairs one after another with no separator, as in "(0,0)(20,45)", so an empty list
// gives an empty string and the order of the points counts in the comparison.
QString Points(const AntPoints& points) {
    QString s;
    for (const auto& [a, b] : points)
        s += u'(' + Num(a) + u',' + Num(b) + u')';
    return s;
}

// Turns a member named in a table row into text. Flags become 1 or 0 and doubles go through Num,
// so that one comparison in the Cases test can serve members of different types.
QString Member(const CalcStation& s, const QString& name) {
    // The kind is matched without regard to case but not trimmed: "PtX" reads as a passive
    // transmitter, while "TX " gives code 1 and isTx stays 0.
    if (name == u"isTx")
        return s.isTx ? "1" : "0";
    if (name == u"isPassive")
        return s.isPassive ? "1" : "0";
    // Held in GHz whatever the unit: 12750 with M and 12750000 with k both give 12.75. For TX, 1
    // and 43.5 still pass, and 50 is stored although it gives code 1039. PTX and PRX hold 11004
    // instead, but an empty 1A still fails for them.
    if (name == u"frequency")
        return Num(s.frequency);
    if (name == u"name_of_station")
        return s.name_of_station;
    if (name == u"country")
        return s.country;
    // Degrees, minutes and seconds become decimal degrees: 45N3015 is 45 + 30/60 + 15/3600 =
    // 45.5041666666667, and S or W makes the value negative. It stays at -900 until a latitude is
    // read. Longitude is read first, so a malformed latitude leaves a valid longitude in place.
    if (name == u"latitude")
        return Num(s.latitude);
    if (name == u"longitude")
        return Num(s.longitude);
    if (name == u"sLat")
        return s.sLat;
    if (name == u"sLonge")
        return s.sLonge;
    // The fraction is cut off, not rounded: 123.7 gives 123. Text after the number is ignored, so
    // " -12 m" gives -12, but "x1" is an error.
    if (name == u"h_asl")
        return QString::number(s.h_asl);
    if (name == u"eqp_manuf_name")
        return s.eqp_manuf_name;
    if (name == u"eqp_type")
        return s.eqp_type;
    if (name == u"capacity")
        return s.capacity;
    if (name == u"eqclass")
        return s.eqclass;
    if (name == u"channel_spacing")
        return Num(s.channel_spacing);
    // Read for TX alone. The other kinds keep 0 even when 8B holds text that would be an error for
    // TX.
    if (name == u"power")
        return Num(s.power);
    // For TX an empty 8B3 gives 0 and a negative one is an error. RX, PTX and PRX hold 11004
    // without looking at the field, so "x" passes there.
    if (name == u"atpc")
        return Num(s.atpc);
    // Both ends of the range belong to it: 0 and 360 pass, 360.001 fails. The value is stored
    // before the range check, so it can be seen after the error, while elevation, read later, is
    // still 0.
    if (name == u"azimuth")
        return Num(s.azimuth);
    if (name == u"elevation")
        return Num(s.elevation);
    // Trimmed and upper-cased, so " h " gives H. A field of blanks is not the same as an empty
    // one: for TX the first gives code 1012 and the second 16. An unknown letter leaves the member
    // empty.
    if (name == u"polarization")
        return s.polarization;
    if (name == u"noise")
        return Num(s.noise);
    if (name == u"losses")
        return Num(s.losses);
    // Cut to a whole number before the check for negatives, so -0.5 becomes 0 and passes while -1
    // fails. A number too large for the member, such as 1e30, gives 0 and the same code as -1.
    if (name == u"h_ant")
        return QString::number(s.h_ant);
    if (name == u"ant_manuf_name")
        return s.ant_manuf_name;
    if (name == u"ant_type")
        return s.ant_type;
    if (name == u"coord_ref")
        return s.coord_ref;
    // The gain also decides whether a standard pattern can be used: 20.0 passes, 19.9 and 50.1
    // fail. A station with both patterns of its own accepts even a gain of 5, but one with only a
    // co-polar pattern still fails, since the cross-polar one must come from the gain.
    if (name == u"gain")
        return Num(s.gain);
    if (name == u"cp_pattern")
        return s.cp_pattern;
    if (name == u"xp_pattern")
        return s.xp_pattern;
    // A mask that ends at 45 is extended: after (14,45) come (70,45) and (98,50), after (80,45)
    // only (98,50), and a mask that ends at (100,60) gets nothing. If a later pair is bad, the
    // points read before it remain, without the extension.
    if (name == u"mask")
        return Points(s.mask);
    // Negative angles are brought into the circle and the points sorted: -10,1 then 0,2 then 10,3
    // becomes (0,2)(10,3)(350,1). When a point cannot be read, those before it are kept.
    if (name == u"cpData")
        return Points(s.cpData);
    // Angles are treated as in cpData, so -90 becomes 270. A standard pattern fills this list when
    // the entry has no cross-polar one.
    if (name == u"xpData")
        return Points(s.xpData);
    if (name == u"text")
        return s.tError.text;
    // A misspelt name in a row must fail the test. ADD_FAILURE is used because the fatal ASSERT
    // macros cannot stand in a function that returns a value.
    ADD_FAILURE() << "no member " << name.toStdString();
    return {};
}

// Changes that the text form cannot express: "opt:<code>" makes the field optional,
// "vals:<code>=a,b" gives it several values.
void Tweak(HcmEntry& e, const QString& tweaks) {
    // Tweaks run from left to right, and a failed ASSERT leaves this function only, not the test
    // that called it.
    for (const QString& t : tweaks.split(u'|', Qt::SkipEmptyParts)) {
        if (t.startsWith(u"opt:")) {
            const QString code = t.mid(4);
            const HcmFld* f = e.FindFld(code);
            ASSERT_NE(f, nullptr);
            // The definition is copied, so making the field optional here does not change it for
            // other entries.
            FldDef def = f->def();
            def.mandat = FldMandat::OFF;
            // The new field is built from code, name and definition without a value. Rows that use
            // "opt:" therefore describe a field that is both optional and empty.
            const HcmFld optional(code, f->name(), def);
            const int number = int(EntryLine::CellOf(code));
            // The field goes back under its own cell number, in place of the mandatory one.
            e.flds.insert(number, optional);
        } else if (t.startsWith(u"vals:")) {
            // For "vals:1A=7.5,8" eq is 7, so the code is the two characters from position 5 and
            // the values are 7.5 and 8. With nothing after the sign, split still returns one empty
            // string, so "vals:7G1=" sets a list of one empty value.
            const qsizetype eq = t.indexOf(u'=');
            ASSERT_TRUE(e.SetValues(t.mid(5, eq - 5), t.mid(eq + 1).split(u',')));
        }
    }
}

// One row of the table: an entry to build, the code its reading must end with, and the members
// worth checking.
struct Case {
    const char* kind;
    // Changes to the default entry of the kind, separated by bars. A code with nothing after the
    // equals sign empties that field, and an empty string keeps the defaults.
    const char* fields; // EntryLine::Set
    const char* tweaks;
    // Zero is a complete reading. The same fault often has a different code for each kind: a
    // malformed 4C gives 1043 for TX, 1044 for RX, 1102 for PTX and 1103 for PRX.
    int code;
    // Only the members named here are compared; an empty string leaves just the code and its text
    // to check.
    const char* expect; // "member=value|..."
};

// Rows follow the order in which the fields are read, and reading stops at the first error. Many
// rows therefore also name a member read later, to show that it kept its cleared value: with 7G3
// empty, power is still 0. A row for a new rule belongs beside its field and should change nothing
// that is read earlier, or the earlier error would hide the one meant.
const Case kCases[] = {
    // 0A
    {"tx", "", "", 0, "isTx=1|isPassive=0"},
    {"PtX", "", "", 0, "isTx=1|isPassive=1|frequency=11004"},
    {"prx", "", "", 0, "isTx=0|isPassive=1"},
    {"TX ", "", "", 1, "isTx=0|latitude=-900|text=Invalid Type of entry"},
    {"T", "", "", 1, "isTx=0"},
    {"", "", "", 999, "isTx=0|isPassive=0|latitude=-900|longitude=-900|name_of_station="},
    // Not mandatory: the rest is read as a receiver's.
    {"", "9A=400", "opt:0A", 1052, "isTx=0|isPassive=0|azimuth=400"},
    {"", "", "opt:0A", 0, "isTx=0|isPassive=0|power=0|noise=-140"},
    // 1A
    {"TX", "1A=12750|1A1=M", "", 0, "frequency=12.75"},
    {"RX", "1A=12750000|1A1=k", "", 0, "frequency=12.75"},
    {"TX", "1A=50", "", 1039, "frequency=50"},
    {"RX", "1A=0.5", "", 1042, "frequency=0.5"},
    {"TX", "1A=43.5", "", 0, "frequency=43.5"},
    {"TX", "1A=1000|1A1=M", "", 0, "frequency=1"},
    {"TX", "1A=abc", "", 1037, "frequency=0"},
    {"RX", "1A=abc", "", 1040, "frequency=0"},
    {"TX", "1A=", "", 2, "frequency=0|name_of_station="},
    {"PTX", "1A=abc|1A1=xyz", "", 0, "frequency=11004"},
    {"PRX", "1A=", "", 2, "frequency=0"},
    {"TX", "1A= 7,5 GHz", "", 0, "frequency=7.5"},
    {"TX", "", "vals:1A=7.5,8", 1037, "frequency=0"},
    // 1A1
    {"TX", "1A=7500|1A1= m ", "", 0, "frequency=7.5"},
    {"TX", "1A1=MHz", "", 1038, "frequency=7.5"},
    {"RX", "1A1=MHz", "", 1041, ""},
    {"TX", "1A1=", "", 3, "frequency=7.5|name_of_station="},
    {"TX", "1A=7500|1A1=", "opt:1A1", 0, "frequency=7500"},
    // 4A, 4B copied as written
    {"TX", "4A=|4B=", "", 0, "name_of_station=|country="},
    {"TX", "", "vals:4A=a,b", 0, "name_of_station=[a, b]"},
    // 4C
    {"TX", "", "", 0, "sLonge=015E3020|sLat=45N3015|longitude=15.5055555555556|latitude=45.5041666666667"},
    {"TX", "4C=015W302045S3015", "", 0, "longitude=-15.5055555555556|latitude=-45.5041666666667"},
    {"TX", "4C=015E302045N301", "", 1043, "sLonge=015E3020|longitude=15.5055555555556|latitude=-900|sLat="},
    {"RX", "4C=015E302045N301", "", 1044, ""},
    {"PTX", "4C=015E302045N301", "", 1102, ""},
    {"PRX", "4C=015E302045N301", "", 1103, "name_of_station=Sljeme|country=HRV|h_asl=0|eqp_type="},
    {"TX", "4C=garbage", "", 1043, "longitude=0|latitude=-900|sLonge=garbage"},
    {"TX", "4C=361E000045N3015", "", 1043, "longitude=0|latitude=-900"},
    {"RX", "4C=015E302091N0000", "", 1044, "longitude=15.5055555555556|latitude=0|sLat=91N0000"},
    {"TX", "4C=", "", 0, "longitude=-900|latitude=-900|h_asl=310"},
    // 4Z
    {"TX", "4Z=123.7", "", 0, "h_asl=123"},
    {"TX", "4Z= -12 m", "", 0, "h_asl=-12"},
    {"TX", "4Z=x1", "", 1045, "h_asl=0"},
    {"RX", "4Z=x1", "", 1046, ""},
    {"PTX", "4Z=x1", "", 1104, ""},
    {"PRX", "4Z=x1", "", 1105, ""},
    {"TX", "4Z=", "", 7, "eqp_manuf_name="},
    // 7G mask
    {"TX", "7Gf1=0|7Ga1=0|7Gf2=0|7Ga2=0|7Gf3=14|7Ga3=45", "", 0, "mask=(0,0)(14,45)(70,45)(98,50)"},
    {"TX", "7Gf3=|7Ga3=|7Gf4=x|7Ga4=y", "", 0, "mask=(0,0)(20,45)(70,45)(98,50)"},
    {"TX", "7Gf2=80|7Ga2=45", "", 0, "mask=(0,0)(80,45)(98,50)"},
    {"TX", "7Gf2=100|7Ga2=60", "", 0, "mask=(0,0)(100,60)"},
    {"RX", "7Ga2=35", "", 1236, "mask=(0,0)(20,35)"},
    {"TX", "7Ga2=35", "", 1235, ""},
    {"TX", "7Gf1=10|7Ga1=45|7Gf2=|7Ga2=", "", 1233, "mask=(10,45)"},
    {"RX", "7Gf1=10|7Ga1=45|7Gf2=|7Ga2=", "", 1234, ""},
    {"TX", "7Gf2=", "", 1006, "mask=(0,0)"},
    {"RX", "7Gf2=", "", 1070, ""},
    {"TX", "7Ga2=", "", 1007, ""},
    {"RX", "7Ga2=", "", 1071, ""},
    {"TX", "7Gf3=x|7Ga3=50", "", 1047, "mask=(0,0)(20,45)|eqclass="},
    {"RX", "7Gf3=60|7Ga3=y", "", 1048, "mask=(0,0)(20,45)"},
    {"TX", "7Gf1=|7Ga1=|7Gf2=|7Ga2=", "", 0, "mask=|eqclass=2"},
    {"PTX", "", "", 0, "mask=|eqclass="},
    // 7G1
    {"TX", "7G1=7", "", 0, "eqclass=7"},
    {"TX", "7G1=7|7Gf1=|7Ga1=|7Gf2=|7Ga2=", "", 1241, "eqclass=7"},
    {"RX", "7G1=7|7Gf1=|7Ga1=|7Gf2=|7Ga2=", "", 1242, ""},
    {"RX", "7G1=4h|7Gf1=|7Ga1=|7Gf2=|7Ga2=", "", 0, "eqclass=4h"},
    {"TX", "7G1=|7Gf1=|7Ga1=|7Gf2=|7Ga2=", "", 0, "eqclass="},
    {"RX", "7G1=", "vals:7G1=", 0, "eqclass="},
    {"TX", "", "vals:7G1=1,2", 0, "eqclass=[1, 2]"},
    // 7G3
    {"TX", "7G3=x", "", 1024, "channel_spacing=0"},
    {"RX", "7G3=0", "", 1248, "channel_spacing=0"},
    {"TX", "7G3=-5", "", 1024, "channel_spacing=-5"},
    {"TX", "7G3=", "", 11, "channel_spacing=0|power=0"},
    {"PTX", "7G3=", "", 0, "channel_spacing=0"},
    {"TX", "7G3=|7Gf1=|7Ga1=|7Gf2=|7Ga2=", "opt:7G3", 0, "channel_spacing=0"},
    {"TX", "7G3=", "opt:7G3", 0, "mask=(0,0)(20,45)"},
    // 8B, 8B3
    {"TX", "8B=x", "", 1049, "power=0"},
    {"RX", "8B=x", "", 0, "power=0"},
    {"PTX", "8B=x", "", 0, "power=0"},
    {"TX", "8B=", "", 12, "power=0"},
    {"RX", "8B=", "", 0, "power=0"},
    {"TX", "8B3=3", "", 0, "atpc=3"},
    {"TX", "8B3=-1", "", 1050, "atpc=-1"},
    {"TX", "8B3=x", "", 1050, "atpc=0"},
    {"TX", "8B3=", "", 0, "atpc=0"},
    {"RX", "8B=7|8B3=3", "", 0, "atpc=11004|power=0"},
    {"PTX", "7G3=28|8B3=3", "", 0,
     "isTx=1|isPassive=1|frequency=11004|channel_spacing=11004|atpc=11004|power=0|noise=0"},
    {"PRX", "8B3=x", "", 0, "atpc=11004"},
    // 9A, 9B
    {"TX", "9A=360", "", 0, "azimuth=360"},
    {"TX", "9A=0", "", 0, "azimuth=0"},
    {"TX", "9A=360.001", "", 1051, "azimuth=360.001|elevation=0"},
    {"RX", "9A=-0.1", "", 1052, "azimuth=-0.1"},
    {"PTX", "9A=x", "", 1106, "azimuth=0"},
    {"PRX", "9A=400", "", 1107, ""},
    {"TX", "9A=", "", 14, ""},
    {"TX", "9B=-90", "", 0, "elevation=-90"},
    {"TX", "9B=-90.5", "", 1053, "elevation=-90.5"},
    {"RX", "9B=91", "", 1054, ""},
    {"PTX", "9B=x", "", 1108, ""},
    {"PRX", "9B=x", "", 1109, ""},
    {"TX", "9B=", "", 15, ""},
    // 9D
    {"TX", "9D= h ", "", 0, "polarization=H"},
    {"TX", "9D=   ", "", 1012, "polarization="},
    {"RX", "9D=   ", "", 1028, ""},
    {"PTX", "9D=   ", "", 1083, ""},
    {"PRX", "9D=   ", "", 1095, ""},
    {"TX", "9D=X", "", 1217, "polarization="},
    {"RX", "9D=HV", "", 1218, ""},
    {"PTX", "9D=X", "", 1215, ""},
    {"PRX", "9D=X", "", 1216, ""},
    {"TX", "9D=", "", 16, ""},
    // 9H
    {"RX", "9H=x", "", 1055, "noise=0"},
    {"TX", "9H=x", "", 0, "noise=0"},
    {"PRX", "9H=x", "", 0, "noise=0"},
    {"RX", "9H=", "", 17, ""},
    {"TX", "9H=", "", 0, ""},
    // 9L
    {"TX", "9L=-0.1", "", 1056, "losses=-0.1"},
    {"RX", "9L=x", "", 1057, ""},
    {"PTX", "9L=-1", "", 1110, ""},
    {"PRX", "9L=-1", "", 1111, ""},
    {"TX", "9L=", "", 0, "losses=0"},
    // 9Y
    {"TX", "9Y=-0.5", "", 0, "h_ant=0"},
    {"TX", "9Y=12.9", "", 0, "h_ant=12"},
    {"TX", "9Y=-1", "", 1058, "h_ant=-1"},
    {"RX", "9Y=x", "", 1059, ""},
    {"PTX", "9Y=-1", "", 1112, ""},
    {"PRX", "9Y=-1", "", 1113, ""},
    {"TX", "9Y=1e30", "", 1058, "h_ant=0"},
    {"TX", "9Y=", "", 19, "ant_manuf_name="},
    // 9XM, 13X, 9XT copied
    {"TX", "9XM=|13X=|9XT=", "", 0, "ant_manuf_name=|coord_ref=|ant_type="},
    {"TX", "", "", 0, "ant_manuf_name=AntCo|coord_ref=HRV2024Z000001001001|ant_type=ANT-1"},
    // 9X1
    {"TX", "9X1=", "", 1015, "gain=0|ant_type=ANT-1"},
    {"RX", "9X1=", "opt:9X1", 1032, "gain=0"},
    {"PTX", "9X1=", "", 1085, ""},
    {"PRX", "9X1=", "", 1097, ""},
    {"TX", "9X1=x", "", 1060, "gain=0"},
    {"RX", "9X1=x", "", 1061, ""},
    {"PTX", "9X1=x", "", 1114, ""},
    {"PRX", "9X1=x", "", 1115, ""},
    // Standard patterns
    {"TX", "9X1=19.9", "", 1016, "cpData=|cp_pattern="},
    {"RX", "9X1=19.9", "", 1033, ""},
    {"PTX", "9X1=19.9", "", 1086, ""},
    {"PRX", "9X1=50.1", "", 1098, ""},
    {"TX", "9X1=20.0", "", 0,
     "cp_pattern=CP|xp_pattern=XP|cpData=(0,0)(2.7,0.3)(5.4,1.3)(8.1,3)(10,4.6)(13.6,8.5)(23.3,8.5)(29,10.9)"
     "(35,12.9)(41,14.6)(42.3,15)(48,26.3)(180,26.3)|xpData=(0,15)(42.3,15)(48,26.3)(180,26.3)"},
    {"TX", "9X1=29.99", "", 0, "gain=29.99|xpData=(0,25)(27,25)(27,25)(37,28.4)(48,41.2)(180,41.2)"},
    // Own co-polar pattern, standard cross-polar
    {"TX", "cp=cp,3,-10,1,0,2,10,3", "", 0, "cp_pattern=CP|cpData=(0,2)(10,3)(350,1)|xp_pattern=XP"},
    {"RX", "cp=VV,2,5,1,10,2", "", 0, "cp_pattern=VV|cpData=(0,0)(5,1)(10,2)"},
    {"TX", "cp=C P,1,0,0", "", 1203, "cp_pattern=|cpData="},
    {"RX", "cp=XP,1,0,0", "", 1209, ""},
    {"PTX", "cp=x,1,0,0", "", 1219, ""},
    {"PRX", "cp=x,1,0,0", "", 1220, ""},
    {"TX", "cp=CP,", "", 1204, ""},
    {"RX", "cp=CP,x", "", 1210, ""},
    {"PTX", "cp=CP,", "", 1221, ""},
    {"PRX", "cp=CP,", "", 1222, ""},
    {"TX", "cp=CP,0", "", 1205, "cpData="},
    {"TX", "cp=CP,3,0,0,5,x,10,3", "", 1205, "cpData=(0,0)"},
    {"RX", "cp=CP,2,0,0,5,1", "vals:9XCPat=0", 1211, "cpData="},
    {"PTX", "cp=CP,1,0,0", "vals:9XCPan=", 1223, ""},
    {"PRX", "cp=CP,1,x,0", "", 1224, ""},
    // Own cross-polar pattern, standard co-polar only when there is none
    {"TX", "xp=hv,2,0,30,90,40", "", 0, "xp_pattern=HV|xpData=(0,30)(90,40)|cp_pattern=CP"},
    {"TX", "cp=HH,1,0,0|xp=VH,1,-90,40", "", 0, "cpData=(0,0)|xpData=(0,0)(270,40)"},
    {"TX", "xp=XX,1,0,0", "", 1206, "xp_pattern="},
    {"RX", "xp=XX,1,0,0", "", 1212, ""},
    {"PTX", "xp=XX,1,0,0", "", 1225, ""},
    {"PRX", "xp=XX,1,0,0", "", 1226, ""},
    {"TX", "xp=XP,", "", 1207, ""},
    {"RX", "xp=XP,", "", 1213, ""},
    {"PTX", "xp=XP,", "", 1227, ""},
    {"PRX", "xp=XP,", "", 1228, ""},
    {"TX", "xp=XP,2,0,30,x,40", "", 1208, "xpData=(0,30)"},
    {"RX", "xp=XP,0", "", 1214, ""},
    {"PTX", "xp=XP,0", "", 1229, ""},
    {"PRX", "xp=XP,0", "", 1230, ""},
    // Own patterns need no standard one, whatever the gain.
    {"TX", "9X1=5|cp=CP,1,0,0|xp=XP,1,0,30", "", 0, "cpData=(0,0)|xpData=(0,30)"},
    // A standard cross-polar pattern needs the gain as much as a co-polar one.
    {"TX", "9X1=5|cp=CP,1,0,0", "", 1016, "cpData=(0,0)|xpData="},
    // A complete reading.
    {"TX", "", "", 0,
     "text=There are no errors|h_asl=310|eqp_manuf_name=Maker|eqp_type=Type-1|capacity=STM-1"},
};

} // namespace

TEST(CalcStationRead, Cases) {
    const TStdAnt stdAnt;
    for (const Case& c : kCases) {
        // Set must come before Tweak, because "opt:" and "vals:" replace what Set has written to a
        // field.
        HcmEntry e = EntryLine(c.kind).Set(c.fields).Entry();
        Tweak(e, c.tweaks);
        const QString label = QString("%1 [%2] {%3}").arg(c.kind, c.fields, c.tweaks);
        SCOPED_TRACE(label.toStdString());
        const CalcStation s(stdAnt, e);
        EXPECT_EQ(s.tError.code, c.code) << s.tError.text.toStdString();
        // Comparing with the shared code table checks that the station carries the text belonging
        // to its code, without repeating texts in the rows.
        EXPECT_EQ(s.tError.text.toStdString(), ErrorCodes::Instance().Get(c.code).text.toStdString());
        for (const QString& pair : QString(c.expect).split(u'|', Qt::SkipEmptyParts)) {
            // Only the first equals sign separates name and value, so "country=" asks for an empty
            // string.
            const qsizetype eq = pair.indexOf(u'=');
            const QString name = pair.left(eq), want = pair.mid(eq + 1);
            const QString got = Member(s, name);
            bool wantNum = false, gotNum = false;
            const double w = want.toDouble(&wantNum), g = got.toDouble(&gotNum);
            // Numbers are compared with a tolerance because the rows give rounded values such as
            // 15.5055555555556. If either side is not a number the texts must match exactly, so an
            // expected empty string does not pass for "0", and "4h" or a list of points is
            // compared as written.
            if (wantNum && gotNum)
                EXPECT_NEAR(g, w, 1e-9) << name.toStdString();
            else
                EXPECT_EQ(got.toStdString(), want.toStdString()) << name.toStdString();
        }
    }
}

// SetFromEntry gives the same code it leaves in tError, and reading anew clears what an earlier
// reading stored while keeping the pattern flags to the last reading's.
TEST(CalcStationRead, ReadingAgainStartsClean) {
    const TStdAnt stdAnt;
    CalcStation s(stdAnt, EntryLine("TX").Set("cp=CP,1,0,0").Entry());
    // The checks below need a first reading that filled every part, so a failure here ends the
    // test.
    ASSERT_EQ(s.tError.code, 0);
    EXPECT_FALSE(s.useStdCp);
    // An empty 4C is no error and writes no coordinates, so the -900 below can only come from
    // clearing: otherwise the latitude of the first reading would still be there.
    EXPECT_EQ(s.SetFromEntry(stdAnt, EntryLine("RX").Set("4C=").Entry()), 0);
    EXPECT_FALSE(s.isTx);
    EXPECT_EQ(s.latitude, -900.0);
    EXPECT_EQ(s.cp_pattern, "CP");
    // The second entry has no co-polar pattern of its own, so the flag that the first one turned
    // off must be on again.
    EXPECT_TRUE(s.useStdCp);
    // The azimuth error stops the reading before the antenna fields. The empty cpData and zero
    // h_ant below thus show that the points and height of the previous reading were removed.
    EXPECT_EQ(s.SetFromEntry(stdAnt, EntryLine("TX").Set("9A=400").Entry()), 1051);
    EXPECT_EQ(s.tError.code, 1051);
    EXPECT_TRUE(s.cpData.empty());
    EXPECT_EQ(s.h_ant, 0);

    // Called directly, Clear resets the data members, the azimuth of 400 left by the failed
    // reading among them, so a caller that needs a fresh outcome has to read an entry again.
    s.Clear();
    EXPECT_EQ(s.tError.code, 1051); // Clear leaves the outcome and the pattern flags
    EXPECT_TRUE(s.useStdCp);
    EXPECT_EQ(s.azimuth, 0);
    EXPECT_EQ(s.longitude, -900.0);
}

// Entries that differ only in fields outside the identity hash alike; the longitude text counts.
TEST(CalcStationRead, HashFollowsIdentity) {
    const TStdAnt stdAnt;
    const CalcStation a(stdAnt, EntryLine("TX").Entry());
    // Site height and azimuth lie outside the identity, so changing both must not change the hash.
    const CalcStation b(stdAnt, EntryLine("TX").Set("4Z=999|9A=12").Entry());
    // One second of longitude, 015E3021 in place of 015E3020, is enough to make another station.
    const CalcStation c(stdAnt, EntryLine("TX").Set("4C=015E302145N3015").Entry());
    // The same default fields under another kind must also hash differently.
    const CalcStation d(stdAnt, EntryLine("RX").Entry());
    EXPECT_EQ(a.GetHashValue(), b.GetHashValue());
    EXPECT_NE(a.GetHashValue(), c.GetHashValue());
    EXPECT_NE(a.GetHashValue(), d.GetHashValue());
    // A copy must hash like its source, so the hash may depend only on what copying carries over.
    CalcStation copy = a;
    EXPECT_EQ(copy.GetHashValue(), a.GetHashValue());
}
