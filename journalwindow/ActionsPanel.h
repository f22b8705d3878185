#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// What the user does to the journal as a whole: export the selected runs,
// switch recording, clear it.
class ActionsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ActionsPanel(QWidget* parent = nullptr);
  // Shows the journal's switch; no RecordingToggled.
  void SetRecording(bool on);
  void Enable(bool exporting, bool clearing, bool switching);
  // Says what the last export wrote, and where.
  void ShowExported(size_t runs, const QString& file);

 signals:
  void ExportAsked();
  void ClearAsked();
  // The user switched recording.
  void RecordingToggled(bool on);

 private:
  QPushButton* btnExport_ = nullptr;
  QCheckBox* chkRecording_ = nullptr;
  QPushButton* btnClear_ = nullptr;
  QLabel* stExported_ = nullptr;
};
