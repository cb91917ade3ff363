/*
 * Implements the input fields for text, numbers, dates and keyed lists, each with a check that
 * returns a message or an empty string. In number and date fields a validator limits the
 * characters typed, Value scans the text and gives null when it is empty or unreadable, and
 * Refusal tells those two cases apart. Ranges are not enforced while typing; Refusal reports them,
 * and the spin fields clamp to them when stepping. All date fields share one separator and one
 * scan order, held in globals.
 */
#include "uikit/Editors.h"

#include "base/Format.h"
#include "base/Scan.h"
#include "base/Text.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <cfloat>

using namespace base;

namespace uikit {

namespace EditorText {
QString InvalidNumber() {
    return QStringLiteral("Invalid number !");
}
QString NumberRange(const QString& min, const QString& max) {
    return QStringLiteral("Number must be between %1 and %2.").arg(min, max);
}
QString NumberAtLeast(const QString& min) {
    return QStringLiteral("Number must be at least %1.").arg(min);
}
QString NumberAtMost(const QString& max) {
    return QStringLiteral("Number must be at most %1.").arg(max);
}
QString NullNotAllowed() {
    return QStringLiteral("Null value not allowed.");
}
QString InvalidDate() {
    return QStringLiteral("Invalid date !");
}
} // namespace EditorText

namespace {

// Lets only the characters of a number (or of a date) be typed; whether the whole text reads is
// judged by the editor's check, so every partial input stays acceptable while typing.
class CharFilter : public QValidator {
public:
    CharFilter(QString allowed, QObject* parent, bool asciiDigits = false)
        : QValidator(parent), allowed_(std::move(allowed)), asciiDigits_(asciiDigits) {}
    // Invalid makes the line edit reject the keystroke. A text such as "1-+" passes here and is
    // left to Refusal.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!IsDigit(c) && !allowed_.contains(c))
                return Invalid;
        return Acceptable;
    }

private:
    bool IsDigit(QChar c) const { return asciiDigits_ ? c >= u'0' && c <= u'9' : c.isDigit(); }

    QString allowed_;
    bool asciiDigits_;
};

// Tells whether a scan used the whole text apart from trailing blanks: after 12 is read, "12 "
// passes but "12 3" does not. A start at or past the end gives true.
bool OnlyBlanks(const QString& text, int from) {
    for (int i = from; i < text.size(); ++i)
        if (!IsTrimChar(text[i]))
            return false;
    return true;
}

QChar g_dateSeparator = u'.';
QByteArray g_dateOrder = "dmy";

} // namespace

// ---- EditString

EditString::EditString(QWidget* parent) : QLineEdit(parent) {}

void EditString::SetMaxChars(int maxChars) {
    // Zero or a negative limit restores the line edit's default maximum, 32767.
    setMaxLength(maxChars > 0 ? maxChars : 32767);
}

QString EditString::Refusal() const {
    // The text is not trimmed, so blanks alone count as a value here, unlike in the number fields.
    if (notNull_ && text().isEmpty())
        return EditorText::NullNotAllowed();
    return {};
}

// ---- EditInt

EditInt::EditInt(QWidget* parent) : QLineEdit(parent) {
    setValidator(new CharFilter(" +-", this));
}

void EditInt::SetDigitsOnly() {
    // Other scripts' digits are no digits of the number scanner.
    delete validator();
    // The line edit does not delete a validator it replaces, hence the delete before this. The
    // empty set also bars signs and blanks, so no negative number can be typed.
    setValidator(new CharFilter({}, this, true));
}

// The text already in the field is neither checked nor changed. Keep min no greater than max,
// since the spin field passes both to std::clamp.
void EditInt::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
}

int EditInt::Value() const {
    const QString t = text();
    int end = 0;
    const int v = ScanInt(t, &end);
    if (IsNull(v) || !OnlyBlanks(t, end))
        return NullInt;
    return v;
}

void EditInt::SetValue(int v) {
    setText(IsNull(v) ? QString() : QString::number(v));
}

QString EditInt::Refusal() const {
    const QString t = TrimBoth(text());
    // Emptiness is tested before Value is called, because Value returns null for an empty text as
    // well as for an unreadable one.
    if (t.isEmpty())
        return notNull_ ? EditorText::NullNotAllowed() : QString();
    const int v = Value();
    if (IsNull(v))
        return EditorText::InvalidNumber();
    if (v < min_ || v > max_)
        return EditorText::NumberRange(QString::number(min_), QString::number(max_));
    return {};
}

// ---- EditDouble

EditDouble::EditDouble(QWidget* parent) : QLineEdit(parent), min_(-DBL_MAX), max_(DBL_MAX) {
    // The comma, the point and the exponent letter may all be typed; ScanDouble decides what they
    // mean.
    setValidator(new CharFilter(" +-.,eE", this));
}

void EditDouble::SetRange(double min, double max) {
    min_ = min;
    max_ = max;
}

double EditDouble::Value() const {
    const QString t = text();
    int end = 0;
    const double v = ScanDouble(t, &end);
    // A scan that ends in infinity counts as unreadable, so callers get a finite number or null.
    if (IsNull(v) || !std::isfinite(v) || !OnlyBlanks(t, end))
        return NullDouble;
    return v;
}

void EditDouble::SetValue(double v) {
    setText(std::isfinite(v) ? FormatDouble(v) : QString());
}

QString EditDouble::Refusal() const {
    const QString t = TrimBoth(text());
    if (t.isEmpty())
        return notNull_ ? EditorText::NullNotAllowed() : QString();
    const double v = Value();
    if (IsNull(v))
        return EditorText::InvalidNumber();
    if (v < min_ || v > max_) {
        // A limit at the end of the double range means that side is open, and the message leaves
        // it out. With a minimum of 0 and no maximum, -3 is told only the lower limit.
        if (max_ >= DBL_MAX)
            return EditorText::NumberAtLeast(FormatDouble(min_));
        if (min_ <= -DBL_MAX)
            return EditorText::NumberAtMost(FormatDouble(max_));
        return EditorText::NumberRange(FormatDouble(min_), FormatDouble(max_));
    }
    return {};
}

// ---- DropList

DropList::DropList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
}

void DropList::Add(const QVariant& key, const QString& text) {
    // QComboBox chooses the first entry added; a drop list stays without a value until chosen.
    const int current = currentIndex();
    const bool blocked = blockSignals(true);
    addItem(text, key);
    // Restores the empty choice only if there was none before; an entry already chosen stays
    // chosen.
    if (current < 0)
        setCurrentIndex(-1);
    blockSignals(blocked);
}

int DropList::FindKey(const QVariant& key) const {
    for (int i = 0; i < count(); ++i)
        if (itemData(i) == key)
            return i;
    return -1;
}

QVariant DropList::Key() const {
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void DropList::SetKey(const QVariant& key) {
    // An unknown key gives -1 from FindKey, which clears the value.
    setCurrentIndex(FindKey(key));
}

QString DropList::Refusal() const {
    if (notNull_ && currentIndex() < 0)
        return EditorText::NullNotAllowed();
    return {};
}

// ---- dates

void SetDateFieldFormat(QChar separator, const char* scanOrder) {
    // The separator is used for writing and the order for reading, so the two must agree. Fields
    // already filled keep their old text and are read by the new order, so set this before filling
    // them. The order string is copied.
    g_dateSeparator = separator;
    g_dateOrder = scanOrder ? QByteArray(scanOrder) : QByteArray("dmy");
}

QString FormatDateField(const Date& d) {
    return d.IsNull() ? QString() : FormatDateDMY(d, g_dateSeparator);
}

bool ScanDateField(const QString& text, Date& out) {
    // An empty text is a success with a null date; false is kept for text that does not read as a
    // date.
    if (TrimBoth(text).isEmpty()) {
        out = Date{};
        return true;
    }
    return ScanDate(text, out, g_dateOrder.constData());
}

DropDate::DropDate(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
    setValidator(new CharFilter(" ./-", this));
    button_->setText(QStringLiteral("\u25BE"));
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::NoFocus);
    setTextMargins(0, 0, 18, 0);
    connect(button_, &QToolButton::clicked, this, &DropDate::DropCalendar);
}

Date DropDate::Value() const {
    Date d;
    // A fresh null date is returned, so nothing that a failed scan left in d gets out.
    if (!ScanDateField(text(), d))
        return Date{};
    return d;
}

void DropDate::SetValue(const Date& d) {
    setText(FormatDateField(d));
}

QString DropDate::Refusal() const {
    Date d;
    // Scans the text itself instead of calling Value, which gives a null date for both an empty
    // and a wrong text.
    if (!ScanDateField(text(), d))
        return EditorText::InvalidDate();
    if (d.IsNull() && notNull_)
        return EditorText::NullNotAllowed();
    return {};
}

void DropDate::DropCalendar() {
    // A new popup is built on every click and deletes itself with its calendar when closed, also
    // by a click outside it.
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(popup);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* cal = new QCalendarWidget(popup);
    lay->addWidget(cal);
    // If the field is empty or unreadable, the calendar stays on its default, today.
    const Date d = Value();
    if (!d.IsNull() && d.IsValid())
        cal->setSelectedDate(QDate(d.year, d.month, d.day));
    connect(cal, &QCalendarWidget::clicked, this, [this, popup](QDate q) {
        SetValue(Date{q.year(), q.month(), q.day()});
        // WA_DeleteOnClose deletes through the event loop, so the calendar outlives the signal it
        // is sending here.
        popup->close();
    });
    // A popup is a top-level window, so the field's lower left corner is converted to screen
    // coordinates.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

void DropDate::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    const int w = 18;
    button_->setGeometry(width() - w - 1, 1, w, height() - 2);
}

// ---- spin fields

namespace {

void MakeSpinButtons(QLineEdit* edit, QToolButton*& up, QToolButton*& down) {
    up = new QToolButton(edit);
    down = new QToolButton(edit);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setCursor(Qt::ArrowCursor);
        b->setFocusPolicy(Qt::NoFocus);
        // Holding the button down keeps sending clicked, one step each time.
        b->setAutoRepeat(true);
    }
    // The margin keeps text from running under the buttons; it must match the width in
    // PlaceSpinButtons.
    edit->setTextMargins(0, 0, 14, 0);
}

void PlaceSpinButtons(QLineEdit* edit, QToolButton* up, QToolButton* down) {
    // At height 25, h is 12: the upper button covers rows 1 to 11 and the lower 12 to 23, so an
    // odd pixel goes to the lower one.
    const int w = 14, h = edit->height() / 2;
    up->setGeometry(edit->width() - w - 1, 1, w, h - 1);
    down->setGeometry(edit->width() - w - 1, h, w, edit->height() - h - 1);
}

} // namespace

EditIntSpin::EditIntSpin(QWidget* parent) : EditInt(parent) {
    MakeSpinButtons(this, up_, down_);
    connect(up_, &QToolButton::clicked, this, [this] { Spin(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Spin(-1); });
}

void EditIntSpin::Spin(int direction) {
    int v = Value();
    // From an empty or unreadable field, either direction starts at 0 or the limit nearest to it:
    // a range of 5 to 10 gives 5.
    if (IsNull(v))
        v = std::clamp(0, Min(), Max());
    else
        v = int(std::clamp<qint64>(qint64(v) + qint64(direction) * step_, Min(), Max()));
    SetValue(v);
}

void EditIntSpin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        Spin(e->key() == Qt::Key_Up ? 1 : -1);
        // The key is used up here and does not reach the line edit.
        return;
    }
    EditInt::keyPressEvent(e);
}

void EditIntSpin::resizeEvent(QResizeEvent* e) {
    EditInt::resizeEvent(e);
    PlaceSpinButtons(this, up_, down_);
}

EditDoubleSpin::EditDoubleSpin(QWidget* parent) : EditDouble(parent) {
    MakeSpinButtons(this, up_, down_);
    connect(up_, &QToolButton::clicked, this, [this] { Spin(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Spin(-1); });
}

void EditDoubleSpin::Spin(int direction) {
    double v = Value();
    // Both branches end in a rounding to nine decimals, so a step below 5e-10 added to 1 would be
    // lost.
    if (IsNull(v))
        v = std::clamp(0.0, Min(), Max());
    else
        v = std::clamp(v + direction * step_, Min(), Max());
    // Keep the steps on the decimal grid (0.1 + 0.2 shows 0.3).
    SetValue(std::round(v * 1e9) / 1e9);
}

void EditDoubleSpin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        Spin(e->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    EditDouble::keyPressEvent(e);
}

// The buttons are in no layout, so they must be placed again at every change of size.
void EditDoubleSpin::resizeEvent(QResizeEvent* e) {
    EditDouble::resizeEvent(e);
    PlaceSpinButtons(this, up_, down_);
}

} // namespace uikit
