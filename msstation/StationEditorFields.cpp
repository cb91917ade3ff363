/*
 * Converts a station file's header and records between fixed-width text and the values the
 * editor's controls show, and checks a record's position and bearings. Two tables drive both
 * directions: a row ties a member of the editor's struct to its source field, width and kind of
 * conversion. Reading splits the text into source fields and then walks the table; writing walks
 * the same table and appends to a Builder, so row order is byte order. A value that does not fit
 * ends in a message with the control's caption. The writers do not call EditorRecordRefusal, so a
 * caller has to run it first.
 */
#include "msstation/StationEditorFields.h"

#include "msstation/StationConvert.h"
#include "msstation/StationFile.h"

#include "base/Format.h"
#include "base/Null.h"
#include "base/Scan.h"
#include "base/Text.h"
#include "base/Tr.h"

#include <QRegularExpression>
#include <cstring>
#include <iterator>

using namespace base;

namespace msstation {

namespace {
// The key is the control's member name. The tables below use the same spelling, so a key renamed
// in one place leaves the message without its caption.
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
    Builder() = default;

    // The value right-justified in `width` bytes.
    void Field(const char* member, const QByteArray& value, int width) {
        // After a refusal later fields are ignored, so the message names the first bad field and
        // the converters need no test between calls.
        if (failed_)
            return;
        // Bytes are counted, not characters: a name of 20 letters with one "é" takes 21 bytes in
        // UTF-8 and is refused. A longer field would shift the ones after it, and cutting it could
        // split a character.
        if (value.size() > width) {
            Refuse(member, QString::fromUtf8(value), width);
            return;
        }
        text_ += JustifyText(value, width, false);
    }
    void Field(const char* member, const QString& value, int width) { Field(member, value.toUtf8(), width); }

    // A formatter's result: refused, or empty when it refused the typed value.
    void Formatted(const char* member, const base::Result& formatted, const QByteArray& value,
                   const QString& typed, int width) {
        if (failed_)
            return;
        // The formatter has to fill the field exactly. A success with an empty value is a refusal
        // too, and the message quotes what was typed because value then holds nothing to show.
        if (!formatted || value.size() != width) {
            Refuse(member, typed, width);
            return;
        }
        text_ += value;
    }

    Result Finish(QByteArray& out) {
        // On a refusal out is not touched, so the caller's buffer keeps its old contents.
        if (failed_)
            return Result::Fail(reason_);
        // Holds because the widths of either table add up to 219 and a field is appended at
        // exactly its width. The check runs in debug builds.
        Q_ASSERT(text_.size() == StationTxtRecordSize);
        out = text_;
        return Result::Ok();
    }

private:
    void Refuse(const char* member, const QString& value, int width) {
        failed_ = true;
        // The caption is trimmed because a space at its end would stand before the colon.
        reason_ = tr_("%1: the value \"%2\" does not fit in the field's %3 bytes. Nothing was saved.")
                      .arg(TrimBoth(EditorCaption(member)), value)
                      .arg(width);
    }

    QByteArray text_;
    QString reason_;
    bool failed_ = false;
};

// The text read as an integer as "%0Nd"; an empty or non-numeric text is 0.
QByteArray ZeroFilled(const QString& text, int digits) {
    int v = ScanInt(text);
    if (IsNull(v))
        v = 0;
    // The width is a minimum: 7 in 6 digits gives "000007", while 1234567 keeps its seven digits
    // and Builder::Field refuses it.
    return FormatCBytes("%0*d", digits, v);
}

// How a record field is read from its part of the text and written back.
enum class Put {
    Text,      // trimmed; written right-justified
    List,      // a drop list's entry
    Date,      // DDMMYYYY
    Freq,      // 1A or 1Y number part, formatted
    Power,     // 8B1, formatted
    Azimuth,   // 9A, formatted
    Elevation, // 9B, formatted
    Gain,      // 9G, one decimal, no number written as 0.0
};

using R = StationEditorRecord;
using F = StationRecord;

// One field of the record text, in the order the text holds them.
struct RecordPart {
    const char* caption; // the control whose caption names the field in a refusal
    Put put;
    // A row sets either text or date and leaves the other null; put tells which one to follow. A
    // Date row must have date set and the other kinds text, or the converters would go through a
    // null member pointer.
    QString R::*text;
    Date R::*date;
    QByteArray F::*source;
    int from, length; // the piece of the source field (length -1: to its end)
    int width;        // bytes in the text written
    EditorList list = EditorList::Unit;
    const char* drop = ""; // characters removed after trimming when read
};

constexpr QString R::*kNoText = nullptr;
constexpr Date R::*kNoDate = nullptr;

// Row order is the byte order of the written record and the widths add up to 219, so moving a row
// or changing a width shifts the fields after it. The eight rows before tx4Aname take 11 + 1 + 1 +
// 2 + 2 + 2 + 1 + 8 = 28 bytes, so the name fills bytes 28 to 47. Reading goes by source field and
// piece and does not depend on the order.
const RecordPart kRecordParts[] = {
    {"tx1Afreq", Put::Freq, &R::tx1Afreq, kNoDate, &F::f1A, 0, 11, 11},
    {"tx1Afreq", Put::List, &R::tx1Adfreqn, kNoDate, &F::f1A, 11, -1, 1, EditorList::Unit},
    {"tx1Zfrcat", Put::List, &R::tx1Zfrcat, kNoDate, &F::f1Z, 0, -1, 1, EditorList::FreqCategory},
    {"tx6Aclas", Put::List, &R::tx6Aclas, kNoDate, &F::f6A, 0, -1, 2, EditorList::StationClass},
    {"tx6Bnatu", Put::List, &R::tx6Bnatu, kNoDate, &F::f6B, 0, -1, 2, EditorList::ServiceNature},
    {"tx6Zcat", Put::Text, &R::tx6Zcat, kNoDate, &F::f6Z, 0, -1, 2},
    {"tx10Zch", Put::List, &R::tx10Zch, kNoDate, &F::f10Z, 0, -1, 1, EditorList::ChannelOccupation},
    {"tx2Cdate", Put::Date, kNoText, &R::tx2Cdate, &F::f2C, 0, -1, 8},
    {"tx4Aname", Put::Text, &R::tx4Aname, kNoDate, &F::f4A, 0, -1, 20},
    {"tx4Bcntr", Put::Text, &R::tx4Bcntr, kNoDate, &F::f4B, 0, -1, 3},
    // 4C: longitude DDDEMMSS, latitude DDNMMSS.
    {"tx4Clong", Put::Text, &R::tx4Clong, kNoDate, &F::f4C, 0, 8, 8},
    {"tx4Clati", Put::Text, &R::tx4Clati, kNoDate, &F::f4C, 8, -1, 7},
    {"tx4Dradi", Put::Text, &R::tx4Dradi, kNoDate, &F::f4D, 0, -1, 5},
    {"tx4Zhei", Put::Text, &R::tx4Zhei, kNoDate, &F::f4Z, 0, -1, 4},
    {"tx7Adesi", Put::Text, &R::tx7Adesi, kNoDate, &F::f7A, 0, -1, 9},
    {"tx8B1max", Put::Power, &R::tx8B1max, kNoDate, &F::f8B1, 0, -1, 6, EditorList::Unit, " +"},
    {"tx8B2ref", Put::List, &R::tx8B2ref, kNoDate, &F::f8B2, 0, -1, 1, EditorList::RefAntenna},
    {"tx9Aazim", Put::Azimuth, &R::tx9Aazim, kNoDate, &F::f9A, 0, -1, 5},
    {"tx9Belev", Put::Elevation, &R::tx9Belev, kNoDate, &F::f9B, 0, -1, 5, EditorList::Unit, " "},
    {"tx9Dpol", Put::List, &R::tx9Dpol, kNoDate, &F::f9D, 0, -1, 2, EditorList::Polarization},
    {"tx9Ggain", Put::Gain, &R::tx9Ggain, kNoDate, &F::f9G, 0, -1, 4},
    {"tx9Yheit", Put::Text, &R::tx9Yheit, kNoDate, &F::f9Y, 0, -1, 4},
    {"tx9Xhori", Put::Text, &R::tx9Xhori, kNoDate, &F::f9XH, 0, -1, 7},
    {"tx9Xvert", Put::Text, &R::tx9Xvert, kNoDate, &F::f9XV, 0, -1, 7},
    {"tx1Yfreq", Put::Freq, &R::tx1Yfreq, kNoDate, &F::f1Y, 0, 11, 11},
    {"tx1Yfreq", Put::List, &R::tx1Yfreq2, kNoDate, &F::f1Y, 11, -1, 1, EditorList::Unit},
    {"tx13Zrema", Put::Text, &R::tx13Zrema, kNoDate, &F::f13Z, 0, -1, 50},
    {"tx13Ystat", Put::List, &R::tx13Ystat, kNoDate, &F::f13Y, 0, -1, 1, EditorList::CoordStatus},
    {"tx2Wdate", Put::Date, kNoText, &R::tx2Wdate, &F::f2W, 0, -1, 8},
    {"tx2Zdate", Put::Date, kNoText, &R::tx2Zdate, &F::f2Z, 0, -1, 8},
    // 13X: country 3, year 2, process 6, frequency order 2, associated records 1, order 1.
    {"tx13Xcc", Put::Text, &R::tx13Xcc, kNoDate, &F::f13X, 0, 3, 3},
    {"tx13Xzz", Put::Text, &R::tx13Xzz, kNoDate, &F::f13X, 3, 2, 2},
    {"tx13Xpp", Put::Text, &R::tx13Xpp, kNoDate, &F::f13X, 5, 6, 6},
    {"tx13Xff", Put::Text, &R::tx13Xff, kNoDate, &F::f13X, 11, 2, 2},
    {"tx13Xr", Put::Text, &R::tx13Xr, kNoDate, &F::f13X, 13, 1, 1},
    {"tx13Xo", Put::Text, &R::tx13Xo, kNoDate, &F::f13X, 14, 1, 1},
};

using H = StationEditorHeader;
using FH = StationFileHeader;

// How a header field is read and written back.
enum class HeadPut {
    Text,     // trimmed
    Upper,    // upper-cased as it stands
    Number,   // trimmed; written as a zero-filled integer
    Date,     // DDMMYYYY
    Version,  // trimmed; written as 1.0 when empty
    Reserved, // trimmed; never written from the field
};

// The header's counterpart of RecordPart. It has no piece to cut, as a row takes its whole source
// field; again text or date is null, following put.
struct HeaderPart {
    const char* caption;
    HeadPut put;
    QString H::*text;
    Date H::*date;
    QByteArray FH::*source;
    int width;
};

// The widths add up to 219 here too, in the header's own order: 2 for h01 and 80 for h02 put h03
// at byte 82.
const HeaderPart kHeaderParts[] = {
    {"h01", HeadPut::Number, &H::h01, nullptr, &FH::H01, 2},
    {"h02", HeadPut::Text, &H::h02, nullptr, &FH::H02, 80},
    {"h03", HeadPut::Text, &H::h03, nullptr, &FH::H03, 1},
    {"h04", HeadPut::Upper, &H::h04, nullptr, &FH::H04, 3},
    {"h05", HeadPut::Text, &H::h05, nullptr, &FH::H05, 40},
    {"h06", HeadPut::Text, &H::h06, nullptr, &FH::H06, 20},
    {"h07", HeadPut::Text, &H::h07, nullptr, &FH::H07, 20},
    {"h08", HeadPut::Text, &H::h08, nullptr, &FH::H08, 20},
    {"h09", HeadPut::Number, &H::h09, nullptr, &FH::H09, 6},
    {"h10", HeadPut::Date, nullptr, &H::h10, &FH::H10, 8},
    {"h11", HeadPut::Upper, &H::h11, nullptr, &FH::H11, 3},
    {"h12", HeadPut::Number, &H::h12, nullptr, &FH::H12, 6},
    {"h13", HeadPut::Version, &H::h13, nullptr, &FH::H13, 3},
    {"h14", HeadPut::Reserved, &H::h14, nullptr, &FH::H14, 7},
};

// The co-ordination status letters in list order, each with its meaning: the status lists and
// their tips are filled from this one table.
const CodeMeaning kCoordStatus[] = {
    {"A", "For information: the assignment described is not submitted to a coordination procedure and to "
          "any protection requirement."},
    {"B", "Request for agreement."},
    {"C", "Agreed without reservation."},
    {"D", "Temporary status: Coordination subject to operational tests to show that coexistence is "
          "possible."},
    {"E", "Agreement on a non-interference basis (NIB); revocation of the agreement and any request to "
          "cease the emissions in question requires proof that harmful interference has been caused to "
          "assignments whose status has already been established, which should normally be described in "
          "an associated notice."},
    {"F", "Agreed, subject to a requirement identical or analogous to the requirement of RR 4.4. "
          "(Protection of primary allocated services)"},
    {"G", "Agreed, without any reservation as to interference which may be caused by the assignment "
          "described; the applicant is, however, informed that there is a risk of interference from "
          "assignments whose status has already been established, and that the responsibility for any "
          "such risk is his; one or more associated notices may be sent."},
    {"H", "E+G."},
    {"M", "Request for agreement following a modified coordination after an answer coded E, G, H or Z."},
    {"P", "Assignment according to preferential frequency agreements (1.3.2 of the Agreement) or "
          "geographical network plans (1.3.5 of the Agreement) or shared frequency agreements (1.3.3 of "
          "the Agreement) or frequencies using preferential codes (1.3.6 of the Agreement) or frequencies "
          "used on the basis of arrangements between operators (1.3.7 of the Agreement)."},
    {"R", "Deletion of coordinated assignment."},
    {"W", "Withdrawal of the coordination request."},
    {"Z", "Request for agreement refused."}};

// The codes keep the table's order, so an entry's index in the list is also the index of its
// meaning.
QStringList CodesOf(std::span<const CodeMeaning> table) {
    QStringList codes;
    for (const CodeMeaning& m : table)
        codes << QString::fromLatin1(m.code);
    return codes;
}

} // namespace

const QStringList& EditorListEntries(EditorList list) {
    // Built once, on the first call; the returned references stay valid until the program ends.
    // Rows are indexed by the enum's value and have to stand in its order. A list needs at least
    // two entries, because EditorListPick falls back to the second.
    static const QStringList entries[] = {
        {"K", "M", "G"},                                                    // Unit
        {"1", "2", "3", "4", "5", "6", "7", "8"},                           // FreqCategory
        {"FB", "FC", "FL", "FP", "FS", "FW", "FX", "ML", "MO", "MR", "MS"}, // StationClass
        {"CO", "CP", "CR", "CV", "OT"},                                     // ServiceNature
        {"0", "1"},                                                         // ChannelOccupation
        {"E", "I"},                                                         // RefAntenna
        {"H", "V", "SR", "SL", "CR", "CL", "D", "M"},                       // Polarization
        CodesOf(kCoordStatus),                                              // CoordStatus
    };
    // Catches a missing or surplus row as long as CoordStatus is the enum's last value; it cannot
    // see two rows swapped.
    static_assert(std::size(entries) == size_t(EditorList::CoordStatus) + 1);
    return entries[size_t(list)];
}

std::span<const CodeMeaning> CoordStatusMeanings() {
    return kCoordStatus;
}

QString EditorListPick(EditorList list, const QString& part) {
    const QStringList& entries = EditorListEntries(list);
    // An unknown or blank part becomes the second entry: a blank unit gives "M", a reference
    // antenna "X" gives "I". The comparison minds case, so "k" gives "M" as well. A record read
    // and written back then holds that entry, not the text that was read.
    return entries.contains(part) ? part : entries.at(1);
}

QString EditorCaption(const char* member) {
    for (const Caption& c : kCaptions)
        if (std::strcmp(c.member, member) == 0)
            return QString::fromLatin1(c.text);
    return {};
}

Date EditorDateFromPart(const QByteArray& part) {
    // A shorter part has no full year to cut out; bytes after the eighth are ignored.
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
    // Eight blanks keep the field's width, and EditorDateFromPart turns them back into a null
    // date.
    if (d.IsNull())
        return QByteArray(8, ' ');
    // The slashes are taken out to leave DDMMYYYY, since the field has no room for separators.
    return FormatDateDMY(d, u'/').remove(u'/').toLatin1();
}

StationEditorHeader EditorHeaderFromText(const QByteArray& text) {
    const StationFileHeader f = StationHeaderFromText(text);
    StationEditorHeader h;
    // Number fields stay text, so zeros in front are kept: "000012" is not shortened here. Upper
    // fields are the exception to trimming; padding around a country code is left in place.
    for (const HeaderPart& p : kHeaderParts) {
        const QByteArray& part = f.*p.source;
        if (p.put == HeadPut::Date)
            h.*p.date = EditorDateFromPart(part);
        else if (p.put == HeadPut::Upper)
            h.*p.text = QString::fromUtf8(part).toUpper();
        else
            h.*p.text = Trimmed(part);
    }
    return h;
}

StationEditorRecord EditorRecordFromText(const QByteArray& record) {
    const StationRecord f = StationRecordFromText(record);
    StationEditorRecord r;
    for (const RecordPart& p : kRecordParts) {
        // Two rows can share a source field: of the 12 characters "  145.00000M", from 0 and
        // length 11 give the number, from 11 and length -1 the unit. A piece beyond the end is
        // empty, which becomes an empty text or date, or a list's second entry.
        const QByteArray part = (f.*p.source).mid(p.from, p.length);
        switch (p.put) {
        case Put::Date:
            r.*p.date = EditorDateFromPart(part);
            break;
        case Put::List:
            r.*p.text = Pick(p.list, part);
            break;
        default: {
            QString& text = r.*p.text;
            text = Trimmed(part);
            // The characters of drop are removed wherever they stand: "+ 12.0" becomes "12.0" for
            // the power and "- 5.0" becomes "-5.0" for the elevation.
            for (const char* c = p.drop; *c; c++)
                text.remove(QChar::fromLatin1(*c));
            break;
        }
        }
    }
    return r;
}

namespace {

// Whether `text` is a position of the form D..DHMMSS within `maxDegrees`, H one of `letters`.
bool PossibleCoordinate(const QString& text, int maxDegrees, const char* letters) {
    // Static, so the pattern is built once. Minutes and seconds take exactly two digits, which
    // leaves one to three for the degrees: "5E0730" is 5 degrees, 7 minutes, 30 seconds.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})([A-Za-z])(\\d\\d)(\\d\\d)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int degrees = m.captured(1).toInt(), minutes = m.captured(3).toInt(),
              seconds = m.captured(4).toInt();
    // Compared in upper case, so "123e1234" passes as well as "123E1234".
    const QChar letter = m.captured(2).at(0).toUpper();
    if (letter != QLatin1Char(letters[0]) && letter != QLatin1Char(letters[1]))
        return false;
    if (minutes >= 60 || seconds >= 60 || degrees > maxDegrees)
        return false;
    // At the limit itself minutes and seconds must be zero: "180E0000" passes, "180E0001" does
    // not.
    return degrees < maxDegrees || (minutes == 0 && seconds == 0);
}

// Whether `text` is empty or a number from `low` to `high`.
bool WithinRange(const QString& text, double low, double high) {
    if (text.trimmed().isEmpty())
        return true;
    const double v = ScanDouble(text);
    // The null test catches text that holds no number, which has no value to compare. Both ends of
    // the range are included.
    return !IsNull(v) && v >= low && v <= high;
}

} // namespace

QString EditorRecordRefusal(const StationEditorRecord& r) {
    auto refuse = [](const char* member, const QString& value, const QString& rule) {
        return tr_("%1: the value \"%2\" is not possible; %3. Nothing was saved.")
            .arg(TrimBoth(EditorCaption(member)), value, rule);
    };
    // The first problem found is the one reported, longitude before latitude, azimuth and
    // elevation. An empty position is let through here because PossibleCoordinate refuses an empty
    // text.
    if (!r.tx4Clong.trimmed().isEmpty() && !PossibleCoordinate(r.tx4Clong, 180, "EW"))
        return refuse("tx4Clong", r.tx4Clong, tr_("degrees 0 to 180, E or W, minutes and seconds 00 to 59"));
    if (!r.tx4Clati.trimmed().isEmpty() && !PossibleCoordinate(r.tx4Clati, 90, "NS"))
        return refuse("tx4Clati", r.tx4Clati, tr_("degrees 0 to 90, N or S, minutes and seconds 00 to 59"));
    // The range ends at 359.9, so 359.95 and 360 are refused and a full turn has to be given as 0.
    if (!WithinRange(r.tx9Aazim, 0, 359.9))
        return refuse("tx9Aazim", r.tx9Aazim, tr_("the azimuth is 0 to 359.9 degrees"));
    if (!WithinRange(r.tx9Belev, -90, 90))
        return refuse("tx9Belev", r.tx9Belev, tr_("the elevation is -90.0 to 90.0 degrees"));
    return {};
}

Result EditorHeaderToText(const StationEditorHeader& h, QByteArray& out) {
    Builder b;
    for (const HeaderPart& p : kHeaderParts) {
        switch (p.put) {
        case HeadPut::Text:
        case HeadPut::Upper:
            b.Field(p.caption, h.*p.text, p.width);
            break;
        case HeadPut::Number:
            // The builder receives the number already filled, so a refusal quotes those digits
            // rather than the typed text.
            b.Field(p.caption, ZeroFilled(h.*p.text, p.width), p.width);
            break;
        case HeadPut::Date:
            b.Field(p.caption, EditorDateToPart(h.*p.date), p.width);
            break;
        case HeadPut::Version: {
            const QString& v = h.*p.text;
            // The default fills the field's three bytes exactly. A version of blanks is not empty
            // and goes in as it stands.
            b.Field(p.caption, v.isEmpty() ? QStringLiteral("1.0") : v, p.width);
            break;
        }
        case HeadPut::Reserved:
            // The field is written as padding whatever h14 shows, so text read from it is not
            // carried over by a save.
            b.Field(p.caption, QByteArray(), p.width);
            break;
        }
    }
    return b.Finish(out);
}

Result EditorRecordToText(const StationEditorRecord& r, QByteArray& out) {
    Builder b;
    QByteArray field;
    for (const RecordPart& p : kRecordParts) {
        switch (p.put) {
        case Put::Date:
            b.Field(p.caption, EditorDateToPart(r.*p.date), p.width);
            break;
        // Positions 2 and 3 of "tx1Afreq" are '1' and 'A', so the caption key of a Freq row has to
        // keep that spelling.
        case Put::Freq: {
            // The code, 1A or 1Y, stands in the control's name.
            const char code[] = {p.caption[2], p.caption[3], '\0'};
            // field goes in by reference, and Formatted reads it after the formatter has run,
            // whatever order the arguments are evaluated in. Taken by value, it could carry the
            // contents from before the call.
            b.Formatted(p.caption, FormatFreqField(r.*p.text, field, code), field, r.*p.text, p.width);
            break;
        }
        case Put::Power:
            b.Formatted(p.caption, FormatPowerField(r.*p.text, field), field, r.*p.text, p.width);
            break;
        case Put::Azimuth:
            b.Formatted(p.caption, FormatAzimuthField(r.*p.text, field), field, r.*p.text, p.width);
            break;
        case Put::Elevation:
            b.Formatted(p.caption, FormatElevationField(r.*p.text, field), field, r.*p.text, p.width);
            break;
        case Put::Gain: {
            // One decimal in four bytes leaves room for -9.9 to 99.9: 12.34 becomes "12.3", while
            // 100 becomes "100.0" and is refused for its width.
            double gain = ScanDouble(r.*p.text);
            if (IsNull(gain))
                gain = 0;
            b.Field(p.caption, FormatFixed(gain, 1), p.width);
            break;
        }
        // These rows are checked for width alone: a longitude "999X9999" fits its eight bytes and
        // passes here, and it is EditorRecordRefusal that turns it down.
        case Put::Text:
        case Put::List:
            // The lists' entries fill their fields; justifying only matters for a list with no choice.
            b.Field(p.caption, r.*p.text, p.width);
            break;
        }
    }
    return b.Finish(out);
}

} // namespace msstation
