/*
 * Registers twelve code lists, seven with fixed codes and five read from files. LoadCodeLists
 * takes the file names from the editing configuration, which must therefore be loaded first.
 * FillCodeLists checks and reads every file into a local array, then registers all lists in one
 * fixed sequence and returns what it could not read. MissingDataFilesText turns that result into
 * the warning.
 */
#include "fsapp/LoadCodeLists.h"

#include "base/Program.h"
#include "base/SaveFile.h"
#include "base/Tr.h"
#include "fsmodel/AppCFG.h"
#include "fsmodel/CodeLists.h"
#include "uikit/Prompter.h"

#include <QFileInfo>

using namespace uikit;
using namespace fsmodel;
using namespace base;

namespace korvessa {

// The test looks at characters only, not at the disk: "Countries.txt" passes, "sub/Countries" is
// refused, and so is "a..b", since ".." counts anywhere in the name.
bool IsBareCodeListFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QStringLiteral(".."));
}

namespace {
struct FileList {
    const char* field;
    QString name;
    bool codesOnly;
};

QString OrDefault(const QString& name, const char* fallback) {
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}
} // namespace

QStringList FillCodeLists(const QString& programFolder, const CodeListFileNames& names) {
    // Checked and reported in this order.
    const FileList files[] = {
        {"1Z", OrDefault(names.freqCategory, "FreqCategory"), false},
        {"6Z", OrDefault(names.categoryOfUse, "CategoryOfUse"), false},
        {"4B", OrDefault(names.countries, "Countries"), false},
        {"7K", OrDefault(names.maxCapacitLink, "MaxCapacitLink"), false},
        {"13Y", OrDefault(names.statusOfCoo, "StatusOfCoo"), true},
    };

    QStringList missing;
    // Shares its index with files, and the registration below picks by that index: reordering
    // files would register lists at other places in the sequence.
    CodeList loaded[5];
    for (int i = 0; i < 5; i++) {
        const FileList& f = files[i];
        const QString relative = QString::fromLatin1(DataFolderName) + u'/' + f.name;
        loaded[i].name = QString::fromLatin1(f.field);
        const QFileInfo info(AppendFileName(programFolder, relative));
        // A refused name skips the disk checks. Its list already has its field code, so it is
        // still registered below, without codes.
        if (!IsBareCodeListFileName(f.name)) {
            missing << relative;
            continue;
        }
        // A pipe or a device in a list's place is named with what it is, and so is a file too
        // large to be a code list.
        if (const QString odd = OddFileReason(info.filePath(), kListFileLimit); !odd.isEmpty()) {
            missing << relative + QStringLiteral(": ") + odd;
            continue;
        }
        if (!info.isFile()) {
            missing << relative;
            continue;
        }
        if (f.codesOnly)
            loaded[i].LoadCodes(info.filePath());
        else
            loaded[i].Load(info.filePath());
    }

    auto builtIn = [](const char* field, std::initializer_list<const char*> codes) {
        QStringList list;
        for (const char* c : codes)
            list << QString::fromLatin1(c);
        CodeLists::Add(CodeList(QString::fromLatin1(field), list));
    };
    builtIn("0A", {"Tx", "Rx", "Ptx", "Prx"});
    builtIn("1A1", {"k", "M", "G"});
    // The loaded lists go between the built-in ones: 0 is 1Z, 1 is 6Z, 2 is 4B, 3 is 7K and 4 is
    // 13Y.
    CodeLists::Add(loaded[0]);
    builtIn("6A", {"FX"});
    builtIn("6B", {"CO", "CP", "CR", "CV", "OT"});
    CodeLists::Add(loaded[1]);
    CodeLists::Add(loaded[2]);
    builtIn("9D", {"H", "V"});
    // The empty first code lets the pattern drop lists clear the field.
    builtIn("9Xptcp", {"", "CP", "VV", "HH"});
    builtIn("9Xptxp", {"", "XP", "VH", "HV"});
    CodeLists::Add(loaded[3]);
    CodeLists::Add(loaded[4]);
    return missing;
}

QString MissingDataFilesText(const QStringList& missing) {
    if (missing.isEmpty())
        return QString();
    // The heading starts with a Cyrillic capital EM (U+041C), kept as the program has always shown it.
    QString text = tr_(QString::fromUtf8("\xD0\x9Cissing data files:")) + u'\n';
    for (const QString& m : missing)
        text += m + u'\n';
    return text;
}

void LoadCodeLists() {
    const EditCfg& edit = GetAppCFG().edit;
    CodeListFileNames names;
    names.freqCategory = edit.FreqCategory;
    names.categoryOfUse = edit.CategoryOfUse;
    names.countries = edit.Countries;
    names.maxCapacitLink = edit.MaxCapacitLink;
    names.statusOfCoo = edit.StatusOfCoo;
    // All lists are registered before the box appears, so start-up goes on with empty lists for
    // the missing files.
    const QStringList missing = FillCodeLists(ProgramFolder(), names);
    if (!missing.isEmpty())
        PromptExclamation(MissingDataFilesText(missing));
}

} // namespace korvessa
