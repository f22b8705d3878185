#include "TargetedNumbers.h"

#include <algorithm>
#include <cmath>

#include "Kinds.h"

KeyAim::KeyAim() {
  for (auto& row : stepWeight) row.fill(1.0);
}

KeyAim KeyAim::WithOpen(const std::string& keys, int focus) {
  KeyAim aim;
  for (char c : keys) {
    if (c == '.') aim.open[kPointKey] = true;
    if (c >= '0' && c <= '9') aim.open[static_cast<size_t>(c - '0')] = true;
  }
  aim.focus = focus;
  return aim;
}

namespace {

enum class Fraction { None, Tenth, Five };

struct Shape {
  int wholeDigits;
  Fraction fraction;
  double share;
};

std::vector<Shape> ShapesOf(int32_t kind) {
  switch (kind) {
    case PartNumWithDot:  // half with a tenth of 0..9, a tenth of 0 shows as none
      return {{1, Fraction::None, 0.1 * 0.55},
              {2, Fraction::None, 0.9 * 0.55},
              {1, Fraction::Tenth, 0.1 * 0.45},
              {2, Fraction::Tenth, 0.9 * 0.45}};
    case AllNumWithDot:
      return {{1, Fraction::None, 0.1 * 0.1},
              {2, Fraction::None, 0.9 * 0.1},
              {1, Fraction::Tenth, 0.1 * 0.9},
              {2, Fraction::Tenth, 0.9 * 0.9}};
    case AllNumWithDot5:
      return {{1, Fraction::Five, 0.1}, {2, Fraction::Five, 0.9}};
    case PartNumWithDot5:
      return {{1, Fraction::None, 0.1 * 0.5},
              {2, Fraction::None, 0.9 * 0.5},
              {1, Fraction::Five, 0.1 * 0.5},
              {2, Fraction::Five, 0.9 * 0.5}};
    default:  // every other value draws whole numbers, as the ordinary drill does
      return {{1, Fraction::None, 0.1}, {2, Fraction::None, 0.9}};
  }
}

std::vector<Shape> WidenedShapes() {
  return {{1, Fraction::None, 0.1 * 0.5},
          {2, Fraction::None, 0.9 * 0.5},
          {1, Fraction::Tenth, 0.1 * 0.5},
          {2, Fraction::Tenth, 0.9 * 0.5}};
}

struct Candidate {
  std::vector<int> keys;
  double weight;
};

std::vector<Candidate> CandidatesOf(const Shape& shape, const KeyAim& aim) {
  std::vector<int> tenths;
  if (shape.fraction == Fraction::Tenth) {
    for (int d = 1; d <= 9; ++d) tenths.push_back(d);
  } else if (shape.fraction == Fraction::Five) {
    tenths.push_back(5);
  } else {
    tenths.push_back(-1);
  }
  const int from = shape.wholeDigits == 1 ? 0 : 10;
  const int to = shape.wholeDigits == 1 ? 9 : 99;
  std::vector<Candidate> out;
  for (int whole = from; whole <= to; ++whole) {
    for (int tenth : tenths) {
      Candidate c;
      if (whole >= 10) c.keys.push_back(whole / 10);
      c.keys.push_back(whole % 10);
      if (tenth >= 0) {
        c.keys.push_back(kPointKey);
        c.keys.push_back(tenth);
      }
      const bool allOpen = std::all_of(c.keys.begin(), c.keys.end(),
                                       [&](int k) { return aim.open[static_cast<size_t>(k)]; });
      const bool focused = aim.focus == kNoFocus ||
                           std::find(c.keys.begin(), c.keys.end(), aim.focus) != c.keys.end();
      if (!allOpen || !focused) continue;
      c.weight = 1.0;
      for (size_t i = 1; i < c.keys.size(); ++i) {
        c.weight *=
            aim.stepWeight[static_cast<size_t>(c.keys[i - 1])][static_cast<size_t>(c.keys[i])];
      }
      if (c.weight > 0.0) out.push_back(std::move(c));
    }
  }
  return out;
}

std::string TextOf(const std::vector<int>& keys, const std::string& decimalSeparator) {
  std::string text;
  for (int k : keys) {
    if (k == kPointKey) {
      text += decimalSeparator;
    } else {
      text += static_cast<char>('0' + k);
    }
  }
  return text;
}

}  // namespace

std::array<bool, kKeypadKeys> KeysOfKind(int32_t kind) {
  std::array<bool, kKeypadKeys> keys{};
  for (int k = 0; k < kPointKey; ++k) keys[static_cast<size_t>(k)] = true;
  for (const Shape& shape : ShapesOf(kind)) {
    if (shape.fraction != Fraction::None) keys[kPointKey] = true;
  }
  return keys;
}

TargetedNumbers::TargetedNumbers(int32_t kind, const KeyAim& aim,
                                 const std::string& decimalSeparator) {
  for (const auto& row : aim.stepWeight) {
    for (double w : row) {
      if (!std::isfinite(w) || w < 0.0) {
        throw TargetedError("a step weight must be a finite number of at least 0");
      }
    }
  }
  if (aim.focus != kNoFocus &&
      (aim.focus < 0 || aim.focus >= kKeypadKeys || !aim.open[static_cast<size_t>(aim.focus)])) {
    throw TargetedError("the key in focus must be one of the open keys");
  }

  struct Part {
    double share;
    std::vector<Candidate> candidates;
    double total;
  };
  std::vector<Part> parts;
  double shares = 0.0;
  for (const std::vector<Shape>& shapes : {ShapesOf(kind), WidenedShapes()}) {
    for (const Shape& shape : shapes) {
      Part part{shape.share, CandidatesOf(shape, aim), 0.0};
      for (const Candidate& c : part.candidates) part.total += c.weight;
      if (part.total > 0.0) {
        shares += part.share;
        parts.push_back(std::move(part));
      }
    }
    if (!parts.empty()) break;
  }
  if (parts.empty()) throw TargetedError("no number can be made from the open keys");

  double running = 0.0;
  for (const Part& part : parts) {
    for (const Candidate& c : part.candidates) {
      running += part.share / shares * c.weight / part.total;
      texts_.push_back(TextOf(c.keys, decimalSeparator));
      cumulative_.push_back(running);
    }
  }
}

std::string TargetedNumbers::Draw(TargetedRandom& random) const {
  const double u = random.Unit() * cumulative_.back();
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), u);
  const size_t i = std::min(static_cast<size_t>(it - cumulative_.begin()), texts_.size() - 1);
  return texts_[i];
}

std::vector<TargetedNumbers::Choice> TargetedNumbers::Choices() const {
  std::vector<Choice> out;
  double before = 0.0;
  for (size_t i = 0; i < texts_.size(); ++i) {
    out.push_back({texts_[i], (cumulative_[i] - before) / cumulative_.back()});
    before = cumulative_[i];
  }
  return out;
}
