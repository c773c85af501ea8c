#pragma once

class QComboBox;

namespace ui {

// Qt on Linux gives a combo box's current value as its accessible name and leaves what the
// combo is for to the "labelled by" relation, so a screen reader announces "Tamanho Normal"
// where the user needs "Zoom". A combo passed here answers with its accessible name, keeps
// its current item as its value and its role; combos that were not passed (a host's) keep
// Qt's own interface. The interface comes from a factory installed on the first call and
// removed by releaseComboAccessibility().
void nameComboByItsAccessibleName(QComboBox* combo);

// Removes the factory (unloading: its code goes with the module). Combos named before keep
// the interface they already have until they are destroyed.
void releaseComboAccessibility();

} // namespace ui
