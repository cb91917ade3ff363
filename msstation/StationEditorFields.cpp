#include "StationEditorFields.h"

#include "StationConvert.h"
#include "StationFile.h"

#include "Format.h"
#include "Null.h"
#include "Scan.h"
#include "Text.h"
#include "Tr.h"

#include <cstring>

namespace {
struct Caption {
    const char *member;
    const char *text;
};

// Two captions end in a space; they are shown as they stand.
const Caption kCaptions[] = {
    {"h01", "[01] File number on media"},
    {"h02", "[02] File contents"},
    {"h03", "[03] File contents code"},
    {"h04", "[04] Originating Country"},
    {"h05", "[05] E-mail address"},
    {"h06", "[06] Phone"},
    {"h07", "[07] Telefax"},
    {"h08", "[08] Name of responsible person"},
    {"h09", "[09] Number of records"},
    {"h10", "[10] Writing date"},
    {"h11", "[11] Destination country"},
    {"h12", "[12] Unique file number"},
    {"h13", "[13] File version"},
    {"h14", "[14] Reserved for future use"},
    {"tx1Afreq", "[1A] Transmitting frequency"},
    {"tx1Yfreq", "[1Y] Receiving frequency"},
    {"tx1Zfrcat", "[1Z] Frequency category"},
    {"tx6Aclas", "[6A] Class of station"},
    {"tx6Bnatu", "[6B] Nature of service"},
    {"tx6Zcat", "[6Z] Category of use"},
    {"tx10Zch", "[10Z] Channel occupation"},
    {"tx8B2ref", "[8B2]Type of ref. ant."},
    {"tx2Cdate", "[2C] Date of bringing into use"},
    {"tx2Wdate", "[2W] Date of co-ordination request"},
    {"tx2Zdate", "[2Z] Final date of achieving, co-ordination"},
    {"tx13Ystat", "[13Y] Status of co-ordination"},
    {"tx13Zrema", "[13Z] Remarks"},
    {"tx13Xcc", "[13X] Co-ordination reference. Country"},
    {"tx13Xzz", "[13X] Year of initial co-ordination "},
    {"tx13Xpp", "[13X] Process identification"},
    {"tx13Xff", "[13X] Frequency order number"},
    {"tx13Xr", "[13X] Number of associated records "},
    {"tx13Xo", "[13X] Order number of record"},
    {"tx4Aname", "[4A] Name of station"},
    {"tx4Bcntr", "[4B] Country"},
    {"tx4Clong", "[4C] Longitude [123E1234]"},
    {"tx4Clati", "[4C] Latitude [89S1234]"},
    {"tx4Dradi", "[4D] Radius of the operating area [km]"},
    {"tx4Zhei", "[4Z] Height above sea level [m]"},
    {"tx7Adesi", "[7A] Designation of emission"},
    {"tx8B1max", "[8B1] Maximal radiated power [dBW]"},
    {"tx9Aazim", "[9A] Azimuth [0..359.9]"},
    {"tx9Belev", "[9B] Elevation angle [-90.0 .. 90.0]"},
    {"tx9Dpol", "[9D] Polarization"},
    {"tx9Ggain", "[9G] Gain [dB]"},
    {"tx9Yheit", "[9Y] Height above ground [m]"},
    {"tx9Xhori", "[9XH] Type of antenna horizontal"},
    {"tx9Xvert", "[9XV] Type of antenna vertical"},
};

QByteArray Part(const QByteArray &text, int offset, int width) {
    return text.mid(offset, width);
}
QString Trimmed(const QByteArray &text, int offset, int width) {
    return QString::fromUtf8(TrimBoth(Part(text, offset, width)));
}

QString Pick(EditorList list, const QByteArray &text, int offset, int width) {
    return EditorListPick(list, Trimmed(text, offset, width));
}

// Collects the fields of one text in order; the first one that does not fit its width stops it.
class Builder {
public:
    explicit Builder(QString *error) : error_(error) {}

    // The value right-justified in `width` bytes.
    void Field(const char *member, const QByteArray &value, int width) {
        if (failed_)
            return;
        if (value.size() > width) {
            Refuse(member, QString::fromUtf8(value), width);
            return;
        }
        text_ += JustifyText(value, width, false);
    }
    void Field(const char *member, const QString &value, int width) { Field(member, value.toUtf8(), width); }

    // A formatter's result: empty when it refused the typed value.
    void Formatted(const char *member, const QByteArray &value, const QString &typed, int width) {
        if (failed_)
            return;
        if (value.size() != width) {
            Refuse(member, typed, width);
            return;
        }
        text_ += value;
    }

    bool Finish(QByteArray &out) {
        if (failed_)
            return false;
        Q_ASSERT(text_.size() == StationTxtRecordSize);
        out = text_;
        return true;
    }

private:
    void Refuse(const char *member, const QString &value, int width) {
        failed_ = true;
        if (error_)
            *error_ = tr_("%1: the value \"%2\" does not fit in the field's %3 bytes. Nothing was saved.")
                          .arg(TrimBoth(EditorCaption(member)), value)
                          .arg(width);
    }

    QByteArray text_;
    QString *error_;
    bool failed_ = false;
};

// The text read as an integer as "%0Nd"; an empty or non-numeric text is 0.
QByteArray ZeroFilled(const QString &text, int digits) {
    int v = ScanInt(text);
    if (IsNull(v))
        v = 0;
    return FormatCBytes("%0*d", digits, v);
}
} // namespace

const QStringList &EditorListEntries(EditorList list) {
    static const QStringList unit = {"K", "M", "G"};
    static const QStringList cat = {"1", "2", "3", "4", "5", "6", "7", "8"};
    static const QStringList cls = {"FB", "FC", "FL", "FP", "FS", "FW", "FX", "ML", "MO", "MR", "MS"};
    static const QStringList nat = {"CO", "CP", "CR", "CV", "OT"};
    static const QStringList chn = {"0", "1"};
    static const QStringList ref = {"E", "I"};
    static const QStringList pol = {"H", "V", "SR", "SL", "CR", "CL", "D", "M"};
    static const QStringList sta = {"A", "B", "C", "D", "E", "F", "G", "H", "M", "P", "R", "W", "Z"};
    switch (list) {
    case EditorList::Unit:
        return unit;
    case EditorList::FreqCategory:
        return cat;
    case EditorList::StationClass:
        return cls;
    case EditorList::ServiceNature:
        return nat;
    case EditorList::ChannelOccupation:
        return chn;
    case EditorList::RefAntenna:
        return ref;
    case EditorList::Polarization:
        return pol;
    case EditorList::CoordStatus:
        return sta;
    }
    return unit;
}

QString EditorListPick(EditorList list, const QString &part) {
    const QStringList &entries = EditorListEntries(list);
    return entries.contains(part) ? part : entries.at(1);
}

QString EditorCaption(const char *member) {
    for (const Caption &c : kCaptions)
        if (std::strcmp(c.member, member) == 0)
            return QString::fromLatin1(c.text);
    return {};
}

Date EditorDateFromPart(const QByteArray &part) {
    if (part.size() < 8)
        return {};
    const int day = ScanInt(part.mid(0, 2));
    const int month = ScanInt(part.mid(2, 2));
    const int year = ScanInt(part.mid(4, 4));
    if (IsNull(day) || IsNull(month) || IsNull(year))
        return {};
    const Date d{year, month, day};
    // A date field cannot show a day that does not exist; it stays empty like any other bad date.
    return d.IsValid() ? d : Date{};
}

QByteArray EditorDateToPart(const Date &d) {
    if (d.IsNull())
        return QByteArray(8, ' ');
    return FormatDateDMY(d, u'/').remove(u'/').toLatin1();
}

StationEditorHeader EditorHeaderFromText(const QByteArray &text) {
    StationEditorHeader h;
    h.h01 = Trimmed(text, 0, 2);
    h.h02 = Trimmed(text, 2, 80);
    h.h03 = Trimmed(text, 82, 1);
    h.h04 = QString::fromUtf8(Part(text, 83, 3)).toUpper();
    h.h05 = Trimmed(text, 86, 40);
    h.h06 = Trimmed(text, 126, 20);
    h.h07 = Trimmed(text, 146, 20);
    h.h08 = Trimmed(text, 166, 20);
    h.h09 = Trimmed(text, 186, 6);
    h.h10 = EditorDateFromPart(Part(text, 192, 8));
    h.h11 = QString::fromUtf8(Part(text, 200, 3)).toUpper();
    h.h12 = Trimmed(text, 203, 6);
    h.h13 = Trimmed(text, 209, 3);
    h.h14 = Trimmed(text, 212, 7);
    return h;
}

StationEditorRecord EditorRecordFromText(const QByteArray &t) {
    StationEditorRecord r;
    r.tx1Afreq = Trimmed(t, 0, 11);
    r.tx1Adfreqn = Pick(EditorList::Unit, t, 11, 1);
    r.tx1Zfrcat = Pick(EditorList::FreqCategory, t, 12, 1);
    r.tx6Aclas = Pick(EditorList::StationClass, t, 13, 2);
    r.tx6Bnatu = Pick(EditorList::ServiceNature, t, 15, 2);
    r.tx6Zcat = Trimmed(t, 17, 2);
    r.tx10Zch = Pick(EditorList::ChannelOccupation, t, 19, 1);
    r.tx2Cdate = EditorDateFromPart(Part(t, 20, 8));
    r.tx4Aname = Trimmed(t, 28, 20);
    r.tx4Bcntr = Trimmed(t, 48, 3);
    r.tx4Clong = Trimmed(t, 51, 8);
    r.tx4Clati = Trimmed(t, 59, 7);
    r.tx4Dradi = Trimmed(t, 66, 5);
    r.tx4Zhei = Trimmed(t, 71, 4);
    r.tx7Adesi = Trimmed(t, 75, 9);
    r.tx8B1max = Trimmed(t, 84, 6).remove(u' ').remove(u'+');
    r.tx8B2ref = Pick(EditorList::RefAntenna, t, 90, 1);
    r.tx9Aazim = Trimmed(t, 91, 5);
    r.tx9Belev = Trimmed(t, 96, 5).remove(u' ');
    r.tx9Dpol = Pick(EditorList::Polarization, t, 101, 2);
    r.tx9Ggain = Trimmed(t, 103, 4);
    r.tx9Yheit = Trimmed(t, 107, 4);
    r.tx9Xhori = Trimmed(t, 111, 7);
    r.tx9Xvert = Trimmed(t, 118, 7);
    r.tx1Yfreq = Trimmed(t, 125, 11);
    r.tx1Yfreq2 = Pick(EditorList::Unit, t, 136, 1);
    r.tx13Zrema = Trimmed(t, 137, 50);
    r.tx13Ystat = Pick(EditorList::CoordStatus, t, 187, 1);
    r.tx2Wdate = EditorDateFromPart(Part(t, 188, 8));
    r.tx2Zdate = EditorDateFromPart(Part(t, 196, 8));
    r.tx13Xcc = Trimmed(t, 204, 3);
    r.tx13Xzz = Trimmed(t, 207, 2);
    r.tx13Xpp = Trimmed(t, 209, 6);
    r.tx13Xff = Trimmed(t, 215, 2);
    r.tx13Xr = Trimmed(t, 217, 1);
    r.tx13Xo = Trimmed(t, 218, 1);
    return r;
}

bool EditorHeaderToText(const StationEditorHeader &h, QByteArray &out, QString *error) {
    Builder b(error);
    b.Field("h01", ZeroFilled(h.h01, 2), 2);
    b.Field("h02", h.h02, 80);
    b.Field("h03", h.h03, 1);
    b.Field("h04", h.h04, 3);
    b.Field("h05", h.h05, 40);
    b.Field("h06", h.h06, 20);
    b.Field("h07", h.h07, 20);
    b.Field("h08", h.h08, 20);
    b.Field("h09", ZeroFilled(h.h09, 6), 6);
    b.Field("h10", EditorDateToPart(h.h10), 8);
    b.Field("h11", h.h11, 3);
    b.Field("h12", ZeroFilled(h.h12, 6), 6);
    b.Field("h13", h.h13.isEmpty() ? QStringLiteral("1.0") : h.h13, 3);
    // Reserved: never written from the field.
    b.Field("h14", QByteArray(), 7);
    return b.Finish(out);
}

bool EditorRecordToText(const StationEditorRecord &r, QByteArray &out, QString *error) {
    Builder b(error);
    b.Formatted("tx1Afreq", FormatFreqField(r.tx1Afreq, nullptr, "1A"), r.tx1Afreq, 11);
    // The lists' entries fill their fields; justifying only matters for a list with no choice.
    b.Field("tx1Afreq", r.tx1Adfreqn, 1);
    b.Field("tx1Zfrcat", r.tx1Zfrcat, 1);
    b.Field("tx6Aclas", r.tx6Aclas, 2);
    b.Field("tx6Bnatu", r.tx6Bnatu, 2);
    b.Field("tx6Zcat", r.tx6Zcat, 2);
    b.Field("tx10Zch", r.tx10Zch, 1);
    b.Field("tx2Cdate", EditorDateToPart(r.tx2Cdate), 8);
    b.Field("tx4Aname", r.tx4Aname, 20);
    b.Field("tx4Bcntr", r.tx4Bcntr, 3);
    b.Field("tx4Clong", r.tx4Clong, 8);
    b.Field("tx4Clati", r.tx4Clati, 7);
    b.Field("tx4Dradi", r.tx4Dradi, 5);
    b.Field("tx4Zhei", r.tx4Zhei, 4);
    b.Field("tx7Adesi", r.tx7Adesi, 9);
    b.Formatted("tx8B1max", FormatPowerField(r.tx8B1max), r.tx8B1max, 6);
    b.Field("tx8B2ref", r.tx8B2ref, 1);
    b.Formatted("tx9Aazim", FormatAzimuthField(r.tx9Aazim), r.tx9Aazim, 5);
    b.Formatted("tx9Belev", FormatElevationField(r.tx9Belev), r.tx9Belev, 5);
    b.Field("tx9Dpol", r.tx9Dpol, 2);
    double gain = ScanDouble(r.tx9Ggain);
    if (IsNull(gain))
        gain = 0;
    b.Field("tx9Ggain", FormatFixed(gain, 1), 4);
    b.Field("tx9Yheit", r.tx9Yheit, 4);
    b.Field("tx9Xhori", r.tx9Xhori, 7);
    b.Field("tx9Xvert", r.tx9Xvert, 7);
    b.Formatted("tx1Yfreq", FormatFreqField(r.tx1Yfreq, nullptr, "1Y"), r.tx1Yfreq, 11);
    b.Field("tx1Yfreq", r.tx1Yfreq2, 1);
    b.Field("tx13Zrema", r.tx13Zrema, 50);
    b.Field("tx13Ystat", r.tx13Ystat, 1);
    b.Field("tx2Wdate", EditorDateToPart(r.tx2Wdate), 8);
    b.Field("tx2Zdate", EditorDateToPart(r.tx2Zdate), 8);
    b.Field("tx13Xcc", r.tx13Xcc, 3);
    b.Field("tx13Xzz", r.tx13Xzz, 2);
    b.Field("tx13Xpp", r.tx13Xpp, 6);
    b.Field("tx13Xff", r.tx13Xff, 2);
    b.Field("tx13Xr", r.tx13Xr, 1);
    b.Field("tx13Xo", r.tx13Xo, 1);
    return b.Finish(out);
}
