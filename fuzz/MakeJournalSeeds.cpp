// Writes the journal fuzzers' starting inputs, made with this build's
// journal library, so that they carry the schema it writes today:
//   fuzz_journal_seeds <fuzz_journalread's folder> <fuzz_journalfile's folder>
// fuzz_journalread's inputs are one choice byte (the opening, value modulo
// 3; the question, value / 3 modulo 8) before the database; fuzz_journalfile's
// are the database alone. Journals of older versions, which this build
// cannot make, are committed under fuzz/corpus/.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "JournalSeeds.h"
#include "Skill.h"

namespace {

struct Seed {
  std::string name;
  std::string image;
};

std::string Made(const std::function<void(journal::Journal&)>& fill) {
  journal::Journal j(journal::Journal::InMemory{}, journal::Journal::Mode::Write);
  fill(j);
  return fuzzing::WithPageSize(j.Image(), 512);
}

std::string LaterVersion(const std::string& image) {
  std::string later = image;
  // The header's user_version, big-endian at offset 60.
  const uint32_t version = journal::kJournalVersion + 1;
  for (int i = 0; i < 4; ++i) later[60 + i] = static_cast<char>(version >> (8 * (3 - i)));
  return later;
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <journalread folder> <journalfile folder>\n", argv[0]);
    return 2;
  }
  std::vector<Seed> journals;
  try {
    const std::string runs = Made([](journal::Journal& j) {
      j.Record(fuzzing::PracticeRun(1'765'000'000'000));
      j.Record(fuzzing::PracticeRun(1'765'086'400'000));
      j.Record(fuzzing::SmallRun());
      j.Record(fuzzing::ExamRun(1'765'090'000'000));
      j.SetSetting(journal::kGoalRateSetting, 8000);
      j.SetSetting(journal::kGoalAccuracySetting, 98);
    });
    journals = {
        {"new_journal", Made([](journal::Journal&) {})},
        {"four_runs", runs},
        {"recording_off", Made([](journal::Journal& j) {
           j.Record(fuzzing::PracticeRun(1'765'000'000'000));
           j.SetRecording(false);
         })},
        {"later_version", LaterVersion(runs)},
    };
  } catch (const journal::JournalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  bool ok = true;
  const std::string readFolder = argv[1], fileFolder = argv[2];
  static const char* const kModes[] = {"read", "browse", "write"};
  for (const Seed& seed : journals) {
    ok &= Write(fileFolder + "/" + seed.name, seed.image);
    // Every question under every opening for the journal with runs; the
    // others once per opening.
    const int questions = seed.name == "four_runs" ? 8 : 1;
    for (int mode = 0; mode < 3; ++mode) {
      for (int q = 0; q < questions; ++q) {
        const std::string name = seed.name + "_" + kModes[mode] + "_q" + std::to_string(q);
        ok &= Write(readFolder + "/" + name,
                    std::string(1, static_cast<char>(mode + 3 * q)) + seed.image);
      }
    }
  }
  if (!ok) std::fprintf(stderr, "could not write the seeds\n");
  return ok ? 0 : 1;
}
