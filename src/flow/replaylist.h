#pragma once
// The Replays screen of the start menu: the kept replays, newest first, with
// their date, kind, the stage reached and the score. The arrows or a pad's
// D-pad move the highlight, Return or A (or a click on a line) watches that
// match, Escape or B goes back to the menu.
#include <string>
#include <vector>

// The replays of a folder, newest first. Only the names are read at once; a
// line's summary is read the first time it is asked for, so a folder of
// thousands of files, or of huge crash-cut ones, opens at once and each page
// costs only its own lines.
class ReplayList {
public:
    explicit ReplayList(const std::string& folder);
    int Size() const { return static_cast<int>(entries_.size()); }
    const std::string& Path(int index) const { return entries_[index].path; }
    // Date, kind, stage reached and score, or why the file cannot be read.
    const std::string& Line(int index);

private:
    struct Entry {
        std::string path;
        std::string line;
        bool read = false;
    };
    std::vector<Entry> entries_;
};

void ShowReplayList();
