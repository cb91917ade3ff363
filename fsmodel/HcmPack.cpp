/*
 * Lookup, editing, structure checks and map markers for the entries a pack holds in memory.
 * Entries are found by record number through the ordered map, while the checks and bulk edits walk
 * them in map order, which is the order of insertion. New entries take the lowest free number, so
 * after a removal number order and map order can differ. The two pair checks share one count of
 * entry kinds and look at totals, not at which entry stands next to which.
 */
#include "fsmodel/HcmPack.h"

#include "base/Coord.h"
#include "base/Scan.h"

#include <QDate>

using namespace HCMFS;
using namespace base;

namespace fsmodel {

void HcmPack::Clear() {
    fileType = HcmFileType::TXT;
    fileName.clear();
    header.ClearValues();
    xlsxColumns.clear();
    entries.clear();
}

// One object serves all missing numbers, for both GetEntry overloads. Two references obtained for
// missing numbers are therefore the same entry, and the second lookup wipes what was set through
// the first. It is never deleted, so it stays valid while statics are destroyed at exit.
static HcmEntry& DefaultEntry() {
    static HcmEntry* entry = new HcmEntry;
    // Whatever a caller did to it last time, a missing number yields a fresh entry.
    entry->ClearValues();
    entry->type = HcmEntity::None;
    return *entry;
}

HcmEntry& HcmPack::GetEntry(int number) {
    HcmEntry* e = entries.find(number);
    return e ? *e : DefaultEntry();
}

const HcmEntry& HcmPack::GetEntry(int number) const {
    const HcmEntry* e = entries.find(number);
    return e ? *e : DefaultEntry();
}

bool HcmPack::RemoveEntry(int number) {
    return entries.remove(number);
}

// Counts up from 0 to the first gap: with 0, 1 and 3 held it gives 2. As that number is not in the
// map, insert() appends instead of replacing, and the map order becomes 0, 1, 3, 2.
int HcmPack::LowestFreeNumber() const {
    int n = 0;
    while (entries.contains(n))
        n++;
    return n;
}

int HcmPack::AddEntry() {
    const int n = LowestFreeNumber();
    entries.insert(n, HcmEntry());
    return n;
}

int HcmPack::AddEntryCopy(const HcmEntry& entry) {
    const int n = LowestFreeNumber();
    entries.insert(n, HcmEntry(entry));
    return n;
}

namespace {
struct KindCounts {
    int none = 0, tx = 0, rx = 0, prx = 0, ptx = 0;
};
KindCounts CountKinds(const HcmEntryMap& entries) {
    KindCounts c;
    for (const HcmEntry& e : entries) {
        switch (e.type) {
        case HcmEntity::None:
            c.none++;
            break;
        case HcmEntity::TX:
            c.tx++;
            break;
        case HcmEntity::RX:
            c.rx++;
            break;
        case HcmEntity::PRX:
            c.prx++;
            break;
        case HcmEntity::PTX:
            c.ptx++;
            break;
        // Not counted anywhere; the callers see such an entry only in entries.size().
        case HcmEntity::HEADER:
            break;
        }
    }
    return c;
}
} // namespace

bool HcmPack::IsSingleTxRx() const {
    if (entries.size() != 2)
        return false;
    const HcmEntry& a = entries.valueAt(0);
    const HcmEntry& b = entries.valueAt(1);
    const bool kinds = (a.type == HcmEntity::TX && b.type == HcmEntity::RX) ||
                       (a.type == HcmEntity::RX && b.type == HcmEntity::TX);
    if (!kinds)
        return false;
    return a.GetFld(QStringLiteral("1A")).GetText() == b.GetFld(QStringLiteral("1A")).GetText();
}

bool HcmPack::IsTxRxPairs() const {
    if (entries.size() % 2 != 0)
        return false;
    if (entries.isEmpty())
        return true;
    const KindCounts c = CountKinds(entries);
    if (c.none > 0 || c.ptx > 0 || c.prx > 0)
        return false;
    // Only totals matter: TX, TX, RX, RX passes as well as TX, RX, TX, RX.
    return c.tx == c.rx;
}

bool HcmPack::IsPassiveChains() const {
    if (entries.size() % 2 != 0)
        return false;
    if (entries.isEmpty())
        return true;
    const KindCounts c = CountKinds(entries);
    if (c.none > 0)
        return false;
    if (c.tx != c.rx || c.prx != c.ptx)
        return false;
    // At most one PRX/PTX pair for each TX/RX pair: 2 TX, 2 RX, 1 PRX and 1 PTX pass, 1 TX, 1 RX,
    // 2 PRX and 2 PTX do not. With no passive entries this accepts whatever IsTxRxPairs accepts.
    return c.prx <= c.tx;
}

void HcmPack::SetCoStatus(int number, const QString& status, const QString& remarks) {
    HcmEntry* e = entries.find(number);
    if (!e)
        return;
    e->SetValue(QStringLiteral("13Y"), status);
    e->SetValue(QStringLiteral("13Z"), remarks);
}

void HcmPack::SetCoStatusAll(const QString& status) {
    // Read once before the loop, so all entries get the same date even when midnight passes
    // meanwhile.
    const QDate today = QDate::currentDate();
    const QString date = FormatDateDMY(Date{today.year(), today.month(), today.day()});
    for (HcmEntry& e : entries) {
        e.SetValue(QStringLiteral("13Y"), status);
        e.SetValue(QStringLiteral("2Z"), date);
    }
}

// One value read as a number (null when it is none); 0 when the field holds no or several values.
static double SingleNumber(const HcmFld* f) {
    if (!f || f->val.size() != 1)
        return 0;
    return ScanDouble(f->val.first());
}

void HcmPack::GetStations(bool isRef, QList<StationRec>& list) const {
    list.reserve(list.size() + entries.size());
    for (const HcmEntry& e : entries) {
        StationRec r;
        const QString coord = e.GetFld(QStringLiteral("4C")).GetText();
        // A 4C that was kept as read because it does not split is no position.
        QString lon, lat;
        if (!Split4C(coord, lon, lat).isEmpty()) {
            const HcmLonLat p = Parse4C(coord);
            r.longitude = p.longitude;
            r.latitude = p.latitude;
        }
        r.name = e.GetFld(QStringLiteral("4A")).GetText();
        r.azimut = SingleNumber(e.FindFld(QStringLiteral("9A")));
        r.heigth = SingleNumber(e.FindFld(QStringLiteral("4Z")));
        r.radius = 0;
        r.isRef = isRef;
        // Appended even without a position, so the i-th new marker belongs to the i-th entry in
        // map order.
        list.append(r);
    }
}

} // namespace fsmodel
