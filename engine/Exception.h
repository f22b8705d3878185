#pragma once

#include <stdexcept>
#include <string>

// Base of every failure the program reports to the user. The message is shown
// as it stands in the application's error box.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that does not convert to a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
