#pragma once
// The XLSX form of an HCM data file (sheet "hcmfs data"): header rows of code, value and name, a
// row of entry column codes, one row per entry. HcmPack::LoadXlsx / SaveXlsx and
// HCMFS::HcmEntry::ToXlsxRow / FromXlsxRow are defined in HcmXlsx.cpp; these are their helpers.
#include "base/Progress.h"
#include "base/Result.h"
#include "base/XlsxReader.h"
#include "fsmodel/HcmData.h"

#include <QString>
#include <QStringList>

namespace fsmodel {
class HcmPack;
} // namespace fsmodel

namespace HCMFS {

// The sheet name of the form.
inline constexpr const char* kHcmXlsxSheet = "hcmfs data";

// One cell per field whatever it holds: no value gives the empty text, one value the value itself,
// several values (or one that would read as a list) the JSON array of the values, ["a","b"].
QString HcmXlsxCellText(const HcmFld& fld);
// The values a cell stands for: the items of a JSON array of texts, else the text as one value.
QStringList HcmXlsxCellValues(const QString& cell);

// Reads one entry row into `entry` (a fresh entry). With `twoCoordinateCells` the cells 10 and 11
// are always joined into 4C (the sheet's code row names 4C1 and 4C2 there); without it they are
// joined only when both hold full-form co-ordinates, so rows with 4C in one cell read as well.
void ReadHcmXlsxRow(HcmEntry& entry, const QStringList& row, bool twoCoordinateCells);

// HcmPack::LoadXlsx with its choices made by the caller: the entries are built on `workers` threads
// beside the one reading the sheet (0: as many as suit the machine and the file; 1: on the calling
// thread alone) and the sheet is read with `tuning`. Neither changes the pack that is read.
base::Result LoadHcmXlsx(fsmodel::HcmPack& pack, const QString& name, int workers,
                         const base::XlsxReader::Tuning& tuning, base::Progress* progress = nullptr);

} // namespace HCMFS
