// The edit-side field lists: FldCVE grids, the spectrum-mask pairs, radiation patterns, FldCNV.
#include "fsmodel/CpXpPattern.h"
#include "fsmodel/FldCNV.h"
#include "fsmodel/FldCVE.h"

#include "base/Format.h"
#include "base/Scan.h"

#include <QLocale>
#include <cmath>

using namespace HCMFS;
using namespace base;

namespace fsmodel {

namespace {

// The shared item that Find returns for an unknown code. It is reset on every miss, so a caller
// that changed it by mistake cannot leak its change into later lookups.
FldCVE& EmptyCve() {
    // Both Find methods hand out this one object, so a reference from one miss is reset by the
    // next and must not be kept.
    static FldCVE empty;
    empty = FldCVE();
    return empty;
}

QString CveLine(const FldCVE& f) {
    // The toUtf8 temporaries live until the end of this full expression, so the pointers stay
    // valid during the call. Storing one of them first would leave it dangling.
    return FormatC("  [%s] %s: %s | (isEdit %d)\n", f.code.toUtf8().constData(), f.name.toUtf8().constData(),
                   f.val.toString().toUtf8().constData(), f.isEdit ? 1 : 0);
}

// Code and isEdit stay as they are; the code is the key for the lookup.
void TakeField(FldCVE& item, const HcmData& record, bool withDef) {
    const HcmFld f = record.GetFld(item.code);
    item.name = f.name();
    item.val = f.GetText();
    if (withDef)
        item.def = f.def();
}

} // namespace

// ---- OneCveList

FldCVE& OneCveList::Find(const QString& code) {
    for (FldCVE& f : *this)
        if (f.code == code)
            return f;
    return EmptyCve();
}

// An empty list takes over all fields in record order. A filled one keeps its rows and refreshes
// only those, so loading a second record does not add its further fields.
void OneCveList::Load(const HcmData& record) {
    if (isEmpty()) {
        const int count = int(record.flds.size());
        reserve(count);
        for (int n = 0; n < count; ++n) {
            const HcmFld f = record.GetFld(n);
            append(FldCVE(f.code(), f.name(), f.GetText(), f.def()));
        }
        return;
    }
    for (FldCVE& item : *this)
        TakeField(item, record, true);
}

// The rows stay, so the next Load refreshes them instead of rebuilding the list.
void OneCveList::ClearValues() {
    for (FldCVE& f : *this)
        f.val = QString();
}

QString OneCveList::ToString() const {
    QString out = QStringLiteral("OneCveList: ");
    for (const FldCVE& f : *this)
        out += CveLine(f) + u'\n';
    return out;
}

// ---- TwoCveList

TwoCveList TwoCveList::SpectrumMask() {
    TwoCveList list;
    // Gives the pairs 7Gf1 with 7Ga1 up to 7Gf6 with 7Ga6.
    for (int i = 1; i <= 6; ++i)
        list.append({FldCVE(QStringLiteral("7Gf%1").arg(i)), FldCVE(QStringLiteral("7Ga%1").arg(i))});
    return list;
}

FldCVE& TwoCveList::Find(const QString& code) {
    for (CvePair& p : *this) {
        if (p.a.code == code)
            return p.a;
        if (p.b.code == code)
            return p.b;
    }
    return EmptyCve();
}

// Adds no rows, so the pairs must exist beforehand, and leaves the defaults alone.
void TwoCveList::Load(const HcmData& record) {
    for (CvePair& p : *this) {
        TakeField(p.a, record, false);
        TakeField(p.b, record, false);
    }
}

void TwoCveList::ClearValues() {
    for (CvePair& p : *this) {
        p.a.val = QString();
        p.b.val = QString();
    }
}

QString TwoCveList::ToString() const {
    QString out = QStringLiteral("\n");
    for (const CvePair& p : *this)
        out += CveLine(p.a) + u'\n' + CveLine(p.b) + QStringLiteral("\n\n");
    return out;
}

// ---- CpXpPattern

void CpXpPattern::Load(const HcmData& record) {
    const QStringList an = record.GetFld(anCode).val;
    const QStringList at = record.GetFld(atCode).val;
    // Surplus values of the longer list are dropped: three angles and two attenuations give two
    // points.
    const qsizetype n = std::min(an.size(), at.size());
    for (qsizetype i = 0; i < n; ++i)
        points.append(QPointF(ScanDouble(an[i]), ScanDouble(at[i])));
}

void CpXpPattern::Store(HcmData& record) const {
    auto text = [](double v) {
        // The C locale keeps the decimal point whatever the user's language, and the shortest form
        // reads back as the same double, so 0.1 is written as 0.1.
        return std::isfinite(v) ? QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest) : QString();
    };
    QStringList an, at;
    an.reserve(points.size());
    at.reserve(points.size());
    for (const QPointF& p : points) {
        an << text(p.x());
        at << text(p.y());
    }
    record.SetValues(anCode, an);
    record.SetValues(atCode, at);
    if (!sizeCode.isEmpty())
        record.SetValue(sizeCode, QString::number(points.size()));
}

void CpXpPattern::SetPoint(const QPointF& point) {
    for (QPointF& p : points) {
        // The comparison is exact, without tolerance. A NaN angle equals nothing, so such a point
        // is appended each time.
        if (p.x() == point.x()) {
            p.setY(point.y());
            return;
        }
    }
    points.append(point);
}

// Does nothing when no point has the angle. The new angle is not checked against the other points,
// so two may then share it.
void CpXpPattern::ReplacePoint(double angle, const QPointF& point) {
    for (QPointF& p : points) {
        if (p.x() == angle) {
            p = point;
            return;
        }
    }
}

void CpXpPattern::RemovePoint(double angle) {
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (points[i].x() == angle) {
            points.removeAt(i);
            // Stops after the first match, before the loop could go on with shifted indexes.
            return;
        }
    }
}

// Numbers get six decimals, so 3.5 becomes 3.500000; an empty list gives "[]".
QString PointListToText(const std::vector<std::pair<double, double>>& points) {
    QStringList items;
    for (const auto& [x, y] : points)
        items << FormatC("\t\t\t\t=\t%f\t%f\n", x, y);
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

QString PointListToText(const QList<QPointF>& points) {
    std::vector<std::pair<double, double>> v;
    v.reserve(size_t(points.size()));
    for (const QPointF& p : points)
        v.emplace_back(p.x(), p.y());
    return PointListToText(v);
}

} // namespace fsmodel

// ---- FldCNV

QList<FldCNV> HCMFS::HcmData::ToCnvList(const HcmData& record) {
    // One entry per field, in record order.
    QList<FldCNV> out;
    out.reserve(record.flds.size());
    for (const HcmFld& f : record.flds)
        out.append(FldCNV(f));
    return out;
}
