#pragma once
// The map's colours as plain RGB values, so runs and loaders can carry them without QtGui.
#include <QString>

namespace mapview {

struct MapColour {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const MapColour&, const MapColour&) = default;
};

// Fill of a country's border shape: a fixed table of codes, otherwise a colour derived from the
// product of the name's first two character codes (0 for shorter names).
MapColour BorderColor(const QString& name);
// A hue wheel walk by index; a negative index takes a random one.
MapColour ColorFromIndex(int index);
// Height patch colours: land-morphology category, and terrain height in metres.
MapColour MorphoColor(int category);
MapColour HeightColor(double metres);

} // namespace mapview
