#pragma once
// Enter and Escape in a working window belong to the cell being edited, never to the window: Enter
// keeps what was typed, Escape puts back what the cell held when the user entered it, and neither
// presses a button or closes the window (a QDialog would press its default button on Enter and
// reject on Escape). An OK/Cancel dialog keeps its OK and Cancel keys, but a slip costs only the
// control it is in (SetDialogKeys).

class QDialog;
class QWidget;

namespace uikit {

// From now on no push button of `window` is a default or auto-default button, Enter and Escape
// that reach the window do nothing more than the above, and closing stays with the window's own
// Exit and close box. The keys' keeper lives as long as the window.
void SetWorkWindowKeys(QWidget& window);

// In an OK/Cancel dialog: Escape while the focused control (a text field or grid cell, a drop list,
// a check box or option button, a spin box or date) holds something other than what it held before
// the user began changing it, by key, click or wheel, puts that back and keeps the dialog open,
// however the focus travelled since (another field, a button clicked, a refused OK's message box,
// another window); no other control is touched. Escape over a control holding that value, or with
// none focused, cancels, and Enter presses OK, as in any dialog. A value the dialog's code puts into
// a control that does not hold the focus is no change of the user's: it is the value Escape returns
// to. The keys' keeper lives as long as the dialog.
void SetDialogKeys(QDialog& dialog);

} // namespace uikit
