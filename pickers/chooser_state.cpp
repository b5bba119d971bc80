/*
 * Defines the one state object the choosers share and frees its listing block.
 */
#include "pickers/chooser_state.h"

ChooserStateData ChooserState = {{0}, {0}, nullptr, 0, -1, 0, nullptr};

void ReleaseListing() {
    if (ChooserState.Entries)
        LocalFree(ChooserState.Entries);
    ChooserState.Entries = nullptr;
    ChooserState.EntryCount = 0;
}
