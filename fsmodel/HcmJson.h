#pragma once
// The JSON form of an HCM data file: {"Header":{"Data":[...]},"Entry":[{"Data":[...]},...]}, each
// "Data" holding one {"code":..,"val":[..]} object per field in table order, values as stored.
// HcmPack::LoadJson and HcmPack::SaveJson are built on these.
#include "HcmPack.h"

#include <QByteArray>
#include <QString>

// The whole document as compact JSON text (no blanks, no line end).
QByteArray HcmPackToJson(const HcmPack& pack);

// Parses a document into `pack`: the header, and the entries numbered 0, 1, 2 ... in array order,
// each entry's kind taken from 0A and its co-ordinates from 4C. Unknown members and codes are
// skipped; null reads as the empty text. On any failure (text that is not JSON, or a document of
// the wrong shape) the pack is left exactly as it was and `error` says why. The pack's file name
// and type are not touched.
bool HcmPackFromJson(const QByteArray& text, HcmPack& pack, QString* error = nullptr);
