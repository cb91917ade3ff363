#pragma once
// Degrees, minutes and seconds as the HCM texts write them: longitude DDDEMMSS, latitude DDNMMSS.
// The two programs read them by different rules, so each rule has its own name here.
#include <QByteArray>
#include <QString>

// Korvessa's reading of one co-ordinate text (also shorter or longer degree parts) into decimal
// degrees, west and south negative. 0 when valid; 101 no hemisphere letter or a part that is no
// number, 102 latitude degrees above 90, 103 longitude degrees above 360. On an error `value` is 0.
int ParseCoordinateDeg(const QString& text, double& value);

// Velantra's reading of one half of a station's 4C field: degrees in `degWidth` bytes at
// `degOffset`, minutes and seconds in two bytes each after the letter at `letterOffset`. A blank or
// missing part gives the null (negative infinity), which no hemisphere letter turns into a value;
// `negLetter` (W or S, either case) makes the angle negative.
double DmsFieldAngle(const QByteArray& text, int degOffset, int degWidth, int letterOffset, char negLetter);
// |v| as degrees (degDigits digits, more when needed), the hemisphere letter, minutes and seconds;
// the seconds are rounded and carried into the minutes and the degrees.
QByteArray DmsFieldText(double v, int degDigits, char letter);
