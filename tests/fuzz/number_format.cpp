// Number formats and cell texts: any value under any format code renders (undefined behaviour
// halts the fuzz build), "General" shows the value exactly, and every text a table holds, the shown
// numbers among them, comes back from its workbook cell as it was written.
// Input: 8 bytes of a double, a format code up to the first line feed, then the text.
#include "base/Text.h"
#include "base/XlsxReader.h"
#include "base/xlsx/NumberFormat.h"
#include "msstation/StationXlsx.h"
#include "msstation/TableExport.h"
#include "tests/fuzz/FuzzCommon.h"

#include <QStringList>
#include <cmath>
#include <cstring>

using namespace base;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double value = 0;
    if (size < sizeof value)
        return 0;
    std::memcpy(&value, data, sizeof value);
    const QByteArray rest(reinterpret_cast<const char*>(data) + sizeof value, qsizetype(size - sizeof value));
    const qsizetype cut = rest.indexOf('\n');
    const QString code = QString::fromUtf8(cut < 0 ? rest : rest.left(cut));
    const QString text = cut < 0 ? QString() : QString::fromUtf8(rest.mid(cut + 1));

    static const QStringList codes{
        "General",        "0",        "0.00",       "#,##0.00",  "0%",     "0.00%",
        "0.00E+00",       "##0.0E+0", "0E+0%%",     "0.0,,",     "# ?/?",  "?/8",
        "dd.mm.yyyy",     "d-mmm-yy", "h:mm AM/PM", "[h]:mm:ss", "mmss.0", "yyyy-mm-dd hh:mm:ss",
        "0;(0);\"zero\"",
    };
    QStringList shown{FormatXlsxNumber(value, code), FormatXlsxNumber(-value, code)};
    for (const QString& c : codes)
        shown << FormatXlsxNumber(value, c);
    if (std::isfinite(value)) {
        bool ok = false;
        const double back = shown[2].toDouble(&ok);
        FuzzCheck(ok && back == value, "General shows the value exactly");
    } else {
        for (const QString& s : shown)
            FuzzCheck(s.isEmpty(), "no text for infinity or NaN");
    }

    // The table's cells: the typed text, the code as a text, and numbers as formats show them.
    const QStringList row = QStringList{text, code} + shown;
    const QString path = FuzzPath(QStringLiteral("table.xlsx"));
    if (!msstation::WriteTableXlsx(path, {row}, QStringList()).IsOk())
        return 0; // a text longer than a cell holds
    XlsxSheet sheet;
    FuzzCheck(ReadXlsxActiveSheet(path, sheet).IsOk(), "written table reads");
    for (qsizetype c = 0; c < row.size(); ++c) {
        const XlsxCell* cell = sheet.Cell(0, int(c));
        const QString back = msstation::StationXlsxCellText(sheet, 0, int(c));
        // A number cell drops the blanks before the number; a text cell keeps everything.
        const bool numeric = cell && cell->type == XlsxCell::Number;
        FuzzCheck(back == (numeric ? TrimLeft(row[c]) : row[c]), "cell text reads back as written");
    }
    return 0;
}
