/*
 * Keeps a fixed table of scores and names in memory and makes room for new scores by shifting
 * lower entries down. ShowHighscores runs a whole entry: it inserts the score, takes the scripted
 * name if a place was won, and records the dialog with both.
 */
#include "presentation/ScoreUnit.h"

#include <array>

#include "platform/Dialogs.h"

namespace {

const char* const kNoName = "<Nadie> ";

struct RHighscoreTable {
    std::array<int, kHighscorePlaces> scores{};
    std::array<std::string, kHighscorePlaces> names;
};

RHighscoreTable FreshTable() {
    RHighscoreTable table;
    table.names.fill(kNoName);
    return table;
}

RHighscoreTable Table = FreshTable();

bool ValidPlace(int place) {
    return place >= 1 && place <= kHighscorePlaces;
}
size_t Slot(int place) {
    return static_cast<size_t>(place) - 1;
}

} // namespace

void ResetHighscores() {
    Table = FreshTable();
}

int InsertScore(int score) {
    for (int place = 1; place <= kHighscorePlaces; ++place) {
        // Passing equal scores puts a newcomer behind them: with 50, 30, 30, 0 a score of 30 takes
        // place 4. In a fresh table 0 makes no place.
        if (Table.scores[Slot(place)] >= score) continue;
        // Goes from the bottom up, so each entry is copied before it is overwritten.
        for (int below = kHighscorePlaces; below > place; --below) {
            Table.scores[Slot(below)] = Table.scores[Slot(below - 1)];
            Table.names[Slot(below)] = Table.names[Slot(below - 1)];
        }
        // The name here stays the displaced entry's until ShowHighscores writes the new one.
        Table.scores[Slot(place)] = score;
        return place;
    }
    return -1;
}

void ShowHighscores(int score) {
    int place = InsertScore(score);
    std::string name;
    if (place > 0) {
        bool typed = false;
        name = TakeScriptedText(typed);
        Table.names[Slot(place)] = name;
    }
    RecordDialog(DialogKind::Highscore, std::to_string(score), name);
}

int HighscoreValue(int place) {
    return ValidPlace(place) ? Table.scores[Slot(place)] : 0;
}

std::string HighscoreName(int place) {
    return ValidPlace(place) ? Table.names[Slot(place)] : std::string();
}
