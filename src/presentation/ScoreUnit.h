// ScoreUnit: the table of the ten best scores with the players' names.
//
// The places are sorted by score, highest first; equal scores keep their order of entry. The
// table lives in memory while the game runs. Showing it goes through the dialog interface as a
// highscore window whose text is the score shown and whose answer is the name the player typed
// for a new entry (empty when the score made no place).
#pragma once

#include <string>

constexpr int kHighscorePlaces = 10;

// Ten entries of score 0 named "<Nadie> ".
void ResetHighscores();
// Inserts score at the first place whose score is lower (the entries below move down, the
// last one is lost); the place (1..10), or -1 when it makes no place.
int InsertScore(int score);
// Shows the table with the new score: if it makes a place, it is inserted there and the
// player types the name for it.
void ShowHighscores(int score);
// The score and name of a place (1 = best); 0 and the empty text outside 1..10.
int HighscoreValue(int place);
std::string HighscoreName(int place);
