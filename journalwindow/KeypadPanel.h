#pragma once

#include <string>
#include <utility>

#include "JournalPanel.h"

class KeypadMap;
class QLabel;
class QThread;

// The keys of the selected runs: the keypad map of error rates, the share of
// digits typed on the keypad and the slowest transitions between digits.
// What reads the keys' summaries or the keys themselves is read on a thread
// of its own and shown when it comes.
class KeypadPanel : public JournalPanel {
  Q_OBJECT
 public:
  explicit KeypadPanel(QWidget* parent = nullptr);
  ~KeypadPanel() override;
  void Show(const JournalSelection& selection) override;
  // Where the learner chooses keys to practise.
  KeypadMap* map() const { return keypad_; }
  // The keys' speed against another goal.
  void ShowSkills(const journal::Skills& skills);

 private:
  // The map's rates read every summary row of the runs, the keypad's share
  // every key, the slowest transitions every run's transitions: they are
  // counted on a thread of its own, over a connection of its own, and each
  // shown when it comes (the rates first).
  void Count(const std::string& path, const journal::RunFilter& filter);
  void SetCounts(const QString& share, const QString& transitions);

  QWidget* mapBox_ = nullptr;
  KeypadMap* keypad_ = nullptr;
  QLabel* stKeypadShare_ = nullptr;
  QLabel* stTransitions_ = nullptr;
  QThread* counter_ = nullptr;
  int asked_ = 0;
};
