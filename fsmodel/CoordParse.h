#pragma once
// Reads one HCM co-ordinate text (longitude DDDEMMSS or latitude DDNMMSS, also shorter or longer
// degree parts) into decimal degrees, west and south negative.
#include <QString>

// 0 when valid; 101 no hemisphere letter or a part that is no number, 102 latitude degrees above
// 90, 103 longitude degrees above 360. On an error `value` is 0.
int ParseCoordinateDeg(const QString& text, double& value);
