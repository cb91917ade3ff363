/*
 * Turns names, indexes, categories and heights into plain RGB values. Border names are first
 * looked up in a fixed table and otherwise become an index for the hue walk, while morphology and
 * height colours come from fixed cases and ramps. Apart from the random colour for a negative
 * index, the same input gives the same colour.
 */
#include "mapview/MapColours.h"

#include <QHash>
#include <QRandomGenerator>
#include <cmath>

namespace mapview {

MapColour ColorFromIndex(int i) {
    if (i < 0)
        i = int(QRandomGenerator::global()->bounded(16777214));
    // Widened to 64 bits because 16 * i overflows an int for large indexes.
    const long long j = 16LL * i + 15;
    // Each index moves the hue by 96 degrees: index 0 gives j = 15 and hue 90, index 1 gives j =
    // 31 and hue 186. The walk repeats after 15 indexes.
    const double h = std::fmod(6.0 * double(j), 360.0);
    const double s = 1.0;
    // Index 0 has lightness 0.75 and index 1 has 0.71. The rest is the usual HSL to RGB
    // conversion, with hp naming the sixth of the wheel.
    const double l = 0.6 + double(j % 20) * 0.01;
    const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
    const double hp = h / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    const double m = l - c / 2.0;
    double r1 = 0, g1 = 0, b1 = 0;
    switch (int(hp)) {
    case 0:
        r1 = c, g1 = x;
        break;
    case 1:
        r1 = x, g1 = c;
        break;
    case 2:
        g1 = c, b1 = x;
        break;
    case 3:
        g1 = x, b1 = c;
        break;
    case 4:
        r1 = x, b1 = c;
        break;
    default:
        r1 = c, b1 = x;
        break;
    }
    return {int((r1 + m) * 255.0), int((g1 + m) * 255.0), int((b1 + m) * 255.0)};
}

MapColour BorderColor(const QString& name) {
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        const char* groups[4] = {
            "GNB LBR GHA NGR CME SDN COD KEN MWI BOT SWZ",
            "ALG EGY SEN TCD CTI BEN ETH AGL TZA ZWE AO1 TZ1",
            "MTN TUN GUI BFA NIG SSD DJI GNE COG RRW ZMB AFS GQ1",
            "MRC LBY MLI GMB ERI SRL TGO CAF SOM GAB UGA BDI NMB MOZ LSO ZA1",
        };
        for (int i = 0; i < 4; ++i)
            for (const QString& code : QString::fromLatin1(groups[i]).split(u' '))
                t.insert(code, i + 1);
        return t;
    }();
    // Groups count from 1, so entry 0 only fills the place; KEN is in the first group and gets
    // {255, 182, 193}.
    static const MapColour colours[5] = {
        {}, {255, 182, 193}, {152, 251, 152}, {255, 209, 255}, {189, 186, 45}};
    const auto it = table.constFind(name);
    if (it != table.constEnd())
        return colours[*it];
    // The product wraps like the int it is computed in.
    const int index = name.size() < 2 ? 0 : int(unsigned(name[0].unicode()) * unsigned(name[1].unicode()));
    return ColorFromIndex(index);
}

MapColour MorphoColor(int category) {
    switch (category) {
    case 0:
        return {198, 99, 0};
    case 1:
        return {0, 0, 255};
    case 2:
        return {128, 255, 255};
    case 4:
        return {128, 255, 0};
    case 16:
        return {192, 192, 192};
    case 32:
        return {0, 255, 0};
    case 64:
        return {255, 128, 0};
    case 128:
        return {255, 0, 0};
    default:
        return {0, 0, 0};
    }
}

MapColour HeightColor(double h) {
    // Written as a negation so that NaN takes this branch along with zero and negative heights.
    if (!(h > 0))
        return {0, 0, 255};
    if (h < 100)
        return {0, 255, 0};
    if (h < 500) {
        // t runs from 0 to 1 within each band. A height of 300 gives t = 0.5 and {255, 177, 0},
        // the fraction being cut off.
        const double t = (h - 100) / 400;
        return {255, int(255 - 155 * t), 0};
    }
    if (h < 1500) {
        const double t = (h - 500) / 1000;
        return {int(255 - 116 * t), int(165 - 96 * t), int(19 * t)};
    }
    if (h < 3000) {
        const double t = (h - 1500) / 1500;
        return {139, int(69 - 69 * t), int(19 + 236 * t)};
    }
    return {255, 255, 255};
}

} // namespace mapview
