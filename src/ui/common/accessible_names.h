#pragma once

class QString;
class QWidget;

namespace crelix::ui {

// The name a screen reader gives a control captioned `caption`: the caption
// without its colon and without the "&" of a key mnemonic ("Hardiness:"
// gives "Hardiness").
QString AccessibleCaption(const QString& caption);

// Gives every text box, pick list, spin box, scroll bar and list of `window`
// that has a caption label beside it the caption as its accessible name, so
// that a screen reader reads "Hardiness, 612" and not "edit". A caption is a
// label that names its buddy, a label ending in a colon followed by the
// control in a layout row, or, for controls placed by hand, a label ending
// in a colon that stands just left of the control on its row or, with
// nothing beside it, just above it. Controls already named keep their names,
// and each caption becomes the buddy of the control it names.
void NameControlsByCaptions(QWidget* window);

}  // namespace crelix::ui
