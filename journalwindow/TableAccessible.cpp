#include "TableAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QWindow>
#include <utility>

#include "FocusAnnouncement.h"

namespace {

// A table view always has both headers, shown or not, and numbers its
// children after them, the corner first.
int ColumnsOf(const QTableView& view) {
  return view.model() != nullptr ? view.model()->columnCount(view.rootIndex()) : 0;
}

int RowsOf(const QTableView& view) {
  return view.model() != nullptr ? view.model()->rowCount(view.rootIndex()) : 0;
}

// The child number of the cell at `row` and `column` of the model; -1 for
// the row of column headers, or the column of row headers.
int ChildIndex(const QTableView& view, int row, int column) {
  return (row + 1) * (ColumnsOf(view) + 1) + column + 1;
}

// One cell of the table, a column's or a row's header, or the corner
// between the headers; at a place in the table, whatever run it shows.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  CellAccessible(QTableView* view, int row, int column) : view_(view), row_(row), column_(column) {}

  bool isValid() const override {
    return view_ != nullptr && row_ < RowsOf(*view_) && column_ < ColumnsOf(*view_);
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return view_ != nullptr ? QAccessible::queryAccessibleInterface(view_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid() || IsCorner()) return {};
    const auto said = [this](int role) {
      if (IsData()) return Index().data(role);
      return IsColumnHeader() ? view_->model()->headerData(column_, Qt::Horizontal, role)
                              : view_->model()->headerData(row_, Qt::Vertical, role);
    };
    const QString spoken = said(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? said(Qt::DisplayRole).toString() : spoken;
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid() || IsCorner()) return {};
    QRect place;
    const QWidget* on = nullptr;
    if (IsData()) {
      place = view_->visualRect(Index());
      on = view_->viewport();
    } else if (IsColumnHeader()) {
      const QHeaderView* header = view_->horizontalHeader();
      place = QRect(header->sectionViewportPosition(column_), 0, header->sectionSize(column_),
                    header->height());
      on = header->viewport();
    } else {
      const QHeaderView* header = view_->verticalHeader();
      place = QRect(0, header->sectionViewportPosition(row_), header->width(),
                    header->sectionSize(row_));
      on = header->viewport();
    }
    return place.isNull() ? QRect() : QRect(on->mapToGlobal(place.topLeft()), place.size());
  }

  QAccessible::Role role() const override {
    if (IsData()) return QAccessible::Cell;
    if (IsColumnHeader()) return QAccessible::ColumnHeader;
    return IsCorner() ? QAccessible::Pane : QAccessible::RowHeader;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    // Shown while the view is, wherever its scroll bars are: only a hidden
    // row, column or header is not.
    state.invisible = !view_->isVisible() || (column_ >= 0 && view_->isColumnHidden(column_)) ||
                      (row_ >= 0 && view_->isRowHidden(row_)) ||
                      (row_ < 0 && view_->horizontalHeader()->isHidden()) ||
                      (column_ < 0 && view_->verticalHeader()->isHidden());
    if (!IsData()) return state;
    const QModelIndex index = Index();
    if (index.flags().testFlag(Qt::ItemIsSelectable)) {
      state.selectable = true;
      state.focusable = true;
      state.multiSelectable = view_->selectionMode() == QAbstractItemView::MultiSelection;
      state.extSelectable = view_->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    state.selected = isSelected();
    state.focused = view_->hasFocus() && view_->currentIndex() == index;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface && IsData()
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
  }

  bool isSelected() const override {
    return IsData() && view_->selectionModel() != nullptr &&
           view_->selectionModel()->isSelected(Index());
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    return Header(ChildIndex(*view_, -1, column_));
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    return Header(ChildIndex(*view_, row_, -1));
  }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  bool IsData() const { return row_ >= 0 && column_ >= 0; }
  bool IsColumnHeader() const { return row_ < 0 && column_ >= 0; }
  bool IsCorner() const { return row_ < 0 && column_ < 0; }
  QModelIndex Index() const { return view_->model()->index(row_, column_, view_->rootIndex()); }
  QList<QAccessibleInterface*> Header(int child) const {
    QAccessibleInterface* table = parent();
    QAccessibleInterface* header = table != nullptr ? table->child(child) : nullptr;
    return header != nullptr ? QList<QAccessibleInterface*>{header}
                             : QList<QAccessibleInterface*>{};
  }

  QPointer<QTableView> view_;
  int row_;
  int column_;
};

class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TableAccessible(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  ~TableAccessible() override { Forget(); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  int childCount() const override { return (RowsOf(*View()) + 1) * (ColumnsOf(*View()) + 1); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto known = cells_.constFind(index); known != cells_.constEnd()) {
      return QAccessible::accessibleInterface(*known);
    }
    const int columns = ColumnsOf(*View()) + 1;
    auto* cell = new CellAccessible(View(), index / columns - 1, index % columns - 1);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(cell);
    cells_.insert(index, id);
    indexes_.insert(id, index);
    return cell;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return indexes_.value(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)), -1);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = View()->currentIndex();
    if (!View()->hasFocus() || !current.isValid()) return nullptr;
    return cellAt(current.row(), current.column());
  }

  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return child(ChildIndex(*View(), row, column));
  }
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QString columnDescription(int column) const override {
    return View()->model() != nullptr
               ? View()->model()->headerData(column, Qt::Horizontal).toString()
               : QString();
  }
  QString rowDescription(int row) const override {
    return View()->model() != nullptr ? View()->model()->headerData(row, Qt::Vertical).toString()
                                      : QString();
  }
  int columnCount() const override { return ColumnsOf(*View()); }
  int rowCount() const override { return RowsOf(*View()); }

  int selectedCellCount() const override {
    return Selection() != nullptr ? static_cast<int>(Selection()->selectedIndexes().size()) : 0;
  }
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    if (Selection() == nullptr) return cells;
    for (const QModelIndex& index : Selection()->selectedIndexes()) {
      if (QAccessibleInterface* cell = cellAt(index.row(), index.column())) cells << cell;
    }
    return cells;
  }
  QList<int> selectedColumns() const override {
    QList<int> columns;
    if (Selection() == nullptr) return columns;
    for (const QModelIndex& index : Selection()->selectedColumns()) columns << index.column();
    return columns;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    if (Selection() == nullptr) return rows;
    for (const QModelIndex& index : Selection()->selectedRows()) rows << index.row();
    return rows;
  }
  bool isColumnSelected(int column) const override {
    return Selection() != nullptr && Selection()->isColumnSelected(column, View()->rootIndex());
  }
  bool isRowSelected(int row) const override {
    return Selection() != nullptr && Selection()->isRowSelected(row, View()->rootIndex());
  }
  bool selectRow(int row) override { return Select(row, 0, QItemSelectionModel::Rows, true); }
  bool selectColumn(int column) override {
    return Select(0, column, QItemSelectionModel::Columns, true);
  }
  bool unselectRow(int row) override { return Select(row, 0, QItemSelectionModel::Rows, false); }
  bool unselectColumn(int column) override {
    return Select(0, column, QItemSelectionModel::Columns, false);
  }

  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    // Cells are places in the table: once rows or columns come or go, each
    // place is asked afresh, under a new object, so that no screen reader
    // keeps what it read there before.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) Forget();
  }

 private:
  QTableView* View() const { return static_cast<QTableView*>(widget()); }
  QItemSelectionModel* Selection() const { return View()->selectionModel(); }
  bool Select(int row, int column, QItemSelectionModel::SelectionFlag whole, bool on) {
    QItemSelectionModel* selection = Selection();
    const QModelIndex index = View()->model() != nullptr
                                  ? View()->model()->index(row, column, View()->rootIndex())
                                  : QModelIndex();
    if (selection == nullptr || !index.isValid() ||
        View()->selectionMode() == QAbstractItemView::NoSelection) {
      return false;
    }
    if (on && View()->selectionMode() == QAbstractItemView::SingleSelection) {
      View()->clearSelection();
    }
    selection->select(index,
                      (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | whole);
    return true;
  }
  void Forget() {
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
    indexes_.clear();
  }

  mutable QHash<int, QAccessible::Id> cells_;
  mutable QHash<QAccessible::Id, int> indexes_;
};

QAccessibleInterface* TableFactory(const QString& className, QObject* object) {
  if ((className == QLatin1String("QTableView") || className == QLatin1String("QTableWidget")) &&
      object != nullptr) {
    if (auto* view = qobject_cast<QTableView*>(object)) return new TableAccessible(view);
  }
  return nullptr;
}

// Tells of the current cell once the view's own focus has been told.
class CurrentCellOnFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QMetaObject::invokeMethod(
          this,
          [view = QPointer<QTableView>(static_cast<QTableView*>(watched))] {
            if (view == nullptr || !view->hasFocus() || !view->currentIndex().isValid()) return;
            TellFocus(*view,
                      ChildIndex(*view, view->currentIndex().row(), view->currentIndex().column()));
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

void InstallTableAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(TableFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void AnnounceCurrentCellOnFocus(QTableView& view) {
  view.installEventFilter(new CurrentCellOnFocus(&view));
}
