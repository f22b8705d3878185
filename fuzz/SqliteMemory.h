#pragma once

// SQLite's memory for the fuzzers, from free lists of power-of-two blocks.
//
// SQLite allocates and frees thousands of small blocks for each database it
// opens; through AddressSanitizer's allocator, which records a stack for each
// and holds freed blocks in quarantine, that costs more than the rest of an
// input. Blocks kept here are reused at once, and AddressSanitizer's poisoning
// still guards them: the bytes past each block's size, and every freed block
// until it is handed out again, stay poisoned, so that reading past a column's
// text or reading a freed one is still reported. Call before any other use of
// SQLite. The fuzzers use SQLite from one thread only: the free lists take no
// lock.

#include <sanitizer/asan_interface.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fuzzing {

class SqliteMemory {
 public:
  static void Install() {
    static const sqlite3_mem_methods kMethods = {Malloc,  Free, Realloc,  Size,
                                                 Roundup, Init, Shutdown, nullptr};
    sqlite3_config(SQLITE_CONFIG_MALLOC, &kMethods);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  }

 private:
  // Blocks of 2^4 to 2^kLargest bytes, header included, are kept; larger
  // ones go straight to the system's allocator.
  static constexpr unsigned kLargest = 20;
  static constexpr uint32_t kUnkept = ~0u;
  // The allocator is the fuzzers' own: left out of coverage, whose
  // comparisons cost more than the allocation and would steer the fuzzer
  // by which free list a block came from.
#define TALLOWPAD_UNCOVERED __attribute__((no_sanitize("coverage")))
  struct alignas(16) Header {
    uint32_t size;   // what SQLite asked for
    uint32_t shelf;  // its free list, or kUnkept
    Header* next;    // on its free list
  };

  TALLOWPAD_UNCOVERED static Header*& Shelf(unsigned shelf) {
    static Header* shelves[kLargest + 1] = {};
    return shelves[shelf];
  }
  static Header* Of(void* p) {
    return static_cast<Header*>(p) - 1;
  }

  TALLOWPAD_UNCOVERED static void* Malloc(int n) {
    if (n <= 0) return nullptr;
    const size_t total = static_cast<size_t>(n) + sizeof(Header);
    const unsigned shelf = std::max(4u, static_cast<unsigned>(std::bit_width(total - 1)));
    Header* h = nullptr;
    if (shelf > kLargest) {
      h = static_cast<Header*>(std::malloc(total));
      if (h == nullptr) return nullptr;
      h->shelf = kUnkept;
    } else {
      h = Shelf(shelf);
      if (h != nullptr) Shelf(shelf) = h->next;
      if (h == nullptr) {
        h = static_cast<Header*>(std::malloc(size_t{1} << shelf));
        if (h == nullptr) return nullptr;
        ASAN_POISON_MEMORY_REGION(h + 1, (size_t{1} << shelf) - sizeof(Header));
      }
      h->shelf = shelf;
    }
    h->size = static_cast<uint32_t>(n);
    ASAN_UNPOISON_MEMORY_REGION(h + 1, static_cast<size_t>(n));
    return h + 1;
  }

  TALLOWPAD_UNCOVERED static void Free(void* p) {
    if (p == nullptr) return;
    Header* h = Of(p);
    if (h->shelf == kUnkept) {
      std::free(h);
      return;
    }
    ASAN_POISON_MEMORY_REGION(p, (size_t{1} << h->shelf) - sizeof(Header));
    h->next = Shelf(h->shelf);
    Shelf(h->shelf) = h;
  }

  TALLOWPAD_UNCOVERED static int Size(void* p) {
    return p == nullptr ? 0 : static_cast<int>(Of(p)->size);
  }

  TALLOWPAD_UNCOVERED static void* Realloc(void* p, int n) {
    void* moved = Malloc(n);
    if (moved != nullptr && p != nullptr) {
      std::memcpy(moved, p, static_cast<size_t>(std::min(n, Size(p))));
      Free(p);
    }
    return moved;
  }

  static int Roundup(int n) {
    return (n + 7) & ~7;
  }
  static int Init(void*) {
    return SQLITE_OK;
  }
  static void Shutdown(void*) {}
};

#undef TALLOWPAD_UNCOVERED

}  // namespace fuzzing
