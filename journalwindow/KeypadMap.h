#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

#include <optional>
#include <utility>

#include "Analysis.h"
#include "Course.h"
#include "KeyRating.h"
#include "Skill.h"

// What the map colours each key by.
enum class KeypadView {
  Errors,  // how often it was missed
  Speed,   // its median time against the goal's time per key
};

// A numeric keypad drawn as on a keyboard, each digit key and the point
// coloured by how often it was missed, or by how fast it is typed, against
// the goal, once it was typed often enough: each half rated as the journal
// rates a key (KeyRating.h), as the summary names it. One scale gives both
// the colour and its name in words, so that the map reads the same without
// colour.
//
// The learner chooses keys to practise on it: the arrow keys move a current
// key, ringed while the map has the focus, and the space bar (or a click)
// chooses it or lets it go; a chosen key is ticked and framed. A screen
// reader finds the keys as the items of a list, the current one focused,
// each read by its words.
class KeypadMap : public QWidget {
  Q_OBJECT
 public:
  explicit KeypadMap(QWidget* parent = nullptr);

  // The keys a learner can choose, in reading order: 7 8 9 4 5 6 1 2 3 0 .
  static const QStringList& ChoosableKeys();

  // The keys chosen; setting them says nothing through ChosenChanged.
  void SetChosen(const journal::KeyChoice& chosen);
  const journal::KeyChoice& chosen() const { return chosen_; }
  bool IsChosen(const QString& label) const;
  // Chooses the key or lets it go, as the space bar does on the current key.
  void Toggle(const QString& label);

  // The key the arrow keys move; "7" at first.
  QString CurrentKey() const;
  void SetCurrentKey(const QString& label);
  // Where a key is drawn, in the widget's coordinates.
  QRect KeyRect(const QString& label) const;

  // The rates of "0" to "9" and "."; keys not in `rates` count as never
  // typed.
  void SetRates(const std::vector<journal::KeyRate>& rates);
  // The rates are not known: each key says `why` ("正在统计…") instead.
  void SetRatesUnknown(const QString& why);
  // Each key's time, and the goal both views rate keys against; none while
  // not known (the goal stays the last one known).
  void SetSkills(const std::optional<journal::Skills>& skills);
  void SetView(KeypadView view);
  KeypadView view() const { return view_; }

  // The current view's scale from best to worst, then the colour of a key
  // not rated, each with its words.
  std::vector<std::pair<QColor, QString>> Legend() const;
  // The pixel size of the figure drawn under a key's label at the widget's
  // size now; 0 for a key that shows none.
  int FigurePixels(const QString& label) const;

  // What the map shows for one key label ("7", ".", "Enter", ...).
  QColor KeyColour(const QString& label) const;
  QString KeyText(const QString& label) const;
  // Every practised key's text, one a line, for a screen reader.
  QString Summary() const;

  QSize sizeHint() const override;

 signals:
  // The learner chose a key or let one go.
  void ChosenChanged(const journal::KeyChoice& chosen);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Key {
    QString label;
    QRectF cell;  // in key units: one unit is a single key's width
    bool practised = false;
    journal::KeyRate rate;
  };
  journal::HalfRating Accuracy(const Key& key) const;
  journal::HalfRating Speed(const journal::KeySkill& skill) const;
  // KeyText before the choice is marked in it.
  QString RatedText(const QString& label) const;
  const journal::KeySkill* Skill(const Key& key) const;
  bool Shown(const Key& key) const;  // rated in the current view
  QString Figure(const Key& key) const;
  QFont FigureFont(const Key& key) const;
  const Key* Find(const QString& label) const;
  const Key* At(QPointF point) const;
  // One key's width in pixels at the widget's size now.
  double Unit() const;
  QRectF Place(const Key& key) const;
  // Moves the current key to a cell of the choosable keys' grid (four rows
  // of three, 0 in two cells), and tells a screen reader.
  void MoveTo(int row, int column);
  // Tells a screen reader that the current key has the focus.
  void AnnounceCurrent();
  // The texts of the map and of `label`'s item changed.
  void Described(const QString& label);
  std::vector<Key> keys_;
  std::optional<journal::Skills> skills_;
  journal::SkillGoal goal_;
  // Said of every key while its rate is not known; empty once it is.
  QString ratesUnknown_;
  KeypadView view_ = KeypadView::Errors;
  journal::KeyChoice chosen_{};
  int row_ = 0;
  int column_ = 0;
};
