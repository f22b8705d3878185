#pragma once

#include <QGroupBox>
#include <functional>

#include "Course.h"
#include "Journal.h"
#include "Skill.h"

class QLabel;
class QPushButton;

// The keypad course as the journal shows it: which keys are open, each open
// key's score against the goal, the key a targeted run would aim at, and
// when the next group is likely to open; with a button that starts a
// targeted practice run in the drill. While the learner has chosen keys
// instead, it shows those, and a button back to the course.
class CoursePanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit CoursePanel(QWidget* parent = nullptr);

  // The course over the keys `typed` by `skills`, the keys' skills over
  // every run as the drill reads them to aim a targeted run
  // (journal::kCourseSkill), or the keys `chosen` if any, and when the
  // course's next group opens, read from `journal`.
  void Show(journal::Journal& journal, const journal::Skills& skills,
            const journal::KeyChoice& chosen = {},
            const journal::KeySet& typed = journal::kEveryKey);

  // What the button does; by default it starts the drill with --targeted.
  // False when it could not.
  std::function<bool()> startTargeted;

 signals:
  // 按课程练习: the learner lets every chosen key go.
  void CourseAsked();

 private:
  void StartClick();

  QLabel* stKeys_ = nullptr;
  QLabel* stForecast_ = nullptr;
  QPushButton* btnTargeted_ = nullptr;
  QPushButton* btnCourse_ = nullptr;
};
