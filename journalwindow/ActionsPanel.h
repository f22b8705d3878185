#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// What the user does to the journal as a whole: export the selected runs,
// switch recording, clear it; and the way to the keypad exam, whose runs the
// journal keeps beside the practice.
class ActionsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ActionsPanel(QWidget* parent = nullptr);
  // What 数字录入考核 does; by default it starts the drill's program with
  // --exam. False when it could not.
  std::function<bool()> startExam;
  // Shows the journal's switch; no RecordingToggled.
  void SetRecording(bool on);
  void Enable(bool exporting, bool clearing, bool switching);
  // Says what the last export wrote, and where; `exams`: the runs written
  // were the exams (the filter 考核).
  void ShowExported(size_t runs, const QString& file, bool exams = false);

 signals:
  void ExportAsked();
  void ClearAsked();
  // The user switched recording.
  void RecordingToggled(bool on);

 private:
  void ExamClick();

  QPushButton* btnExam_ = nullptr;
  QPushButton* btnExport_ = nullptr;
  QCheckBox* chkRecording_ = nullptr;
  QPushButton* btnClear_ = nullptr;
  QLabel* stExported_ = nullptr;
};
