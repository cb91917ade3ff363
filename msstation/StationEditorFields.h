#pragma once
// The Station Editor's fields as plain values, and the conversions between them and the 219-byte
// header and record texts of a station file. The window only moves these values into and out of
// its controls; everything the file layout decides happens here.
//
// Reading trims every part (except the header's two country codes, which are upper-cased as they
// stand) and resolves the fixed lists; writing right-justifies every field, rewrites the numbers
// in their fixed forms and refuses a value that does not fit its field's byte width, so that a
// written header or record is always exactly 219 bytes.
#include "base/Date.h"
#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>

namespace msstation {

// Header fields H01..H14, named after their controls. Drop lists hold the shown text of the
// chosen entry ("" for none); dates hold the date (the null date for an empty field).
struct StationEditorHeader {
    QString h01, h02, h03, h04, h05, h06, h07, h08, h09;
    base::Date h10;
    QString h11, h12, h13, h14;
    bool operator==(const StationEditorHeader&) const = default;
};

// Record fields, named after their controls. 4C is edited as its two raw texts; 13X as its six
// parts (country, year, process, frequency order, associated records, order).
struct StationEditorRecord {
    QString tx1Afreq, tx1Adfreqn, tx1Zfrcat, tx6Aclas, tx6Bnatu, tx6Zcat, tx10Zch;
    base::Date tx2Cdate;
    QString tx4Aname, tx4Bcntr, tx4Clong, tx4Clati, tx4Dradi, tx4Zhei, tx7Adesi, tx8B1max, tx8B2ref;
    QString tx9Aazim, tx9Belev, tx9Dpol, tx9Ggain, tx9Yheit, tx9Xhori, tx9Xvert;
    QString tx1Yfreq, tx1Yfreq2, tx13Zrema, tx13Ystat;
    base::Date tx2Wdate, tx2Zdate;
    QString tx13Xcc, tx13Xzz, tx13Xpp, tx13Xff, tx13Xr, tx13Xo;
    bool operator==(const StationEditorRecord&) const = default;
};

// The fixed drop lists and their entries, in list order.
enum class EditorList {
    Unit,
    FreqCategory,
    StationClass,
    ServiceNature,
    ChannelOccupation,
    RefAntenna,
    Polarization,
    CoordStatus
};
const QStringList& EditorListEntries(EditorList list);
// A list entry and what it means.
struct CodeMeaning {
    const char* code;
    const char* text;
};
// The co-ordination status letters of the CoordStatus list, in its order, with their meanings
// (the tips of every status list).
std::span<const CodeMeaning> CoordStatusMeanings();
// The entry equal to `part`; a part the list lacks gives the list's second entry.
QString EditorListPick(EditorList list, const QString& part);

// The caption of a control by its member name ("tx4Aname" -> "[4A] Name of station"); "" when
// unknown.
QString EditorCaption(const char* member);

// A DDMMYYYY part to a date: the null date when the part is short, a piece is not a number or the
// numbers make no calendar date.
base::Date EditorDateFromPart(const QByteArray& part);
// The date as DDMMYYYY (8 spaces for the null date).
QByteArray EditorDateToPart(const base::Date& d);

// The 219-byte header (the first 219 bytes of `text`; missing bytes give short or empty parts).
StationEditorHeader EditorHeaderFromText(const QByteArray& text);
// One 219-byte record text.
StationEditorRecord EditorRecordFromText(const QByteArray& record);

// Build the texts. Fails, naming the field and with nothing in `out`, when a value does not fit its
// field's byte width.
base::Result EditorHeaderToText(const StationEditorHeader& h, QByteArray& out);
base::Result EditorRecordToText(const StationEditorRecord& r, QByteArray& out);

// Why the record's position or bearings cannot be saved: the latitude and longitude must read as
// degrees within 90 and 180 with their hemisphere letter and minutes and seconds below 60, the
// azimuth 0 to 359.9 and the elevation -90 to 90. The text names the field; "" when all is possible
// (an empty field is left to the writer).
QString EditorRecordRefusal(const StationEditorRecord& r);

} // namespace msstation
