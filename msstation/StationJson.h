#pragma once
// The JSON form of a station file (StationJsonFormat): one compact object on one line,
// {"header":{"H01":..,"H14":..},"stations":[{"1A":..,..,"13X":..},..]}, keys in file order
// (13Y between 13Z and 2W), values the field texts exactly as held, padding included.
#include "msstation/StationFile.h"

#include <QByteArray>
#include <QString>

namespace msstation {

// The mapping itself is the Jsonize members of the three records (StationFile.h), defined here.
// The compact text, and its parse into a fresh StationFile (false on invalid JSON or a wrong kind).
QByteArray StationFileToJson(const StationFile& file);
bool StationFileFromJson(const QByteArray& json, StationFile& file);

// Writes the JSON form atomically; "Error cant open file to write: " + path when it could not be
// written (the old file then stays as it was).
base::Result SaveStationFileJson(const QString& path, const StationFile& file);
// The same form written from a text station file as it is read, a piece at a time, so a list of
// 100,000 stations is never held whole. With a `progress`, its total is set and it steps once every
// kStationsPerStep records; a cancel there stops the save and leaves any old file as it was.
class StationTextReader;

} // namespace msstation

namespace base {
class Progress;
}

namespace msstation {

constexpr int kStationsPerStep = 1000;
base::Result SaveStationFileJson(const QString& path, StationTextReader& reader,
                                 base::Progress* progress = nullptr);
// Reads the first line of a JSON station file into `file` (a fresh StationFile on success);
// "File JSON not found: " + path or "Error while parsing JSON" on failure.
base::Result LoadStationFileJson(const QString& path, StationFile& file);

} // namespace msstation
