#pragma once
// The saved states of a window's child dialogs, by key ("ViewHeader", "EditEntryDlg"...): each a
// text of the window-state form, kept between two openings and, in its owner's state, between runs.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace fsviews {

using DlgStateMap = QMap<QString, QString>;

// Stream form of a map: the version 0, the keys, then the values.
QByteArray StoreStateTexts(const DlgStateMap& texts);
// False, with `texts` left alone, for a damaged or foreign stream (also when the key and value
// counts differ).
bool LoadStateTexts(const QByteArray& data, DlgStateMap& texts);

// A dialog's state bytes as the text kept in the map, and back; false for a text that is not one.
QString StateText(const QByteArray& state);
bool StateBytes(const QString& text, QByteArray& state);

} // namespace fsviews
