// A table view as a screen reader finds it: every cell of a row shows while
// the view does, however far its columns are scrolled aside; each cell is
// named by its words; the current cell is the focused one, told after the
// view as the view takes the focus; a cell asked for after a row went reads
// what is there now.

#include <QAccessible>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <vector>

#include "FocusAnnouncement.h"
#include "TableAccessible.h"

namespace {

struct Told {
  QObject* object;
  int child;
};
std::vector<Told> told;

}  // namespace

class TableAccessibleTest : public QObject {
  Q_OBJECT

  // Three rows of twelve columns, far wider than the view shows; one cell
  // has words of its own for a screen reader.
  QStandardItemModel model_{3, 12};
  std::unique_ptr<QWidget> window_;
  QTableView* view_ = nullptr;
  QLineEdit* other_ = nullptr;

  QAccessibleTableInterface& Table() {
    return *QAccessible::queryAccessibleInterface(view_)->tableInterface();
  }

 private slots:
  void initTestCase() {
    InstallTableAccessible();
    SetFocusListener([](QObject& object, int child) { told.push_back({&object, child}); });
  }
  void cleanupTestCase() { SetFocusListener({}); }

  void init() {
    model_.clear();
    model_.setRowCount(3);
    model_.setColumnCount(12);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 12; ++column) {
        model_.setItem(row, column,
                       new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
      }
    }
    model_.item(1, 11)->setData(QStringLiteral("最佳"), Qt::AccessibleTextRole);
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    other_ = new QLineEdit(window_.get());
    view_ = new QTableView(window_.get());
    view_->setModel(&model_);
    AnnounceCurrentCellOnFocus(*view_);
    column->addWidget(other_);
    column->addWidget(view_);
    window_->resize(220, 200);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void every_cell_of_a_row_shows_however_far_it_is_scrolled_aside() {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view_);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(Table().rowCount(), 3);
    QCOMPARE(Table().columnCount(), 12);
    // The last column lies past the view's right edge.
    QVERIFY(view_->visualRect(model_.index(1, 11)).left() > view_->viewport()->width());
    for (int column = 0; column < 12; ++column) {
      QAccessibleInterface* cell = Table().cellAt(1, column);
      QVERIFY2(!cell->state().invisible, qPrintable(QString::number(column)));
      QCOMPARE(cell->role(), QAccessible::Cell);
      QCOMPARE(cell->tableCellInterface()->rowIndex(), 1);
      QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
      // The same object whichever way it is asked for.
      QCOMPARE(table->child(table->indexOfChild(cell)), cell);
      QCOMPARE(cell->parent(), table);
      QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
               QString::number(column + 1));
    }
    QCOMPARE(Table().cellAt(1, 11)->text(QAccessible::Name), QStringLiteral("最佳"));
    QCOMPARE(Table().cellAt(1, 10)->text(QAccessible::Name), QStringLiteral("r1c10"));
    QCOMPARE(Table().cellAt(3, 0), nullptr);
    // A hidden column, or the view hidden, shows no cell.
    view_->setColumnHidden(3, true);
    QVERIFY(Table().cellAt(0, 3)->state().invisible);
    QVERIFY(!Table().cellAt(0, 4)->state().invisible);
    window_->hide();
    QVERIFY(Table().cellAt(0, 0)->state().invisible);
  }

  void the_current_cell_is_focused_and_told_after_the_view() {
    view_->setCurrentIndex(model_.index(2, 4));
    other_->setFocus();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view_);
    QAccessibleInterface* current = Table().cellAt(2, 4);
    QVERIFY(!current->state().focused);
    QCOMPARE(table->focusChild(), nullptr);
    told.clear();
    view_->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!told.empty());
    QCOMPARE(told.back().object, view_);
    QCOMPARE(table->child(told.back().child), current);
    QVERIFY(current->state().focused);
    QVERIFY(!Table().cellAt(2, 3)->state().focused);
    QCOMPARE(table->focusChild(), current);
    QVERIFY(Table().isRowSelected(2) == view_->selectionModel()->isRowSelected(2, {}));
  }

  void a_cell_asked_for_after_a_row_went_reads_what_is_there() {
    QAccessibleInterface* first = Table().cellAt(0, 0);
    QAccessibleInterface* last = Table().cellAt(2, 0);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("r0c0"));
    model_.removeRow(0);
    QCOMPARE(Table().rowCount(), 2);
    QCOMPARE(Table().cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("r1c0"));
    QVERIFY(!last->isValid());
    QCOMPARE(Table().cellAt(2, 0), nullptr);
  }
};

QTEST_MAIN(TableAccessibleTest)
#include "tst_tableAccessible.moc"
