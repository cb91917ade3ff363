#pragma once
// Editors that can hold "no value", with their own checks. Each editor can tell why its
// current text would be refused (Refusal); a dialog's OK runs these checks over all its editors
// (AcceptChecks in AcceptDialog.h) and stays open on the first refusal.
//
// Refusal messages (exact texts):
//   "Invalid number !"                 text of a number field that is not a number
//   "Number must be between %1 and %2."  a number outside the field's range ("at least %1." /
//                                      "at most %1." when only one end of the range is set)
//   "Null value not allowed."          an empty field that must not be empty
//   "Invalid date !"                   text of a date field that is not a date
#include "base/Date.h"
#include "base/Null.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVariant>

class QToolButton;

namespace uikit {

// The checks' common face.
class CheckedEditor {
public:
    virtual ~CheckedEditor() = default;
    // Empty when the content is accepted, otherwise the message that refuses it.
    virtual QString Refusal() const = 0;
    void SetNotNull(bool notNull = true) { notNull_ = notNull; }
    bool IsNotNull() const { return notNull_; }

protected:
    bool notNull_ = false;
};

namespace EditorText {
QString InvalidNumber();                                     // "Invalid number !"
QString NumberRange(const QString& min, const QString& max); // "Number must be between %1 and %2."
QString NumberAtLeast(const QString& min);                   // "Number must be at least %1."
QString NumberAtMost(const QString& max);                    // "Number must be at most %1."
QString NullNotAllowed();                                    // "Null value not allowed."
QString InvalidDate();                                       // "Invalid date !"
} // namespace EditorText

// Text with a maximum length in characters (0: no limit); longer text is cut.
class EditString : public QLineEdit, public CheckedEditor {
    Q_OBJECT
public:
    explicit EditString(QWidget* parent = nullptr);
    void SetMaxChars(int maxChars);
    QString Value() const { return text(); }
    void SetValue(const QString& v) { setText(v); }
    QString Refusal() const override;
};

// A whole number or nothing. Only characters of a number can be typed. Default range:
// -2147483647 .. 2147483647 (the smallest int is the null).
class EditInt : public QLineEdit, public CheckedEditor {
    Q_OBJECT
public:
    explicit EditInt(QWidget* parent = nullptr);
    void SetRange(int min, int max);
    void SetMaxChars(int maxChars) { setMaxLength(maxChars > 0 ? maxChars : 32767); }
    // Only the digits 0 to 9 can be typed (no sign, no blank): for a field of counts, whose range
    // starts at 0 and whose length limit is its upper end.
    void SetDigitsOnly();
    int Min() const { return min_; }
    int Max() const { return max_; }
    // The value of the text; NullInt when empty or not a number.
    int Value() const;
    // NullInt shows an empty field.
    void SetValue(int v);
    QString Refusal() const override;

private:
    int min_ = -2147483647;
    int max_ = 2147483647;
};

// A decimal number (decimal point or comma, exponent) or nothing. Default range: all finite values.
class EditDouble : public QLineEdit, public CheckedEditor {
    Q_OBJECT
public:
    explicit EditDouble(QWidget* parent = nullptr);
    void SetRange(double min, double max);
    void SetMin(double min) { min_ = min; }
    void SetMax(double max) { max_ = max; }
    void SetMaxChars(int maxChars) { setMaxLength(maxChars > 0 ? maxChars : 32767); }
    double Min() const { return min_; }
    double Max() const { return max_; }
    // The value of the text; NullDouble when empty or not a number.
    double Value() const;
    // NullDouble (or any value that is not finite) shows an empty field; others FormatDouble.
    void SetValue(double v);
    QString Refusal() const override;

private:
    double min_;
    double max_;
};

// A decimal number that must be given.
class EditDoubleNotNull : public EditDouble {
    Q_OBJECT
public:
    explicit EditDoubleNotNull(QWidget* parent = nullptr) : EditDouble(parent) { SetNotNull(true); }
};

// A whole number that must be given.
class EditIntNotNull : public EditInt {
    Q_OBJECT
public:
    explicit EditIntNotNull(QWidget* parent = nullptr) : EditInt(parent) { SetNotNull(true); }
};

// A closed drop-down list of (key, shown text) entries; "no value" is no chosen entry.
class DropList : public QComboBox, public CheckedEditor {
    Q_OBJECT
public:
    explicit DropList(QWidget* parent = nullptr);
    void Add(const QVariant& key, const QString& text);
    void Add(const QString& keyAndText) { Add(keyAndText, keyAndText); }
    void ClearList() { clear(); }
    int Count() const { return count(); }
    int FindKey(const QVariant& key) const;
    QVariant GetKey(int index) const { return itemData(index); }
    // The chosen entry's key; an invalid QVariant when none is chosen.
    QVariant Key() const;
    QString KeyText() const { return Key().toString(); }
    // Chooses the entry with that key; a key that is not listed chooses nothing (no value).
    void SetKey(const QVariant& key);
    void SetNoValue() { setCurrentIndex(-1); }
    bool HasValue() const { return currentIndex() >= 0; }
    QString Refusal() const override;
};

// The program-wide date form of date fields: day, month, year with a separator, e.g.
// "%3:02d/%2:02d/%1:4d" for '/' (the default is '.'), and the scan order ("dmy").
void SetDateFieldFormat(QChar separator, const char* scanOrder = "dmy");
QString FormatDateField(const base::Date& d);
// False when the text is not a date; an empty text is the null date (true).
bool ScanDateField(const QString& text, base::Date& out);

// A date or nothing, typed in the program's date form, with a drop-down calendar.
class DropDate : public QLineEdit, public CheckedEditor {
    Q_OBJECT
public:
    explicit DropDate(QWidget* parent = nullptr);
    // The date of the text; the null date when empty or not a date.
    base::Date Value() const;
    void SetValue(const base::Date& d);
    QString Refusal() const override;
    // Opens the calendar (also from the button at the right end of the field).
    void DropCalendar();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* button_;
};

class Option : public QCheckBox {
    Q_OBJECT
public:
    explicit Option(const QString& text = {}, QWidget* parent = nullptr) : QCheckBox(text, parent) {}
    bool Get() const { return isChecked(); }
    void Set(bool on) { setChecked(on); }
};

// A titled frame drawn behind the controls placed over it.
class LabelBox : public QGroupBox {
    Q_OBJECT
public:
    explicit LabelBox(const QString& title = {}, QWidget* parent = nullptr) : QGroupBox(title, parent) {}
};

// Number fields with spin buttons: the buttons (and the Up/Down keys) add or take `step`, kept
// within the range; an empty field starts from 0 (or the nearer end of the range).
class EditIntSpin : public EditInt {
    Q_OBJECT
public:
    explicit EditIntSpin(QWidget* parent = nullptr);
    void SetStep(int step) { step_ = step; }
    void Spin(int direction);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int step_ = 1;
    QToolButton* up_;
    QToolButton* down_;
};

class EditDoubleSpin : public EditDouble {
    Q_OBJECT
public:
    explicit EditDoubleSpin(QWidget* parent = nullptr);
    void SetStep(double step) { step_ = step; }
    void Spin(int direction);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    double step_ = 0.1;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace uikit
