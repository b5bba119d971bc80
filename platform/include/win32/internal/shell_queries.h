// Holding off the shell's questions about files: while a FileQueriesHeldOff
// lives, SHGetFileInfo answers no question about a path (it returns 0, as
// for a path that is not there) and counts the questions it left
// unanswered. The state dump reads the rows a list view does not draw this
// way, so that dumping a long listing asks the shell no more than drawing
// it does, and a row whose answer needed the shell is shown as unknown.
// The window system keeps the count, below the controls that hold the
// questions off and the shell that asks whether they are.
#pragma once

namespace kv::win {

class FileQueriesHeldOff {
  public:
    FileQueriesHeldOff();
    ~FileQueriesHeldOff();
    FileQueriesHeldOff(const FileQueriesHeldOff&) = delete;
    FileQueriesHeldOff& operator=(const FileQueriesHeldOff&) = delete;
    // The questions left unanswered since this one began.
    int Unanswered() const;

  private:
    int startedAt_;
};

// For SHGetFileInfo: true, and the question counted as unanswered, while a
// FileQueriesHeldOff lives.
bool FileQueryHeldOff();

} // namespace kv::win
