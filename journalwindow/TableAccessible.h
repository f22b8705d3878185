#pragma once

class QTableView;

// A table view as a screen reader finds it: a table whose cells are numbered
// as Qt numbers them in the view's own events (a row of headers first, a
// column of them at the left of each row), each cell named by its model's
// Qt::AccessibleTextRole, or its text. Unlike Qt's own (6.4), a cell the
// view has scrolled aside still shows while the view does: Orca reads a row
// as its showing cells only, and a row of the runs' thirteen columns lost
// those past the right edge.

// Installs that interface for every table view; only the first call does.
void InstallTableAccessible();

// Tells a screen reader of the view's current cell each time the view takes
// the focus. Qt tells of it while the focus arrives, before it tells of the
// view, and Orca then reads the table and not the row the arrows start from.
void AnnounceCurrentCellOnFocus(QTableView& view);
