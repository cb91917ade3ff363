#pragma once
// Fills a drop-down list from a text file, one entry a line (key and shown text alike).
#include <QString>

class QComboBox;

namespace msstation {

// Empties the list and adds the file's lines (see ReadDropListLines). When the file cannot be
// opened, shows "Failed to open file: " + path and leaves the list as it was.
void LoadDropListFromFile(const QString& path, QComboBox& list);

} // namespace msstation
