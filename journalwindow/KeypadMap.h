#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

#include "Analysis.h"

// A key is rated, and coloured, once it was expected this many times: over
// fewer, one slip decides the colour (a key missed once in five shows red).
inline constexpr int64_t kMinKeySamples = 20;

// A numeric keypad drawn as on a keyboard, each digit key and the point
// coloured by how often it was missed, once it was expected often enough. One scale gives both the
// colour and its name in words, so that the map reads the same without colour.
class KeypadMap : public QWidget {
  Q_OBJECT
 public:
  explicit KeypadMap(QWidget* parent = nullptr);

  // The rates of "0" to "9" and "."; keys not in `rates` count as never
  // typed.
  void SetRates(const std::vector<journal::KeyRate>& rates);

  // What the map shows for one key label ("7", ".", "Enter", ...).
  QColor KeyColour(const QString& label) const;
  QString KeyText(const QString& label) const;
  // Every practised key's text, one a line, for a screen reader.
  QString Summary() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Key {
    QString label;
    QRectF cell;  // in key units: one unit is a single key's width
    bool practised = false;
    journal::KeyRate rate;
    bool Rated() const { return practised && rate.expected >= kMinKeySamples; }
  };
  const Key* Find(const QString& label) const;
  const Key* At(QPointF point) const;
  QRectF Place(const Key& key) const;
  std::vector<Key> keys_;
};

// The scale: its step for an error rate, the step's colour and its name.
int RateStep(double errorRate);
QColor RateColour(double errorRate);
QString RateWords(double errorRate);
