// The readers of CalcStation: one per parameter, each checking, converting and storing what it
// reads, with the fault's code chosen by the kind of entry.
#include "fscalc/CalcStation.h"
#include "fscalc/ParseCoordinate.h"

#include "base/Scan.h"
#include "base/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace HCMFS;
using namespace fsmodel;
using namespace base;

namespace fscalc {

namespace {

// The entry's field; a number the entry lacks reads as a field without values.
const HcmFld& Fld(const HcmEntry& entry, int number) {
    // One shared empty field stands in for whatever an entry lacks. It is static because the
    // readers keep the returned reference beyond this call.
    static const HcmFld none;
    const HcmFld* f = entry.FindFld(number);
    return f ? *f : none;
}

// Every rule but OFF counts, whatever the kind of entry.
bool IsMandatory(const HcmFld& f) {
    return f.def().mandat != FldMandat::OFF;
}

// A decimal number read as base's scanner reads the text, without first converting the whole
// text on the heap: a file of thousands of stations reads tens of numbers for each.
double ScanNumber(const QString& text) {
    // Up to 64 characters are copied to the stack, one byte for each; a longer text goes to the
    // QString scanner instead. The copy carries no closing NUL, so the length is passed with it.
    constexpr qsizetype kShort = 64;
    if (text.size() > kShort)
        return ScanDouble(text);
    char bytes[kShort];
    for (qsizetype i = 0; i < text.size(); i++) {
        const char16_t c = text[i].unicode();
        bytes[i] = c < 0x80 ? char(c) : '\x7f'; // no number goes on past a non-ASCII character
    }
    return ScanDouble(bytes, int(text.size()));
}

// The value text as a decimal number; null when it is none (several values never are one).
double Number(const HcmFld& f) {
    // A single value is scanned where it lies; only a field with several values or none goes
    // through GetText.
    if (f.val.size() == 1)
        return ScanNumber(f.val.first());
    return ScanNumber(f.GetText());
}

// Stable, so points of equal angle keep the order in which they were read.
void SortByAngle(AntPoints& points) {
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

} // namespace

// Picks one of four codes from the flags set by ReadEntryType, so that reader has to run before
// the others. A 0 in the last two places marks a reader that has already returned for passive
// entries, as in ReadFrequencyUnit.
int CalcStation::ByKind(int tx, int rx, int ptx, int prx) const {
    if (isPassive)
        return isTx ? ptx : prx;
    return isTx ? tx : rx;
}

// Hands the code back so that a reader can record and return it in one statement. A success passes
// 0 and replaces the fault of an earlier reader, so a caller has to look at each return value
// before going on to the next.
int CalcStation::Result(int code) {
    // Most readers succeed one after another: a code already held keeps its message.
    if (tError.code != code || tError.text.isEmpty())
        tError = ErrorCodes::Instance().Get(code);
    return code;
}

// An empty field is a fault only when its rule makes it mandatory. Either way the member it would
// have filled keeps the value it had.
int CalcStation::Empty(const HcmFld& fld, int code) {
    return Result(IsMandatory(fld) ? code : 0);
}

int CalcStation::ReadEntryType(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F0A);
    if (f.IsEmpty())
        return Empty(f, 999);
    const QString kind = f.GetText().toUpper();
    // Only these four spellings pass, which is what lets the two substring tests below decide. PTX
    // contains both TX and P and gives a passive transmitter; RX contains neither and gives an
    // active receiver.
    if (kind != u"TX" && kind != u"RX" && kind != u"PTX" && kind != u"PRX")
        return Result(1);
    isTx = kind.contains(u"TX");
    isPassive = kind.contains(u'P');
    return Result(0);
}

int CalcStation::ReadFrequency(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F1A);
    if (f.IsEmpty())
        return Empty(f, 2);
    // The empty check comes first, so a passive entry that leaves out a mandatory frequency still
    // gets code 2. When the field is filled, its value is not looked at.
    if (isPassive) {
        frequency = kNotApplicable;
        return Result(0);
    }
    const double v = Number(f);
    if (IsNull(v))
        return Result(ByKind(1037, 1040, 0, 0));
    frequency = v;
    return Result(0);
}

// Converts the number stored by ReadFrequency to GHz in place. It has to run after that reader and
// once only, since a second run would divide again.
int CalcStation::ReadFrequencyUnit(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F1A1);
    if (f.IsEmpty())
        return Empty(f, 3);
    if (isPassive)
        return Result(0);
    const QString unit = TrimBoth(f.GetText()).toUpper();
    // 7125 with unit M becomes 7.125, and 7125000 with unit K gives the same. G leaves the number
    // as it is.
    if (unit == u"K")
        frequency /= 1000000;
    else if (unit == u"M")
        frequency /= 1000;
    else if (unit != u"G")
        return Result(ByKind(1038, 1041, 0, 0));
    // The limits are in GHz and both ends are allowed, so the test has to follow the division.
    if (frequency < 1 || frequency > 43.5)
        return Result(ByKind(1039, 1042, 0, 0));
    return Result(0);
}

// Expects exactly 15 characters, the first 8 for the longitude and the other 7 for the latitude.
// The two text parts are stored before they are parsed, so they remain for display or diagnosis
// after a fault.
int CalcStation::ReadCoordinates(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F4C);
    if (f.IsEmpty())
        return Empty(f, 6);
    const int fault = ByKind(1043, 1044, 1102, 1103);
    const QString text = f.GetText();
    sLonge = text.left(8);
    // The longitude is parsed before the length is tested, so it may already be stored when a text
    // of the wrong length is refused.
    if (ParseCoordinate(sLonge, longitude, tError) != 0 || text.size() != 15)
        return Result(fault);
    sLat = text.mid(8, 7);
    if (ParseCoordinate(sLat, latitude, tError) != 0)
        return Result(fault);
    return Result(0);
}

int CalcStation::ReadSiteHeight(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F4Z);
    if (f.IsEmpty())
        return Empty(f, 7);
    // The height is scanned as an integer, unlike the antenna height, which is read as a decimal
    // and cut. No range is applied here.
    const int v = ScanInt(TrimBoth(f.GetText()));
    if (IsNull(v))
        return Result(ByKind(1045, 1046, 1104, 1105));
    h_asl = v;
    return Result(0);
}

// Reads up to six pairs of frequency and attenuation from consecutive field numbers: pair k has
// its frequency at F7Gf1 + 2k and its attenuation one higher, so k = 2 uses offsets 4 and 5.
// Points are appended as they are read, and those ahead of a faulty pair stay in the mask.
int CalcStation::ReadMask(const HcmEntry& entry) {
    const HcmFld& first = Fld(entry, EntryFld::F7Gf1);
    if (first.IsEmpty())
        return Empty(first, 8);
    if (isPassive)
        return Result(0);
    for (int k = 0; k < 6; k++) {
        const HcmFld& fq = Fld(entry, EntryFld::F7Gf1 + 2 * k);
        const HcmFld& at = Fld(entry, EntryFld::F7Gf1 + 2 * k + 1);
        // The first wholly empty pair ends the mask, so later pairs are not read. A pair with only
        // one half filled is a fault, with its own code for the missing half.
        if (fq.IsEmpty() && at.IsEmpty())
            break;
        if (fq.IsEmpty())
            return Result(ByKind(1006, 1070, 0, 0));
        if (at.IsEmpty())
            return Result(ByKind(1007, 1071, 0, 0));
        const double fv = Number(fq);
        const double av = Number(at);
        if (IsNull(fv) || IsNull(av))
            return Result(ByKind(1047, 1048, 0, 0));
        // (0, 0) is the mask's origin, taken only as its first point.
        if (fv == 0 && av == 0 && !mask.empty())
            continue;
        mask.emplace_back(fv, av);
    }
    return Result(0);
}

int CalcStation::ReadEquipmentClass(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F7G1);
    if (f.IsEmpty())
        return Empty(f, 1241);
    if (isPassive)
        return Result(0);
    eqclass = f.GetText();
    // Without a mask of its own the station's mask comes from its class, which must be known.
    static const QStringList classes = {"1",  "2",  "3",  "4H", "4L", "5A", "5B", "6A",
                                        "6B", "4h", "4l", "5a", "5b", "6a", "6b"};
    // Relies on ReadMask having run: with mask points present any class text is accepted. The
    // class is stored before this test and so stays set after a fault.
    if (mask.empty() && !classes.contains(eqclass))
        return Result(ByKind(1241, 1242, 0, 0));
    return Result(0);
}

int CalcStation::ReadChannelSpacing(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F7G3);
    if (f.IsEmpty()) {
        // An absent spacing is stored as 0 for every kind of entry, but only an active one is
        // faulted for it.
        channel_spacing = 0;
        return Result(IsMandatory(f) && !isPassive ? 11 : 0);
    }
    if (isPassive) {
        channel_spacing = kNotApplicable;
        return Result(0);
    }
    const int fault = ByKind(1024, 1248, 0, 0);
    const double v = Number(f);
    if (IsNull(v))
        return Result(fault);
    // Stored before the sign is tested, so a spacing of zero or less is kept along with its fault.
    // A text that is no number leaves the member as it was.
    channel_spacing = v;
    return Result(v > 0 ? 0 : fault);
}

// Extends a mask the entry brought with it, so ReadMask and ReadChannelSpacing have to come first.
// The spacing's field is looked up again only to see whether it is filled; the number comes from
// channel_spacing. An empty mask passes untouched.
int CalcStation::CompleteMask(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F7G3);
    if (f.IsEmpty())
        return Result(IsMandatory(f) && !isPassive ? 11 : 0);
    if (isPassive || mask.empty())
        return Result(0);
    // A mask needs at least two points, and its last one must reach 40 dB before it may be
    // extended.
    if (mask.size() == 1)
        return Result(ByKind(1233, 1234, 0, 0));
    if (mask.back().second < 40)
        return Result(ByKind(1235, 1236, 0, 0));
    // The mask is carried out to 2.5 and 3.5 channel spacings, 5 dB lower at the far end.
    const double cs = channel_spacing;
    // With a spacing of 28 the limits are 70 and 98. A mask ending at (60, 45) gains (70, 45) and
    // then (98, 50).
    if (mask.back().first < 2.5 * cs)
        mask.emplace_back(2.5 * cs, mask.back().second);
    // back() is the point just added when the step above ran, otherwise the entry's own last
    // point. A mask that already reaches 3.5 spacings gets neither addition.
    if (mask.back().first < 3.5 * cs)
        mask.emplace_back(3.5 * cs, mask.back().second + 5);
    return Result(0);
}

// Power concerns active transmitters alone. For the other kinds even a mandatory field may be
// empty, and a filled one is ignored.
int CalcStation::ReadPower(const HcmEntry& entry) {
    const bool activeTx = isTx && !isPassive;
    const HcmFld& f = Fld(entry, EntryFld::F8B);
    if (f.IsEmpty())
        return Result(IsMandatory(f) && activeTx ? 12 : 0);
    if (!activeTx)
        return Result(0);
    const double v = Number(f);
    if (IsNull(v))
        return Result(1049);
    power = v;
    return Result(0);
}

int CalcStation::ReadAtpc(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F8B3);
    // Tested before the kind of entry, so a mandatory field left empty gives code 13 for receivers
    // and passive entries too, unlike the power.
    if (f.IsEmpty())
        return Empty(f, 13);
    if (!isTx || isPassive) {
        atpc = kNotApplicable;
        return Result(0);
    }
    const double v = Number(f);
    if (IsNull(v))
        return Result(1050);
    atpc = v;
    return Result(v < 0 ? 1050 : 0);
}

int CalcStation::ReadAzimuth(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F9A);
    if (f.IsEmpty())
        return Empty(f, 14);
    const int fault = ByKind(1051, 1052, 1106, 1107);
    const double v = Number(f);
    if (IsNull(v))
        return Result(fault);
    azimuth = v;
    // Both 0 and 360 are accepted. The value has been stored by now, so an azimuth out of range
    // stays in the station beside its fault; ReadElevation and ReadLosses work the same way.
    return Result(v < 0 || v > 360 ? fault : 0);
}

int CalcStation::ReadElevation(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F9B);
    if (f.IsEmpty())
        return Empty(f, 15);
    const int fault = ByKind(1053, 1054, 1108, 1109);
    const double v = Number(f);
    if (IsNull(v))
        return Result(fault);
    elevation = v;
    return Result(v < -90 || v > 90 ? fault : 0);
}

int CalcStation::ReadPolarization(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F9D);
    if (f.IsEmpty())
        return Empty(f, 16);
    const QString p = TrimBoth(f.GetText()).toUpper();
    // A field that holds only blanks gets past the first check and is caught here after trimming,
    // with a code of its own rather than the one for a wrong letter.
    if (p.isEmpty())
        return Result(ByKind(1012, 1028, 1083, 1095));
    if (p != u"H" && p != u"V")
        return Result(ByKind(1217, 1218, 1215, 1216));
    polarization = p;
    return Result(0);
}

// The counterpart of ReadPower: only active receivers need the noise level, and the rest neither
// fault on it nor store it.
int CalcStation::ReadNoise(const HcmEntry& entry) {
    const bool activeRx = !isTx && !isPassive;
    const HcmFld& f = Fld(entry, EntryFld::F9H);
    if (f.IsEmpty())
        return Result(IsMandatory(f) && activeRx ? 17 : 0);
    if (!activeRx)
        return Result(0);
    const double v = Number(f);
    if (IsNull(v))
        return Result(1055);
    noise = v;
    return Result(0);
}

int CalcStation::ReadLosses(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F9L);
    if (f.IsEmpty())
        return Empty(f, 18);
    const int fault = ByKind(1056, 1057, 1110, 1111);
    const double v = Number(f);
    if (IsNull(v))
        return Result(fault);
    losses = v;
    return Result(v < 0 ? fault : 0);
}

int CalcStation::ReadAntennaHeight(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F9Y);
    if (f.IsEmpty())
        return Empty(f, 19);
    const int fault = ByKind(1058, 1059, 1112, 1113);
    // Cuts towards zero: 12.7 becomes 12, and -0.5 becomes 0 and passes the sign test below.
    const double v = std::trunc(Number(f));
    // A height beyond the range of int has no whole-metre value to cut to.
    if (IsNull(v) || !(v >= INT_MIN && v <= INT_MAX))
        return Result(fault);
    // The range was tested first because converting a double that int cannot hold is undefined in
    // C++.
    h_ant = int(v);
    return Result(h_ant < 0 ? fault : 0);
}

int CalcStation::ReadGain(const HcmEntry& entry) {
    const HcmFld& f = Fld(entry, EntryFld::F9X1);
    if (f.IsEmpty()) {
        // Without a gain neither the standard patterns nor the link budget can be had.
        gain = 0;
        // Faulted without asking whether the field is mandatory, unlike the other readers of
        // single values.
        return Result(ByKind(1015, 1032, 1085, 1097));
    }
    const double v = Number(f);
    if (IsNull(v))
        return Result(ByKind(1060, 1061, 1114, 1115));
    gain = v;
    return Result(0);
}

// Settles whether the co-polar pattern comes from the entry or from the standard antenna. It has
// to run before ReadCpSize, ReadCpData and ApplyStdPatterns, which all act on useStdCp. A wrong
// name leaves the flag false, so no standard pattern steps in for it.
int CalcStation::ReadCpPattern(const HcmEntry& entry) {
    useStdCp = false;
    const HcmFld& f = Fld(entry, EntryFld::F9Xptcp);
    if (f.IsEmpty()) {
        useStdCp = true;
        return Result(0);
    }
    const QString name = f.GetText().toUpper();
    if (name != u"CP" && name != u"VV" && name != u"HH")
        return Result(ByKind(1203, 1209, 1219, 1220));
    cp_pattern = name;
    return Result(0);
}

// Does for the cross-polar pattern what ReadCpPattern does for the co-polar one, with useStdXp as
// the flag.
int CalcStation::ReadXpPattern(const HcmEntry& entry) {
    useStdXp = false;
    const HcmFld& f = Fld(entry, EntryFld::F9Xptxp);
    if (f.IsEmpty()) {
        useStdXp = true;
        return Result(0);
    }
    const QString name = f.GetText().toUpper();
    if (name != u"XP" && name != u"HV" && name != u"VH")
        return Result(ByKind(1206, 1212, 1225, 1226));
    xp_pattern = name;
    return Result(0);
}

// Checks only that the size is present and an integer. The number is not kept, since
// ReadPatternData takes its count from the lists themselves.
int CalcStation::ReadPatternSize(const HcmEntry& entry, int number, bool useStd, int fault) {
    if (useStd)
        return Result(0);
    const HcmFld& f = Fld(entry, number);
    if (f.IsEmpty() || IsNull(ScanInt(f.GetText())))
        return Result(fault);
    return Result(0);
}

int CalcStation::ReadCpSize(const HcmEntry& entry) {
    return ReadPatternSize(entry, EntryFld::F9Xcpsize, useStdCp, ByKind(1204, 1210, 1221, 1222));
}

int CalcStation::ReadXpSize(const HcmEntry& entry) {
    return ReadPatternSize(entry, EntryFld::F9Xxpsize, useStdXp, ByKind(1207, 1213, 1227, 1228));
}

int CalcStation::ReadPatternData(const HcmEntry& entry, int angles, int attenuations, bool useStd, int fault,
                                 AntPoints& out) {
    if (useStd)
        return Result(0);
    // Value by value: the angles and attenuations are lists, not one text.
    const QStringList& an = Fld(entry, angles).val;
    const QStringList& at = Fld(entry, attenuations).val;
    // Each angle needs its attenuation at the same index, so lists of different length are
    // refused. Refusing an empty list also guarantees that out.front() below has a point to look
    // at.
    if (an.isEmpty() || an.size() != at.size())
        return Result(fault);
    // One place more than the values read, for the point at angle 0 that may be added.
    out.reserve(size_t(an.size()) + 1);
    for (qsizetype i = 0; i < an.size(); i++) {
        double angle = ScanNumber(an[i]);
        const double att = ScanNumber(at[i]);
        if (IsNull(angle) || IsNull(att))
            return Result(fault);
        // Brings angles given as negative into the 0 to 360 form: -5 becomes 355. This puts them
        // out of order, hence the sort afterwards.
        if (angle < 0)
            angle += 360;
        out.emplace_back(angle, att);
    }
    SortByAngle(out);
    // The pattern has to begin at angle 0. Angles -5 and 5 sort to 5 and 355, so (0, 0) is added
    // and the second sort moves it to the front.
    if (out.front().first != 0) {
        out.emplace_back(0.0, 0.0);
        SortByAngle(out);
    }
    return Result(0);
}

int CalcStation::ReadCpData(const HcmEntry& entry) {
    return ReadPatternData(entry, EntryFld::F9XCPan, EntryFld::F9XCPat, useStdCp,
                           ByKind(1205, 1211, 1223, 1224), cpData);
}

int CalcStation::ReadXpData(const HcmEntry& entry) {
    return ReadPatternData(entry, EntryFld::F9XXPan, EntryFld::F9XXPat, useStdXp,
                           ByKind(1208, 1214, 1229, 1230), xpData);
}

// Fills in the patterns the entry left out, from the gain; ReadGain and both pattern readers must
// have run. The pattern name is set only once the data has been obtained, so a failed lookup
// leaves the name as it was.
int CalcStation::ApplyStdPatterns(const TStdAnt& stdAnt) {
    const int fault = ByKind(1016, 1033, 1086, 1098);
    if (useStdCp && cpData.empty()) {
        if (stdAnt.GetCp(gain, cpData) != 0)
            return Result(fault);
        cp_pattern = QStringLiteral("CP");
    }
    if (useStdXp) {
        if (stdAnt.GetXp(gain, xpData) != 0)
            return Result(fault);
        xp_pattern = QStringLiteral("XP");
    }
    return Result(0);
}

} // namespace fscalc
