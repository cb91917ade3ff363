#include "msstation/StationEditorFields.h"

#include "msstation/StationConvert.h"
#include "msstation/StationFile.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <cstring>
#include <iterator>

namespace {
struct Caption {
    const char* member;
    const char* text;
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

QString Trimmed(const QByteArray& part) {
    return QString::fromUtf8(TrimBoth(part));
}

QString Pick(EditorList list, const QByteArray& part) {
    return EditorListPick(list, Trimmed(part));
}

// Collects the fields of one text in order; the first one that does not fit its width stops it.
class Builder {
public:
    explicit Builder(QString* error) : error_(error) {}

    // The value right-justified in `width` bytes.
    void Field(const char* member, const QByteArray& value, int width) {
        if (failed_)
            return;
        if (value.size() > width) {
            Refuse(member, QString::fromUtf8(value), width);
            return;
        }
        text_ += JustifyText(value, width, false);
    }
    void Field(const char* member, const QString& value, int width) { Field(member, value.toUtf8(), width); }

    // A formatter's result: empty when it refused the typed value.
    void Formatted(const char* member, const QByteArray& value, const QString& typed, int width) {
        if (failed_)
            return;
        if (value.size() != width) {
            Refuse(member, typed, width);
            return;
        }
        text_ += value;
    }

    bool Finish(QByteArray& out) {
        if (failed_)
            return false;
        Q_ASSERT(text_.size() == StationTxtRecordSize);
        out = text_;
        return true;
    }

private:
    void Refuse(const char* member, const QString& value, int width) {
        failed_ = true;
        if (error_)
            *error_ = tr_("%1: the value \"%2\" does not fit in the field's %3 bytes. Nothing was saved.")
                          .arg(TrimBoth(EditorCaption(member)), value)
                          .arg(width);
    }

    QByteArray text_;
    QString* error_;
    bool failed_ = false;
};

// The text read as an integer as "%0Nd"; an empty or non-numeric text is 0.
QByteArray ZeroFilled(const QString& text, int digits) {
    int v = ScanInt(text);
    if (IsNull(v))
        v = 0;
    return FormatCBytes("%0*d", digits, v);
}
} // namespace

const QStringList& EditorListEntries(EditorList list) {
    static const QStringList entries[] = {
        {"K", "M", "G"},                                                    // Unit
        {"1", "2", "3", "4", "5", "6", "7", "8"},                           // FreqCategory
        {"FB", "FC", "FL", "FP", "FS", "FW", "FX", "ML", "MO", "MR", "MS"}, // StationClass
        {"CO", "CP", "CR", "CV", "OT"},                                     // ServiceNature
        {"0", "1"},                                                         // ChannelOccupation
        {"E", "I"},                                                         // RefAntenna
        {"H", "V", "SR", "SL", "CR", "CL", "D", "M"},                       // Polarization
        {"A", "B", "C", "D", "E", "F", "G", "H", "M", "P", "R", "W", "Z"},  // CoordStatus
    };
    static_assert(std::size(entries) == size_t(EditorList::CoordStatus) + 1);
    return entries[size_t(list)];
}

QString EditorListPick(EditorList list, const QString& part) {
    const QStringList& entries = EditorListEntries(list);
    return entries.contains(part) ? part : entries.at(1);
}

QString EditorCaption(const char* member) {
    for (const Caption& c : kCaptions)
        if (std::strcmp(c.member, member) == 0)
            return QString::fromLatin1(c.text);
    return {};
}

Date EditorDateFromPart(const QByteArray& part) {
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

QByteArray EditorDateToPart(const Date& d) {
    if (d.IsNull())
        return QByteArray(8, ' ');
    return FormatDateDMY(d, u'/').remove(u'/').toLatin1();
}

StationEditorHeader EditorHeaderFromText(const QByteArray& text) {
    const StationFileHeader f = StationHeaderFromText(text);
    StationEditorHeader h;
    h.h01 = Trimmed(f.H01);
    h.h02 = Trimmed(f.H02);
    h.h03 = Trimmed(f.H03);
    h.h04 = QString::fromUtf8(f.H04).toUpper();
    h.h05 = Trimmed(f.H05);
    h.h06 = Trimmed(f.H06);
    h.h07 = Trimmed(f.H07);
    h.h08 = Trimmed(f.H08);
    h.h09 = Trimmed(f.H09);
    h.h10 = EditorDateFromPart(f.H10);
    h.h11 = QString::fromUtf8(f.H11).toUpper();
    h.h12 = Trimmed(f.H12);
    h.h13 = Trimmed(f.H13);
    h.h14 = Trimmed(f.H14);
    return h;
}

StationEditorRecord EditorRecordFromText(const QByteArray& record) {
    const StationRecord f = StationRecordFromText(record);
    StationEditorRecord r;
    // 1A and 1Y: the number in 11 bytes, then the unit letter.
    r.tx1Afreq = Trimmed(f.f1A.left(11));
    r.tx1Adfreqn = Pick(EditorList::Unit, f.f1A.mid(11));
    r.tx1Zfrcat = Pick(EditorList::FreqCategory, f.f1Z);
    r.tx6Aclas = Pick(EditorList::StationClass, f.f6A);
    r.tx6Bnatu = Pick(EditorList::ServiceNature, f.f6B);
    r.tx6Zcat = Trimmed(f.f6Z);
    r.tx10Zch = Pick(EditorList::ChannelOccupation, f.f10Z);
    r.tx2Cdate = EditorDateFromPart(f.f2C);
    r.tx4Aname = Trimmed(f.f4A);
    r.tx4Bcntr = Trimmed(f.f4B);
    // 4C: longitude DDDEMMSS, latitude DDNMMSS.
    r.tx4Clong = Trimmed(f.f4C.left(8));
    r.tx4Clati = Trimmed(f.f4C.mid(8));
    r.tx4Dradi = Trimmed(f.f4D);
    r.tx4Zhei = Trimmed(f.f4Z);
    r.tx7Adesi = Trimmed(f.f7A);
    r.tx8B1max = Trimmed(f.f8B1).remove(u' ').remove(u'+');
    r.tx8B2ref = Pick(EditorList::RefAntenna, f.f8B2);
    r.tx9Aazim = Trimmed(f.f9A);
    r.tx9Belev = Trimmed(f.f9B).remove(u' ');
    r.tx9Dpol = Pick(EditorList::Polarization, f.f9D);
    r.tx9Ggain = Trimmed(f.f9G);
    r.tx9Yheit = Trimmed(f.f9Y);
    r.tx9Xhori = Trimmed(f.f9XH);
    r.tx9Xvert = Trimmed(f.f9XV);
    r.tx1Yfreq = Trimmed(f.f1Y.left(11));
    r.tx1Yfreq2 = Pick(EditorList::Unit, f.f1Y.mid(11));
    r.tx13Zrema = Trimmed(f.f13Z);
    r.tx13Ystat = Pick(EditorList::CoordStatus, f.f13Y);
    r.tx2Wdate = EditorDateFromPart(f.f2W);
    r.tx2Zdate = EditorDateFromPart(f.f2Z);
    // 13X: country 3, year 2, process 6, frequency order 2, associated records 1, order 1.
    r.tx13Xcc = Trimmed(f.f13X.mid(0, 3));
    r.tx13Xzz = Trimmed(f.f13X.mid(3, 2));
    r.tx13Xpp = Trimmed(f.f13X.mid(5, 6));
    r.tx13Xff = Trimmed(f.f13X.mid(11, 2));
    r.tx13Xr = Trimmed(f.f13X.mid(13, 1));
    r.tx13Xo = Trimmed(f.f13X.mid(14, 1));
    return r;
}

bool EditorHeaderToText(const StationEditorHeader& h, QByteArray& out, QString* error) {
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

bool EditorRecordToText(const StationEditorRecord& r, QByteArray& out, QString* error) {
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
