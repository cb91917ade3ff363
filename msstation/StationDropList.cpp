/*
 * Reads the whole file before touching the list, then gives each line to addItem as text and user
 * data alike, duplicates and blanks included.
 */
#include "msstation/StationDropList.h"

#include "msstation/StationConvert.h"
#include "uikit/Prompter.h"

#include <QComboBox>

using namespace uikit;

namespace msstation {

void LoadDropListFromFile(const QString& path, QComboBox& list) {
    QStringList lines;
    if (const base::Result read = ReadDropListLines(path, lines); !read) {
        PromptOK(read.Reason());
        return;
    }
    list.clear();
    for (const QString& line : lines)
        list.addItem(line, line);
}

} // namespace msstation
