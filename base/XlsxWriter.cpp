#include "base/XlsxWriter.h"

#include "base/SaveFile.h"
#include "base/Tr.h"
#include "base/xlsx/Scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>
#include <xlsxwriter.h>

namespace base {

// "0." and the zeros must fit the library's format field, or it would cut the code.
static_assert(XlsxWriter::kMaxFixedDecimals + 2 < LXW_FORMAT_FIELD_LEN);

struct XlsxWriter::Impl {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    QString tempPath;
    // Formats are owned by the workbook; one per (bold, built-in number format, custom code) in use.
    std::map<std::tuple<bool, int, std::string>, lxw_format*> formats;
    // Those of SetFixedNumber by their count of decimals, found without building a key a cell.
    std::vector<lxw_format*> fixed;

    // `code` is a custom format code, used when `builtIn` is 0.
    lxw_format* Format(bool bold, int builtIn, std::string_view code = {}) {
        if (!bold && builtIn == 0 && code.empty())
            return nullptr;
        auto key = std::make_tuple(bold, builtIn, builtIn != 0 ? std::string() : std::string(code));
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(book);
        if (f) {
            if (bold)
                format_set_bold(f);
            if (builtIn != 0)
                format_set_num_format_index(f, uint8_t(builtIn));
            else if (!code.empty())
                format_set_num_format(f, std::get<2>(key).c_str());
        }
        formats.emplace(std::move(key), f);
        return f;
    }

    lxw_format* FixedFormat(int decimals) {
        if (size_t(decimals) < fixed.size() && fixed[size_t(decimals)])
            return fixed[size_t(decimals)];
        lxw_format* f = decimals == 0   ? Format(false, WholeNumber)
                        : decimals == 2 ? Format(false, TwoDecimals)
                                        : Format(false, 0, "0." + std::string(size_t(decimals), '0'));
        if (fixed.size() <= size_t(decimals))
            fixed.resize(size_t(decimals) + 1, nullptr);
        fixed[size_t(decimals)] = f;
        return f;
    }
};

namespace {
bool CellInRange(int row, int col) {
    return row >= 0 && row < LXW_ROW_MAX && col >= 0 && col < LXW_COL_MAX;
}

QString LxwText(lxw_error e) {
    return QString::fromUtf8(lxw_strerror(e));
}

// Why closing the workbook failed: the library names a failed write of its zip or temporary files
// only by its own code ("Zip generic error ZIP_ERRNO..."), the system's errno says what the user
// can act on ("No space left on device").
QString CloseFailureText(lxw_error e, int errnum) {
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (errnum != 0)
            return SystemErrorText(errnum);
        break;
    default:
        break;
    }
    return LxwText(e);
}

// A character a cell text cannot hold as it is: controls but tab and line feed (XML reads a carriage
// return back as a line feed, a zero would end the library's C string), the non-characters U+FFFE
// and U+FFFF, and a surrogate without its pair.
bool WrittenAsEscape(const QString& text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (c < 0x20)
        return c != u'\t' && c != u'\n';
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

// Nearly every text holds no control, underscore, surrogate or non-character, so one plain pass
// tells it is written as it is.
bool MayNeedEscapes(const QString& text) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x20 || c == u'_' || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE)
            return true;
    }
    return false;
}

// Readers take "_xHHHH_" in a cell text for the character HHHH. Characters XML cannot hold are
// written so; an underscore that would start such a sequence in what is written (the library
// leaves those alone) is itself written as "_x005F_", so every text reads back as it was.
QString CellTextAsWritten(const QString& text) {
    if (!MayNeedEscapes(text))
        return text;
    bool plain = !text.contains(QLatin1StringView("_x"));
    for (qsizetype i = 0; plain && i < text.size(); ++i)
        plain = !WrittenAsEscape(text, i);
    if (plain)
        return text;
    QString out;
    out.reserve(text.size() + 14);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (WrittenAsEscape(text, i)) {
            out += QString::asprintf("_x%04X_", unsigned(text[i].unicode()));
            continue;
        }
        // "_x0041" before an underscore or before a character written as an escape.
        if (text[i] == u'_' && i + 6 < text.size() && xlsx::EscapeStartAt(text, i) &&
            (text[i + 6] == u'_' || WrittenAsEscape(text, i + 6))) {
            out += QLatin1StringView("_x005F_");
            continue;
        }
        out += text[i];
    }
    return out;
}

// libxlsxwriter prints numbers with printf; under a decimal-comma locale that breaks the file.
class CNumericLocale {
public:
    CNumericLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        if (current && std::string(current) != "C") {
            saved_ = current;
            std::setlocale(LC_NUMERIC, "C");
        }
    }
    ~CNumericLocale() {
        if (!saved_.empty())
            std::setlocale(LC_NUMERIC, saved_.c_str());
    }

private:
    std::string saved_;
};
} // namespace

QString WorkbookFailureText(const QString& path, const QString& reason) {
    // "Cannot write : ..." would read as a cut message.
    if (path.isEmpty())
        return tr_("Cannot write the workbook: %1").arg(reason);
    return tr_("Cannot write %1: %2").arg(path, reason);
}

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName, bool rowsInOrder)
    // A symbolic link is written through, as every other writer does: the file it names is replaced.
    : d_(new Impl), shownPath_(path), path_(SaveTargetPath(path)) {
    const QFileInfo target(path_);
    if (path.isEmpty()) {
        Fail(tr_("No file name was given"));
        return;
    }
    if (target.isDir()) {
        Fail(SystemErrorText(EISDIR));
        return;
    }
    QTemporaryFile temp(QDir(target.absolutePath())
                            .filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        Fail(temp.errorString());
        return;
    }
    d_->tempPath = temp.fileName();
    temp.close();

    // Streamed rows are printed while cells are set, outside the locale guard of Save: under a
    // decimal-comma locale they are held until Save instead.
    const lconv* numeric = std::localeconv();
    const bool pointLocale = numeric && numeric->decimal_point && std::string(numeric->decimal_point) == ".";
    lxw_workbook_options options{};
    options.constant_memory = rowsInOrder && pointLocale ? LXW_TRUE : LXW_FALSE;
    d_->book = workbook_new_opt(QFile::encodeName(d_->tempPath).constData(), &options);
    if (!d_->book) {
        Fail(QStringLiteral("Cannot create the workbook"));
        return;
    }
    const QByteArray name = sheetName.toUtf8();
    const lxw_error check = workbook_validate_sheet_name(d_->book, name.constData());
    if (check != LXW_NO_ERROR) {
        Fail(QStringLiteral("Sheet name \"") + sheetName + QStringLiteral("\": ") + LxwText(check));
        return;
    }
    d_->sheet = workbook_add_worksheet(d_->book, name.constData());
    if (!d_->sheet)
        Fail(QStringLiteral("Cannot add the worksheet"));
}

XlsxWriter::~XlsxWriter() {
    if (d_->book)
        lxw_workbook_free(d_->book);
    if (!saved_ && !d_->tempPath.isEmpty())
        QFile::remove(d_->tempPath);
}

void XlsxWriter::Fail(const QString& what) {
    if (error_.isEmpty())
        error_ = what;
}

void XlsxWriter::SetText(int row, int col, const QString& text, bool bold) {
    if (!d_->sheet || saved_)
        return;
    if (!CellInRange(row, col)) {
        Fail(QStringLiteral("Cell outside the sheet"));
        return;
    }
    if (text.isEmpty() && !bold)
        return;
    const QByteArray utf8 = CellTextAsWritten(text).toUtf8();
    // A plain text, nearly every cell, has no format to look up.
    const lxw_error e = worksheet_write_string(d_->sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(),
                                               bold ? d_->Format(true, 0) : nullptr);
    if (e != LXW_NO_ERROR)
        Fail(LxwText(e));
}

void XlsxWriter::SetNumber(int row, int col, double value, NumberFormat format) {
    WriteNumber(row, col, value, int(format), QByteArray());
}

void XlsxWriter::SetNumber(int row, int col, double value, const QString& formatCode) {
    if (formatCode == QLatin1StringView("0"))
        WriteNumber(row, col, value, WholeNumber, QByteArray());
    else if (formatCode == QLatin1StringView("0.00"))
        WriteNumber(row, col, value, TwoDecimals, QByteArray());
    else
        WriteNumber(row, col, value, General, formatCode.toUtf8());
}

void XlsxWriter::SetFixedNumber(int row, int col, double value, int decimals) {
    if (!d_->sheet || saved_)
        return;
    if (!CellInRange(row, col)) {
        Fail(QStringLiteral("Cell outside the sheet"));
        return;
    }
    if (decimals < 0 || decimals > kMaxFixedDecimals) {
        Fail(QStringLiteral("Number format too long"));
        return;
    }
    WriteNumber(row, col, value, d_->FixedFormat(decimals));
}

void XlsxWriter::WriteNumber(int row, int col, double value, int builtIn, const QByteArray& code) {
    if (!d_->sheet || saved_)
        return;
    if (!CellInRange(row, col)) {
        Fail(QStringLiteral("Cell outside the sheet"));
        return;
    }
    // The library would cut a longer code without a word, and the cell would show another text.
    if (code.size() >= LXW_FORMAT_FIELD_LEN) {
        Fail(QStringLiteral("Number format too long"));
        return;
    }
    WriteNumber(row, col, value,
                d_->Format(false, builtIn, std::string_view(code.constData(), size_t(code.size()))));
}

void XlsxWriter::WriteNumber(int row, int col, double value, lxw_format* format) {
    const lxw_error e = worksheet_write_number(d_->sheet, lxw_row_t(row), lxw_col_t(col), value, format);
    if (e != LXW_NO_ERROR)
        Fail(LxwText(e));
}

void XlsxWriter::SetBool(int row, int col, bool value) {
    if (!d_->sheet || saved_)
        return;
    if (!CellInRange(row, col)) {
        Fail(QStringLiteral("Cell outside the sheet"));
        return;
    }
    const lxw_error e = worksheet_write_boolean(d_->sheet, lxw_row_t(row), lxw_col_t(col), value, nullptr);
    if (e != LXW_NO_ERROR)
        Fail(LxwText(e));
}

void XlsxWriter::SetColumnWidth(int col, double width) {
    if (!d_->sheet || saved_)
        return;
    if (!CellInRange(0, col)) {
        Fail(QStringLiteral("Column outside the sheet"));
        return;
    }
    const lxw_error e = worksheet_set_column(d_->sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
    if (e != LXW_NO_ERROR)
        Fail(LxwText(e));
}

Result XlsxWriter::Save() {
    auto failed = [&](const QString& what) {
        Fail(what);
        return Result::Fail(WorkbookFailureText(shownPath_, error_));
    };
    if (saved_)
        return failed(QStringLiteral("The workbook was saved already"));
    if (!ok() || !d_->book)
        return failed(QString());

    lxw_error e;
    int why = 0;
    {
        CNumericLocale cLocale;
        errno = 0;
        e = workbook_close(d_->book); // frees the workbook, whatever the outcome
        why = errno;
    }
    d_->book = nullptr;
    d_->sheet = nullptr;
    if (e != LXW_NO_ERROR)
        return failed(CloseFailureText(e, why));

    // The temporary file was made private; give the workbook the permissions a new file would get,
    // or those of the file it replaces.
    const QFileDevice::Permissions perms = QFile::exists(path_)
                                               ? QFile::permissions(path_)
                                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(d_->tempPath, perms);
    const Result synced = SyncFileToDisk(d_->tempPath);
    if (!synced)
        return failed(synced.Reason());
    // rename() replaces the target in one step, so readers see either the old or the new file.
    if (std::rename(QFile::encodeName(d_->tempPath).constData(), QFile::encodeName(path_).constData()) != 0)
        return failed(SystemErrorText(errno));
    saved_ = true;
    return Result::Ok();
}

} // namespace base
