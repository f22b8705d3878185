#pragma once

#include <QString>

// The candidate's name, offered again at the next exam. It is kept in a
// small text file of the exam's own (exam.ini, beside the drill's settings
// store, in the same private folder), never in the drill's store, whose
// values stay as the drill writes them.

// The file: $XDG_CONFIG_HOME/tallowpad/exam.ini (~/.config when unset);
// empty when there is no home folder to put it in.
QString ExamSettingsPath();

// The name last kept; empty when there is none or the file cannot be read.
QString LoadCandidate();

// Keeps `name` (an empty one forgets it). The file is replaced whole, never
// left half written; false when it cannot be written.
bool SaveCandidate(const QString& name);

// A name as the exam keeps it: one line, no control characters, no spaces
// around it, at most kCandidateLength characters.
inline constexpr int kCandidateLength = 40;
QString CleanCandidate(const QString& name);
