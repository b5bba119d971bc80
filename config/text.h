// Texts of the configuration, at most 255 characters: Text256 of fixed
// capacity (256 code units including the terminator) for the settings, and
// CompactText, which takes only the room its characters need, for the many
// shortcut records. Every copy into either is bounded: it never overruns and
// always stays terminated. A zero-filled Text256 is the empty text.
#pragma once

#include "win32/types.h"

#define TEXT_CAPACITY 256
// Capacity, terminator included, of every text read from a control.
#define TEXT_READ_CAPACITY 255

struct Text256 {
    WCHAR chars[TEXT_CAPACITY];

    // The text as a zero-terminated string, for any LPCWSTR parameter.
    operator LPCWSTR() const { return chars; }
    // The buffer, for calls that fill a text (GetDlgItemTextW with
    // TEXT_READ_CAPACITY, lstrcpynW with TEXT_CAPACITY).
    LPWSTR Buffer() { return chars; }
    // Bounded copy of s (nullptr gives the empty text); longer texts are cut.
    Text256& operator=(LPCWSTR s);
};

// Copies at most capacity-1 units of src into dst and terminates it; the
// bounded copy used by Text256 and by anyone filling a fixed buffer.
void CopyTextBounded(LPWSTR dst, size_t capacity, LPCWSTR src);
// Number of units before the terminator, never more than TEXT_CAPACITY-1
// (an unterminated buffer is read only within its capacity).
int TextLength(const Text256& text);
bool TextEquals(const Text256& text, LPCWSTR s);

// A text of at most 255 characters that takes the room its characters need:
// up to six in the record itself, longer ones in a block of their own
// that is kept for reuse when the text is cleared or shortened. A
// default-constructed text is empty. Copies are deep; every assignment is
// bounded (longer texts are cut) and leaves the text terminated.
class CompactText {
  public:
    CompactText() = default;
    CompactText(const CompactText& other);
    CompactText(CompactText&& other) noexcept;
    CompactText& operator=(const CompactText& other);
    CompactText& operator=(CompactText&& other) noexcept;
    ~CompactText();

    // Bounded copy of s (nullptr gives the empty text).
    CompactText& operator=(LPCWSTR s);
    // The first length units of s (which needs no terminator), cut to 255.
    // False when the room for them cannot be had: the text is then empty.
    bool Assign(LPCWSTR s, size_t length);
    // Empty; heap room is kept for the next assignment.
    void Clear() {
        Units()[0] = 0;
        length_ = 0;
    }

    operator LPCWSTR() const { return Units(); }
    int Length() const { return length_; }

  private:
    static constexpr int kInlineUnits = 7; // six characters and the terminator

    const WCHAR* Units() const;
    WCHAR* Units() { return const_cast<WCHAR*>(static_cast<const CompactText*>(this)->Units()); }
    void SetHeap(WCHAR* block, int room);
    void FreeHeap();
    // Takes other's characters (and its heap block), leaving it empty.
    void TakeFrom(CompactText& other);

    // The characters, or (when room_ is not 0) the address of the heap block.
    WCHAR inline_[kInlineUnits] = {};
    unsigned char length_ = 0;
    // 0: the characters are inline; else the heap block holds room_ characters
    // and the terminator.
    unsigned char room_ = 0;
};
