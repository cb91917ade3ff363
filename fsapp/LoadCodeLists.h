#pragma once
// Start-up filling of the code lists: seven built-in lists and five read from the Data folder
// beside the program, with one message naming the files that are missing.
#include <QString>
#include <QStringList>

namespace korvessa {

// The folder beside the program that holds the code-list files.
inline constexpr const char* DataFolderName = "Data";

// The five configured file names; an empty one falls back to the list's default name.
struct CodeListFileNames {
    QString freqCategory;
    QString categoryOfUse;
    QString countries;
    QString maxCapacitLink;
    QString statusOfCoo;
};

// A configured name is used only when it is a bare file name: no folder separator and no "..",
// so the ini file cannot point the reader outside the Data folder.
bool IsBareCodeListFileName(const QString& name);

// Registers the twelve lists in CodeLists under their field codes, reading the file-based ones
// from <programFolder>/Data/<name>. Returns the relative paths ("Data/<name>") of the files that
// are missing or whose configured name was refused, in the order FreqCategory, CategoryOfUse,
// Countries, MaxCapacitLink, StatusOfCoo; one that is there but is no file to read (a named pipe,
// a device, a file far too large) with the reason after it ("Data/<name>: <reason>"). A missing
// file leaves its list empty.
QStringList FillCodeLists(const QString& programFolder, const CodeListFileNames& names);

// At start-up, after the ini file has been read: fills CodeLists from the names of the editing
// configuration and shows one exclamation box listing the missing files.
void LoadCodeLists();

// The text of the warning for the missing files: the heading, a line break, then each path
// followed by a line break. Empty when nothing is missing.
QString MissingDataFilesText(const QStringList& missing);

} // namespace korvessa
