#include "ArgumentBytes.h"

namespace {

constexpr char16_t kKeptByte = 0xDC00;

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0.
qsizetype SequenceAt(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  // The second byte's range, narrower after some leads: no overlong forms,
  // no surrogates, nothing past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (qsizetype i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

bool KeptByte(QChar c) {
  return c.unicode() >= kKeptByte + 0x80 && c.unicode() <= kKeptByte + 0xFF;
}

}  // namespace

QString ArgumentText(const QByteArray& bytes) {
  QString text;
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype length = SequenceAt(bytes, at);
    if (length > 0) {
      text += QString::fromUtf8(bytes.constData() + at, length);
      at += length;
    } else {
      text += QChar(kKeptByte + static_cast<unsigned char>(bytes[at]));
      ++at;
    }
  }
  return text;
}

QByteArray ArgumentBytes(const QString& text) {
  QByteArray bytes;
  qsizetype run = 0;  // start of the text not yet written
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A low surrogate after a high one is half of a character beyond
    // U+FFFF, not a kept byte.
    if (!KeptByte(text[i]) || (i > 0 && text[i - 1].isHighSurrogate())) continue;
    bytes += QStringView(text).mid(run, i - run).toUtf8();
    bytes += static_cast<char>(text[i].unicode() - kKeptByte);
    run = i + 1;
  }
  bytes += QStringView(text).mid(run).toUtf8();
  return bytes;
}
