#pragma once

#include <QByteArray>
#include <QString>

// A program's argument is bytes, and a file name among them may be bytes
// that are no UTF-8 (a name written under another locale, or any bytes at
// all): read as text, each such byte is kept as the lone surrogate
// U+DC80 + (byte - 0x80), which no UTF-8 text ever holds, so that the very
// bytes can be had back for the file. Text that is UTF-8 reads as usual.
QString ArgumentText(const QByteArray& bytes);

// The bytes an argument read by ArgumentText came from.
QByteArray ArgumentBytes(const QString& text);
