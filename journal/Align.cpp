#include "Align.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace journal {

namespace {

// Splits UTF-8 text into characters; a stray byte is a character of its own.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > text.size()) length = 1;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        length = 1;
        break;
      }
    }
    chars.push_back(text.substr(i, length));
    i += length;
  }
  return chars;
}

bool IsDigitKey(uint16_t key) {
  return key >= '0' && key <= '9';
}

// Of values not empty; reorders them.
uint32_t Median(std::vector<uint32_t>& values) {
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const uint32_t upper = values[middle];
  if (values.size() % 2 != 0) return upper;
  const uint32_t lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
  return static_cast<uint32_t>((uint64_t{lower} + upper) / 2);
}

}  // namespace

bool IsTypedKey(uint16_t key) {
  // The point as the keypad's Delete/point key, the main rows' full stop or
  // a comma where that is the separator. The journal's schema counts the
  // same keys for the runs it brings up to date.
  return IsDigitKey(key) || key == '.' || key == ',' || key == 0x6E;
}

int64_t TypedKeys(const std::vector<KeyRecord>& keys, size_t entries) {
  const auto typed =
      std::count_if(keys.begin(), keys.end(), [](const KeyRecord& k) { return IsTypedKey(k.key); });
  return static_cast<int64_t>(typed) + static_cast<int64_t>(entries);
}

int64_t KeysPerHour(int64_t keys, uint32_t elapsedMs) {
  if (elapsedMs == 0) return 0;
  // Wide enough for any count a file can hold; a figure beyond 64 bits
  // saturates.
  const __int128 rate = static_cast<__int128>(keys) * 3600000 / elapsedMs;
  if (rate > INT64_MAX) return INT64_MAX;
  if (rate < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(rate);
}

std::vector<AlignStep> Align(const std::string& target, const std::string& typed) {
  const std::vector<std::string> t = Characters(target);
  const std::vector<std::string> y = Characters(typed);
  const size_t n = t.size();
  const size_t m = y.size();
  // cost[i][j]: fewest edits from the first i target characters to the
  // first j typed ones (optimal string alignment).
  std::vector<std::vector<uint32_t>> cost(n + 1, std::vector<uint32_t>(m + 1, 0));
  for (size_t i = 0; i <= n; ++i) cost[i][0] = static_cast<uint32_t>(i);
  for (size_t j = 0; j <= m; ++j) cost[0][j] = static_cast<uint32_t>(j);
  auto swapped = [&](size_t i, size_t j) {
    return i > 1 && j > 1 && t[i - 1] == y[j - 2] && t[i - 2] == y[j - 1] && t[i - 1] != t[i - 2];
  };
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      uint32_t best = cost[i - 1][j - 1] + (t[i - 1] == y[j - 1] ? 0 : 1);
      best = std::min({best, cost[i - 1][j] + 1, cost[i][j - 1] + 1});
      if (swapped(i, j)) best = std::min(best, cost[i - 2][j - 2] + 1);
      cost[i][j] = best;
    }
  }

  std::vector<AlignStep> steps;
  size_t i = n;
  size_t j = m;
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0) {
      const bool same = t[i - 1] == y[j - 1];
      if (cost[i][j] == cost[i - 1][j - 1] + (same ? 0 : 1)) {
        steps.push_back({same ? AlignStep::Match : AlignStep::Substitute, t[i - 1], y[j - 1]});
        --i;
        --j;
        continue;
      }
      if (swapped(i, j) && cost[i][j] == cost[i - 2][j - 2] + 1) {
        steps.push_back({AlignStep::Swap, t[i - 2] + t[i - 1], y[j - 2] + y[j - 1]});
        i -= 2;
        j -= 2;
        continue;
      }
    }
    if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
      steps.push_back({AlignStep::Drop, t[i - 1], ""});
      --i;
    } else {
      steps.push_back({AlignStep::Extra, "", y[j - 1]});
      --j;
    }
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

std::string SummaryKey(const std::string& targetChar) {
  if (targetChar.size() == 1 && targetChar[0] >= '0' && targetChar[0] <= '9') return targetChar;
  return ".";
}

void TallyEntry(const std::string& target, const std::string& typed, KeyTallies& tallies) {
  auto miss = [&](const std::string& expected, const std::string& instead) {
    KeyTally& tally = tallies[SummaryKey(expected)];
    ++tally.expected;
    ++tally.missed;
    ++tally.instead[instead];
  };
  if (target == typed) {
    for (const std::string& c : Characters(target)) ++tallies[SummaryKey(c)].expected;
    return;
  }
  for (const AlignStep& step : Align(target, typed)) {
    switch (step.kind) {
      case AlignStep::Match:
        ++tallies[SummaryKey(step.target)].expected;
        break;
      case AlignStep::Substitute:
      case AlignStep::Drop:
        miss(step.target, step.typed);
        break;
      case AlignStep::Swap: {
        // Each of the two keys was missed, with the other typed in its place.
        const std::vector<std::string> wanted = Characters(step.target);
        const std::vector<std::string> got = Characters(step.typed);
        miss(wanted[0], got[0]);
        miss(wanted[1], got[1]);
        break;
      }
      case AlignStep::Extra:
        // Typed where no key was expected: no target key was missed.
        break;
    }
  }
}

KeyTallies TallyRun(const std::vector<EntryRecord>& entries) {
  KeyTallies tallies;
  for (const EntryRecord& entry : entries) TallyEntry(entry.target, entry.typed, tallies);
  return tallies;
}

void AddTransitions(const std::vector<KeyRecord>& keys, TransitionTimes& times) {
  for (size_t k = 1; k < keys.size(); ++k) {
    const KeyRecord& a = keys[k - 1];
    const KeyRecord& b = keys[k];
    if (a.position != b.position || !IsDigitKey(a.key) || !IsDigitKey(b.key)) continue;
    times.ms[static_cast<size_t>((a.key - '0') * 10 + (b.key - '0'))].push_back(b.ms - a.ms);
  }
}

std::vector<Transition> Summarize(TransitionTimes& times) {
  std::vector<Transition> out;
  for (size_t pair = 0; pair < times.ms.size(); ++pair) {
    std::vector<uint32_t>& ms = times.ms[pair];
    if (ms.empty()) continue;
    out.push_back({static_cast<char>('0' + pair / 10), static_cast<char>('0' + pair % 10),
                   static_cast<int64_t>(ms.size()), Median(ms)});
  }
  return out;
}

std::string PackTimes(const std::vector<uint32_t>& ms) {
  std::string bytes;
  bytes.reserve(ms.size() * 4);
  for (const uint32_t t : ms) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((t >> shift) & 0xFF);
  }
  return bytes;
}

void UnpackTimes(const void* bytes, size_t size, std::vector<uint32_t>& ms) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  for (size_t at = 0; at + 4 <= size; at += 4) {
    ms.push_back(uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
                 uint32_t{b[at + 3]} << 24);
  }
}

std::vector<Transition> Transitions(const std::vector<KeyRecord>& keys) {
  TransitionTimes times;
  AddTransitions(keys, times);
  return Summarize(times);
}

}  // namespace journal
