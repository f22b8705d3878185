#pragma once

#include <cstdint>
#include <string>

// Text to a signed 32-bit integer: leading spaces, then an optionally signed
// decimal number in the 32-bit range, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X" that fit in 32 bits (taken as a signed pattern). Nothing
// may follow. Throws EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// Like StrToInt, but gives `fallback` instead of throwing.
int32_t StrToIntDef(const std::string& text, int32_t fallback);

// Text to an extended-precision number: leading and trailing spaces, an
// optional sign, digits with an optional `decimalSeparator` and fraction, an
// optional exponent. Throws EConvertError on any other text and on a number
// beyond the range of long double.
long double StrToFloat(const std::string& text, const std::string& decimalSeparator);

// A practice length in seconds from a floating-point number: truncated toward
// zero to 64 bits and cut to the low 32 bits; 0 when the magnitude is 2^63 or
// more.
int32_t TruncateToSeconds(long double value);
